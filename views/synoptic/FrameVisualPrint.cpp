// The picture on paper: one page with the form's and the server's names in the header and the
// picture as last shown, scaled into the page's content.
#include "views/synoptic/FrameVisual.h"

#include "app/core/PrintEngine.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/VuskClient.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"
#include "views/synoptic/VisuImage.h"

#include <QBuffer>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int PointsPerInch = 72;

// Printer dots per screen point: a picture keeps its size in inches on any printer.
int DotsPerPoint(int dpi)
{
    return dpi >= PointsPerInch ? dpi / PointsPerInch : 1;
}

} // namespace

void TFrameVisual::PrintHooks(TPrintSource& source)
{
    source.OnJobEnd = nullptr;
    source.OnDrawPage = [this](int page, QPainter& canvas) { PrintPage(page, canvas); };
    source.OnGetPageCount = [](int, int, QPainter&) { return PrintPageCount(); };
    source.OnJobBegin = [this] { PrintPrepare(); };
}

void TFrameVisual::PrintPrepare()
{
    IPrintEngine* engine = VuskPrinter();
    if (!engine)
        return;
    engine->CoverPage = false;
    TFormsRecord* form = FormRecord();
    // The form on its server, as the explorer names the server.
    const TVuskClient* session = Session();
    engine->Title = PrintTitleText(form ? form->Caption : QString(), session ? session->ServerInfo.ServerName : QString());
    engine->SubTitle = PrintDateText();
}

void TFrameVisual::PrintPage(int, QPainter& painter)
{
    IPrintEngine* engine = VuskPrinter();
    if (!engine || !Background || !UIHost || !painter.device())
        return;
    const rtl::TRect c = engine->GetContentRect();
    const int sx = DotsPerPoint(painter.device()->logicalDpiX());
    const int sy = DotsPerPoint(painter.device()->logicalDpiY());
    const int pw = static_cast<int>(std::trunc(print::DeviceToTenthMmX(Background->GetWidth())));
    const int ph = static_cast<int>(std::trunc(print::DeviceToTenthMmY(Background->GetHeight())));
    const int left = std::max(c.Left, c.Width() / 2 - (pw * sx) / 2);
    const int top = std::max(c.Top, c.Height() / 2 - (ph * sy) / 2);
    const int right = left + pw * sx;
    const int bottom = top + ph * sy;
    int width = pw * sx;
    int height = ph * sy;
    // Clamped by the side that overflows more; equal overflow clamps the width.
    if (bottom > c.Bottom && !(right > c.Right && bottom - c.Bottom <= right - c.Right)) {
        height = c.Bottom - top;
        width = 0;
    } else if (right > c.Right) {
        width = c.Right - left;
        height = 0;
    }
    // The picture as the screen last showed it, through PNG as the clipboard copy takes it.
    rtl::TRect shown;
    BrakvelControls::TBrakvelControl::GetHostRect(Background, shown);
    const QImage screen = UIHost->grab(QRect(shown.Left, shown.Top, shown.Width(), shown.Height())).toImage();
    QByteArray bytes;
    QBuffer stream(&bytes);
    if (!stream.open(QIODevice::WriteOnly) || !screen.save(&stream, "PNG"))
        return;
    QImage picture;
    if (!picture.loadFromData(bytes, "PNG"))
        return;
    ui::TCanvas canvas(painter);
    print::DrawGraphicTenthMm(canvas, picture, left, top, width, height);
}
