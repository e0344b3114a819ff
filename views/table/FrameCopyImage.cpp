// Copying the table as a picture for a report: a title band with the server, the form and the
// program's version above the grid as the user sees it, sub-grids included.
#include "views/table/FrameViewTable2.h"

#include "app/core/CoreGlobals.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiImages.h"
#include "gfx/SharedFonts.h"

#include <QPainter>

namespace {

constexpr int TitleBandHeight = 20;
constexpr QRgb TitleBandColour = qRgb(146, 192, 31);
constexpr QRgb SeparatorColour = qRgb(192, 192, 192);
constexpr std::int32_t OwnTableTextID = 2433;
constexpr QPointF TitleOrigin{5, 1};

} // namespace

QImage TFrameViewTable2::TableImage() const
{
    const int w = width();
    QImage image(w, height() + TitleBandHeight, QImage::Format_ARGB32);
    image.fill(TitleBandColour);
    QPainter g(&image);
    g.setFont(G_Font8 ? *G_Font8 : font());
    g.setPen(Qt::white);
    const TFormsRecord* form = FormRecord();
    const QString formName = form && !form->Caption.isEmpty() ? form->Caption
                                                              : (VuskCore ? VuskCore->GetText(OwnTableTextID) : QString());
    const TVuskClient* session = Session();
    const QString title =
        QLatin1Char('[') + (session ? session->ServerInfo.ServerName : QString()) + QStringLiteral("] ") + formName;
    g.drawText(QRectF(TitleOrigin, QSizeF(w, TitleBandHeight)), Qt::AlignLeft | Qt::AlignTop, title);
    g.drawText(QRectF(0, 0, w, TitleBandHeight), Qt::AlignRight | Qt::AlignTop, VersionText);
    g.setPen(QPen(QColor::fromRgb(SeparatorColour), 1));
    g.drawLine(0, TitleBandHeight, w, TitleBandHeight);
    // The host's picture of the grid holds the sub-grids laid over it, as the user sees them.
    if (FUIHost && FGrid) {
        const QImage& painted = FUIHost->GetBackBuffer();
        const rtl::TRect area = FGrid->GetAbsoluteRect();
        if (!painted.isNull())
            g.drawImage(QPoint(0, TitleBandHeight + 1),
                        painted.copy(QRect(area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top)));
    }
    return image;
}

void TFrameViewTable2::actSaveAsImageToClipboardExecute()
{
    CopyImageToClipboard(TableImage(), FUIHost);
}
