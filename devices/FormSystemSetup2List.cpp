#include "devices/FormSystemSetup2.h"

#include "client/ExBaseDevice.h"
#include "controls/VuskListBox.h"
#include "devices/tools/BaseToolApp.h"
#include "platform/ui/Canvas.h"

#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <typeinfo>

namespace {

// The line between two entries, the colour of the header's rule.
constexpr rtl::TColor SeparatorColor = rtl::RGBColor(216, 214, 199);
constexpr int ItemMargin = 3;

} // namespace

void TfrmSystemSetup2::lstViewDrawItem(QWidget*, int index, const rtl::TRect& rect, unsigned state)
{
    ui::TCanvas* canvas = lstView->Canvas();
    if (!canvas || index < 0 || FOnDrawViewItem.IsEmpty() || !FViewList)
        return;
    canvas->FillRect(rect);
    const rtl::TRect inner{rect.Left + ItemMargin, rect.Top + ItemMargin, rect.Right - ItemMargin, rect.Bottom - ItemMargin};
    try {
        FOnDrawViewItem(*canvas, lstView->Items().Objects(index), state, inner);
    } catch (...) {
        // A painter that fails once would fail on every repaint: the entries are only filled.
        FOnDrawViewItem = {};
    }
    if (index < lstView->Items().Count() - 1) {
        canvas->Pen.Color = SeparatorColor;
        canvas->Pen.Style = ui::psSolid;
        canvas->MoveTo(rect.Left, rect.Bottom - 1);
        canvas->LineTo(rect.Right, rect.Bottom - 1);
    }
}

void TfrmSystemSetup2::DrawDeviceItem(ui::TCanvas& canvas, void* object, unsigned, const rtl::TRect& rect)
{
    PaintDeviceHeader(canvas, rect, dynamic_cast<TExBaseDevice*>(static_cast<rtl::TObject*>(object)));
}

void TfrmSystemSetup2::DrawToolItem(ui::TCanvas& canvas, void* object, unsigned state, const rtl::TRect& rect)
{
    if (FToolApp && !FToolApp->OnDrawViewItem.IsEmpty())
        FToolApp->OnDrawViewItem(canvas, object, state, rect);
}

void TfrmSystemSetup2::lstViewMouseUp(Qt::MouseButton button, const QPoint& point)
{
    if (button != Qt::LeftButton)
        return;
    const int n = lstView->ObjectAtPos(point, true);
    Label2->setText(QString::asprintf("%i", n));
    if (n < 0)
        return;
    void* object = lstView->Items().Objects(n);
    if (auto* device = dynamic_cast<TExBaseDevice*>(static_cast<rtl::TObject*>(object))) {
        SetDevice(FClient, -1, device);
        ShowView(typeid(*device) == typeid(TExTerminalDevice) ? 2 : 3);
        return;
    }
    if (FToolApp && FToolApp->ViewList && FToolApp->ViewList->IndexOf(object) >= 0)
        FToolApp->ListViewSelect(object);
}

void TfrmSystemSetup2::lstViewMouseMove(const QPoint& point)
{
    lstView->viewport()->setCursor(lstView->ObjectAtPos(point, true) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TfrmSystemSetup2::lstViewKeyPress(QChar key)
{
    if (key == QChar(13))
        Label2->setText(QString::asprintf("%i", lstView->GetItemIndex()));
}

bool TfrmSystemSetup2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panDevice && event->type() == QEvent::LayoutRequest)
        LeastWidthChanged();
    if (watched == pbDeviceInfo) {
        switch (event->type()) {
        case QEvent::Paint: pbDeviceInfoPaint(); return true;
        case QEvent::MouseButtonPress: pbDeviceInfoMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint()); break;
        case QEvent::MouseButtonDblClick:
            pbDeviceInfoMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
            pbDeviceInfoDblClick();
            break;
        default: break;
        }
    } else if (lstView && watched == lstView->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            lstViewMouseUp(mouse->button(), mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            lstViewMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
    } else if (lstView && watched == lstView && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty())
            lstViewKeyPress(text.at(0));
    }
    return QWidget::eventFilter(watched, event);
}
