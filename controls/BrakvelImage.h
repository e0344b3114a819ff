#pragma once
#include "gfx/BrakvelControl.h"

#include <QSize>

class QImage;

namespace picture {
class TVectorPicture;
}

namespace bkv::controls {

// One picture in a host: an image at its natural size (aligned by the box's alignments, with the
// box's scroll bars when it is larger than the control), or scaled to fit with its aspect kept;
// or a vector picture (an SVG of the program's own, or a metafile) scaled to the control's width.
class TBrakvelImage : public BrakvelControls::TBrakvelControl {
public:
    explicit TBrakvelImage(TBox* owner);
    ~TBrakvelImage() override;

    const QImage* Image = nullptr;
    // Drawn in place of Image while set.
    picture::TVectorPicture* Metafile = nullptr;
    // The vector picture's own size, read on the first paint; empty until then.
    QSize MetafileHeader;
    bool Proportional = false;
    // Pictures from the resource caches need this set: the control then never frees them.
    bool ImageNotOwned = false;
    bool Transparent = false;
    rtl::TNotifyEvent OnDblClick;

    // Drops a vector picture (freeing it when the control owns it); no repaint of its own.
    void SetImage(const QImage* image);
    void SetMetafile(picture::TVectorPicture* metafile);
    void SetTransparent(bool value);

    void Realign() override;
    void UpdateScrollBars() override;
    // Without Proportional the client area takes the image's aspect ratio.
    rtl::TRect GetClientRect() const override;
    void ScrollChanged(int kind, int delta) override;
    void DblClick() override;
    void Paint(QPainter& g, const ui::Region& clip) override;
    // The picture scrolls inside the control; the control's surface itself never does.
    void PaintTo(QPainter& target, const ui::Region& clip) override;

private:
    void FreeMetafile();
    void PaintImage(QPainter& g, int w, int h) const;
};

} // namespace bkv::controls
