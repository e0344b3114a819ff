// The form's own keys as the editor writes them, and the background rendered from the loaded
// picture at the size and crop the designer chose.
#include "views/synoptic/FrameVisual.h"

#include "client/FormsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>

// Draws the loaded picture, at its chosen size and crop, into a new background bitmap, and writes
// the canvas's sizes, crop and picture ids into the form's keys. The two halves meet in
// BackgroundID and BGOrigID: RenderBackground sets them and SaveFormProperties stores them, so a
// render must come before the save that is to carry its ids. Rendering alone does not change the
// form's keys.
void TFrameVisual::RenderBackground()
{
    if (!viewInfo || !Background)
        return;
    TRemoteGdiImageObject* loaded = Background->GetPictureObject();
    // An original id of -1 means none is known, so the picture now loaded becomes the original.
    // Later renders skip this and keep it. BackgroundID stays at -1 until the new bitmap is
    // stored.
    if (BGOrigID == -1 && loaded) {
        BGOrigID = static_cast<std::int32_t>(loaded->BlobID);
        BackgroundID = -1;
    }
    const std::int32_t w = Background->GetWidth();
    const std::int32_t h = Background->GetHeight();
    if (w <= 0 || h <= 0)
        return;
    QImage bitmap(w, h, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    if (const QImage* picture = Background->GetPictureImage(); picture && !picture->isNull()) {
        const std::int32_t drawnW = Background->GetPictureWidth();
        const std::int32_t drawnH = Background->GetPictureHeight();
        // Centres the picture: 300 wide on a canvas of 400 starts at 50, and 500 wide starts at
        // -50 and loses 50 on both sides. Uncovered parts stay white.
        const QRect target((w - drawnW) / 2, (h - drawnH) / 2, drawnW, drawnH);
        const std::int32_t fromX = Background->GetCropFromX();
        const std::int32_t fromY = Background->GetCropFromY();
        const std::int32_t toX = Background->GetCropToX();
        const std::int32_t toY = Background->GetCropToY();
        const QSize own = Background->GetPictureOwnSize();
        // The crop is in the picture's own pixels: 20 to 120 reads 100 pixels from 20. An end of 0
        // means no crop, so the full length from 0 is read.
        const QRect source(toX > 0 ? fromX : 0, toY > 0 ? fromY : 0,
                           toX > fromX ? toX - fromX : own.width(), toY > fromY ? toY - fromY : own.height());
        QPainter g(&bitmap);
        // The source in own pixels, taken from the pixels held; a designer holds them all.
        const double sx = double(picture->width()) / own.width();
        const double sy = double(picture->height()) / own.height();
        if (picture->size() == own)
            g.drawImage(target, *picture, source);
        else
            g.drawImage(QRectF(target), *picture, QRectF(source.x() * sx, source.y() * sy, source.width() * sx, source.height() * sy));
    }
    TRemoteGdiImageObject& rendered = viewInfo->EnsureSecondBlob();
    // The id is taken over only when storing succeeded.
    if (rendered.StoreImage(bitmap))
        BackgroundID = static_cast<std::int32_t>(rendered.BlobID);
}

void TFrameVisual::SaveFormProperties(TVisuImage* canvas)
{
    TFormsRecord* form = FormRecord();
    TVuskClient* session = Session();
    if (!form || !canvas)
        return;
    // Loading the stored keys first makes the undo entry below hold the form as it was, and keeps
    // keys this method does not write.
    FormProperties.Clear();
    FormProperties.SetCommaText(form->Properties.CommaText());
    PushUndo(2, nullptr);
    const auto set = [this](const char* name, std::int32_t value) {
        FormProperties.SetValue(QLatin1String(name), QString::number(value));
    };
    const std::int32_t w = canvas->GetWidth();
    const std::int32_t h = canvas->GetHeight();
    set("BackgroundID", BackgroundID);
    // A negative original id is not written, and a stored key stays as it is.
    if (BGOrigID >= 0)
        set("BGOrigID", BGOrigID);
    set("FormWidth", w);
    set("FormHeight", h);
    // The key is kept only while the picture's drawn width differs from the canvas width.
    WriteOrRemoveFormKey(FormProperties, QStringLiteral("ImgW"), w, canvas->GetPictureWidth());
    WriteOrRemoveFormKey(FormProperties, QStringLiteral("ImgH"), h, canvas->GetPictureHeight());
    if (const QImage* picture = canvas->GetPictureImage(); picture && !picture->isNull()) {
        // The stored draw size is the canvas's, kept only while it differs from the picture's own.
        const QSize own = canvas->GetPictureOwnSize();
        WriteOrRemoveFormKey(FormProperties, QStringLiteral("DrawWidth"), own.width(), w);
        WriteOrRemoveFormKey(FormProperties, QStringLiteral("DrawHeight"), own.height(), h);
    }
    const std::int32_t fromX = canvas->GetCropFromX();
    const std::int32_t fromY = canvas->GetCropFromY();
    const std::int32_t toX = canvas->GetCropToX();
    const std::int32_t toY = canvas->GetCropToY();
    const char* cropKeys[] = {"CropFromX", "CropFromY", "CropToX", "CropToY"};
    // A crop is stored only as a whole: both ends must be positive and lie beyond their starts.
    if (toX > 0 && toY > 0 && fromX < toX && fromY < toY) {
        const std::int32_t crop[] = {fromX, fromY, toX, toY};
        for (int i = 0; i < 4; ++i)
            set(cropKeys[i], crop[i]);
    } else {
        // An equal pair takes the key out, so a form without a crop has none of the four.
        for (const char* key : cropKeys)
            WriteOrRemoveFormKey(FormProperties, QLatin1String(key), 0, 0);
    }
    // The change goes out through the forms table; the form's own record is not written here.
    if (session && session->Tables && session->Tables->Forms)
        session->Tables->Forms->SendPropertiesChanged(form->ID, FormProperties.Items());
    ShowSizeEdits();
    ShowImageSize();
}

void TFrameVisual::ShowImageSize()
{
    // The edits follow the drawn picture size only while the form has no background id.
    if (BackgroundID != 0 || !Background)
        return;
    edtImgWidth->setEnabled(false);
    edtImgWidth->setText(QString::number(Background->GetPictureWidth()));
    edtImgHeight->setText(QString::number(Background->GetPictureHeight()));
    edtImgWidth->setEnabled(true);
}
