// The controller tool frame's interface header: its fields, painting and mouse handling, and its
// place in the host's area.
#include "devices/tools/FrameToolTarn.h"

#include "app/core/VuskCore.h"
#include "controls/VuskComboBox.h"
#include "devices/tools/BaseToolSubApp.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/InterfaceTexts.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "gfx/DrawFunctions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/MaskEdit.h"

#include <QBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr rtl::TColor GreyText = 0x808080;
constexpr rtl::TColor DarkText = 0x212828;
constexpr rtl::TColor RuleColor = 0xC7D6D8;
constexpr std::int32_t ProtocolText = 99881;
constexpr std::int32_t BusNumberText = 99882;
constexpr std::int32_t SaveText = 23;
constexpr std::int32_t UartText = 99883;
constexpr std::int32_t BackText = 3102;
constexpr unsigned LeftText = ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE;
constexpr unsigned RightText = ui::DT_RIGHT | ui::DT_VCENTER | ui::DT_SINGLELINE;
constexpr unsigned CentredText = ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE;

QString ParityName(std::uint16_t parity)
{
    static const char* const Names[] = {"None", "Odd", "Even", "Mark", "Space"};
    return parity >= 1 && parity <= 5 ? QLatin1String(Names[parity - 1]) : QString::number(parity);
}

void DrawFieldText(ui::TCanvas& canvas, const QString& text, rtl::TRect rect, unsigned flags)
{
    canvas.DrawText(text, rect, flags);
}

} // namespace

bool TfrmToolTarn::HeaderFieldLive(int field) const
{
    return field == FieldBack || field == FieldProtocol || field == FieldBus || field == FieldSubApp ||
           (field == FieldSave && Modified);
}

void TfrmToolTarn::LayoutHeader()
{
    const int w = boxHeader->width();
    const int h = boxHeader->height();
    const rtl::TRect a{4, 4, w - 8, h - 12};
    auto& f = FieldRects;
    f[FieldBack] = {a.Left, a.Top, 20, a.Bottom - 4};
    f[FieldInterface] = {28, a.Top, 265, a.Top + 28};
    f[FieldProtocolLabel] = {f[1].Left, f[1].Bottom + 4, 120, f[1].Bottom + 20};
    f[FieldProtocol] = {f[2].Right, f[2].Top, f[1].Right, f[2].Bottom};
    f[FieldBusLabel] = {f[1].Left, f[2].Bottom + 4, 120, f[2].Bottom + 20};
    f[FieldBus] = {f[4].Right, f[4].Top, f[1].Right, f[4].Bottom};
    f[FieldSerial] = {f[1].Left, f[4].Bottom + 4, 208, f[4].Bottom + 20};
    f[FieldSave] = {f[1].Right + 24, a.Top, f[1].Right + 88, 36};
    f[FieldSubApp] = {f[6].Right + 16, a.Top, a.Right, a.Bottom};
    if (ToolApp && ToolApp->SubApp) {
        // Layout happens outside painting: the sub-application measures on a canvas of its own.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        ui::TCanvas canvas(painter);
        ToolApp->SubApp->HeaderLayout(canvas, f[FieldSubApp]);
    }
}

void TfrmToolTarn::boxHeaderPaint()
{
    QPainter painter(boxHeader);
    ui::TCanvas canvas(painter);
    PaintHeader(canvas);
}

void TfrmToolTarn::PaintHeader(ui::TCanvas& canvas)
{
    const int w = boxHeader->width();
    const int h = boxHeader->height();
    canvas.Brush.Style = ui::bsSolid;
    canvas.FillRect({0, 0, w, h});
    canvas.Brush.Style = ui::bsClear;
    if (HotField != -1 && HotField != FieldSubApp) {
        rtl::TRect hot = FieldRects[static_cast<std::size_t>(HotField)];
        DrawGridButton(canvas, hot, 1);
    }
    // The back field is drawn as the button it is: a bare "<" read as a stray character.
    rtl::TRect back = FieldRects[FieldBack];
    DrawGridButton(canvas, back, 1);
    DrawFieldText(canvas, QStringLiteral("<"), FieldRects[FieldBack], CentredText);
    if (Interface) {
        if (ToolApp)
            ToolApp->DrawInterfaceCell(canvas, Interface, 0, FieldRects[FieldInterface]);
        canvas.Font.Color = GreyText;
        DrawFieldText(canvas, CoreText(ProtocolText), FieldRects[FieldProtocolLabel], RightText);
        DrawFieldText(canvas, CoreText(BusNumberText), FieldRects[FieldBusLabel], RightText);
        DrawFieldText(canvas,
                      CoreText(UartText) + QStringLiteral("%1 - (%2,%3,%4,%5)")
                                               .arg(Interface->HardwareNo)
                                               .arg(Interface->BaudRate)
                                               .arg(Interface->DataBits)
                                               .arg(ParityName(Interface->Parity))
                                               .arg(Interface->StopBits),
                      FieldRects[FieldSerial], LeftText);
        canvas.Font.Color = DarkText;
        if (EditType != Interface->InterfaceType)
            canvas.Font.Style |= ui::fsBold;
        DrawFieldText(canvas, QLatin1Char(' ') + InterfaceTypeName(EditType), FieldRects[FieldProtocol], LeftText);
        canvas.Font.Style &= ~unsigned(ui::fsBold);
        DrawFieldText(canvas, QLatin1Char(' ') + QString::number(Interface->BusNo()), FieldRects[FieldBus], LeftText);
    }
    const rtl::TColor previous = canvas.Font.Color;
    canvas.Font.Color = Modified ? DarkText : GreyText;
    DrawFieldText(canvas, CoreText(SaveText), FieldRects[FieldSave], CentredText);
    canvas.Font.Color = previous;
    if (ToolApp && ToolApp->SubApp)
        ToolApp->SubApp->HeaderPaint(canvas, FieldRects[FieldSubApp]);
    canvas.Pen.Color = RuleColor;
    canvas.Pen.Style = ui::psSolid;
    canvas.MoveTo(0, h - 6);
    canvas.LineTo(w, h - 6);
    const rtl::TRect& sub = FieldRects[FieldSubApp];
    canvas.MoveTo(sub.Left - 4, sub.Top);
    canvas.LineTo(sub.Left - 4, sub.Bottom);
}

void TfrmToolTarn::boxHeaderMouseMove(int x, int y)
{
    const int old = HotField;
    HotField = -1;
    bool repaint = false;
    for (int field = FieldBack; field <= FieldSubApp; ++field) {
        if (!HeaderFieldLive(field) || !rtl::PtInRect(FieldRects[static_cast<std::size_t>(field)], x, y))
            continue;
        HotField = field;
        if (field == FieldSubApp && ToolApp && ToolApp->SubApp)
            repaint = ToolApp->SubApp->HeaderMouseMove(QPoint(x, y));
        break;
    }
    boxHeader->setToolTip(HotField == FieldBack ? CoreText(BackText) : QString());
    if (HotField != old || repaint)
        boxHeader->update();
}

void TfrmToolTarn::boxHeaderMouseDown(int x, int y)
{
    PressedField = HotField;
    PressPoint = QPoint(x, y);
}

void TfrmToolTarn::boxHeaderClick()
{
    if (HotField == -1 || HotField != PressedField)
        return;
    const rtl::TRect r = rtl::OffsetRect(FieldRects[static_cast<std::size_t>(HotField)], boxHeader->x(), boxHeader->y());
    const QRect bounds(r.Left, r.Top, r.Width(), r.Bottom - r.Top);
    switch (HotField) {
    case FieldBack:
        if (!ToolApp)
            break;
        if (ToolApp->CurrentView == TToolApp_Tarn::cvSubApp)
            ToolApp->SetView(TToolApp_Tarn::cvDevices, true);
        else if (ToolApp->CurrentView == TToolApp_Tarn::cvDevices)
            ToolApp->SetView(TToolApp_Tarn::cvInterfaces, true);
        break;
    case FieldProtocol:
        cboInterfaceType->setGeometry(bounds);
        cboInterfaceType->show();
        cboInterfaceType->raise();
        cboInterfaceType->SetDroppedDown(true);
        break;
    case FieldBus:
        edZoneNr->setGeometry(bounds);
        edZoneNr->show();
        edZoneNr->raise();
        edZoneNr->setFocus();
        break;
    case FieldSave: SaveInterfaceSettings(); break;
    case FieldSubApp:
        if (ToolApp && ToolApp->SubApp)
            ToolApp->SubApp->HeaderClick(PressPoint);
        break;
    default: break;
    }
}

bool TfrmToolTarn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == boxHeader) {
        switch (event->type()) {
        case QEvent::Paint: boxHeaderPaint(); return true;
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            boxHeaderMouseMove(at.x(), at.y());
            break;
        }
        case QEvent::MouseButtonPress: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            boxHeaderMouseDown(at.x(), at.y());
            break;
        }
        case QEvent::MouseButtonRelease: {
            // A click is a release over the header, as the paint box's own click is.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (boxHeader->rect().contains(at))
                boxHeaderClick();
            break;
        }
        default: break;
        }
    } else if (watched == panInterface && event->type() == QEvent::Resize) {
        boxHeader->setGeometry(0, 0, panInterface->width(), panInterface->height());
        LayoutHeader();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmToolTarn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (panInterface->parentWidget() == this)
        panInterface->setGeometry(0, 0, width(), HeaderHeight);
}

void TfrmToolTarn::PlaceHeaderIn(QWidget* host)
{
    panInterface->setParent(host);
    auto* column = qobject_cast<QBoxLayout*>(host->layout());
    if (!column) {
        panInterface->setGeometry(0, HostedHeaderTop, host->width(), HeaderHeight);
        return;
    }
    // Below the host's fixed rows (those that do not stretch), above its stretching area.
    int at = 0;
    while (at < column->count() && column->stretch(at) == 0 && column->itemAt(at)->widget() != panInterface)
        ++at;
    column->insertWidget(at, panInterface);
}

void TfrmToolTarn::TakeBackHeader()
{
    if (panInterface->parentWidget() == this)
        return;
    const bool shown = !panInterface->isHidden();
    panInterface->setParent(this);
    panInterface->setGeometry(0, 0, width(), HeaderHeight);
    panInterface->setVisible(shown);
}
