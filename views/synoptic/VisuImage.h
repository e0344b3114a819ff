#pragma once
#include "views/synoptic/VisuBase.h"

#include <QPen>
#include <QRectF>
#include <QSize>

class QImage;
class TRemoteGdiImageObject;

// The background picture of a synoptic view: draws the picture the frame loaded, or the part of
// it a crop selects, stretched to its own size.
class TVisuImageImage : public TVisuBase {
public:
    TVisuImageImage();

    bool Proportional = false;
    std::int32_t CropFromX = -1;
    std::int32_t CropFromY = -1;
    std::int32_t CropToX = 0;
    std::int32_t CropToY = 0;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    bool Cropping = false;
    TRemoteGdiImageObject* PictureObject = nullptr; // not owned

    // The picture's pixels, or none when there is no object or it holds no image. They may be
    // fewer than its own: crop, layout and stored sizes go by OwnSize().
    const QImage* Image() const;
    // The picture's own size in pixels, empty without an image.
    QSize OwnSize() const;
    // Whether the crop selects a part of a picture of that size.
    bool CropValid(std::int32_t w, std::int32_t h) const;

    void Realign() override;
    void Paint(QPainter& g, const ui::Region& clip) override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    void SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) override;
    // A full-size opaque picture needs no buffer besides itself.
    bool CopiesHeldPicture() const override { return CoversOpaquely(); }

private:
    // A rectangle in the picture's own pixels, in the pixels its image holds.
    QRectF HeldRect(const QRectF& own) const;
    // Tells the object the size the painter shows the picture at, so that it holds enough pixels.
    void TellShownSize(const QPainter& g);
    // The image that is copied pixel for pixel onto the control, and where its first pixel lies
    // there: the whole picture held at the control's size, or its detail when that is held so and
    // covers all of the control that is shown. Null for a picture drawn scaled.
    const QImage* PlainSource(QPoint& at) const;
    // Whether the painter scales what is drawn: a picture is then not copied pixel for pixel.
    static bool DrawnScaled(const QPainter& g);
    // Whether the picture, drawn pixel for pixel, leaves nothing of the control uncovered or
    // see-through: the clearing fill under it is then never seen.
    bool CoversOpaquely() const;

    // Which image was last looked through for see-through pixels, and the answer.
    mutable qint64 checkedImage = 0;
    mutable bool imageOpaque = false;
    // An opaque picture with an alpha channel, made plain once: copying it is then a plain copy,
    // not a blend.
    QImage plainCopy;
    qint64 plainOf = 0;
};

// The holder of a synoptic picture: parent of the background picture and of every control placed
// on it. It scrolls, outlines the area no picture covers, and offers the crop mode in which the
// whole picture is shown shaded behind the part chosen.
class TVisuImage : public TVisuBase {
public:
    TVisuImage();
    ~TVisuImage() override;

    TVisuImageImage* Picture = nullptr; // a child, freed with the holder
    QPen OutlinePen;
    std::int32_t SavedPictureWidth = 0;
    std::int32_t SavedPictureHeight = 0;

    std::int32_t GetCropFromX() const { return Picture ? Picture->CropFromX : -1; }
    std::int32_t GetCropFromY() const { return Picture ? Picture->CropFromY : -1; }
    std::int32_t GetCropToX() const { return Picture ? Picture->CropToX : -1; }
    std::int32_t GetCropToY() const { return Picture ? Picture->CropToY : -1; }
    void SetCropFromX(std::int32_t v);
    void SetCropFromY(std::int32_t v);
    void SetCropToX(std::int32_t v);
    void SetCropToY(std::int32_t v);
    std::int32_t GetPictureWidth() const;
    std::int32_t GetPictureHeight() const;
    void SetPictureWidth(std::int32_t w);
    void SetPictureHeight(std::int32_t h);
    const QImage* GetPictureImage() const;
    // The picture's own size in pixels, empty without one.
    QSize GetPictureOwnSize() const { return Picture ? Picture->OwnSize() : QSize(); }
    TRemoteGdiImageObject* GetPictureObject() const { return Picture ? Picture->PictureObject : nullptr; }
    bool IsCropping() const { return Picture && Picture->Cropping; }
    void SetProportional(bool b);
    // Shows the picture of the object (one that holds an image) at its pixel size.
    void SetPictureObject(TRemoteGdiImageObject* object);
    void SetCropMode(bool on);

    void Realign() override;
    // The holder clears all of its area before drawing on it.
    bool PaintsEveryPixelOpaquely() const override
    {
        return !Options.Contains(BrakvelControls::coTransparent) && Zoom == 1.0;
    }
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    void SetOnBoundsChanged(const TBoundsChanged& handler) override;
    void SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height) override;
};
