// The controller tool's rows in the set-up window's list: interfaces, fans and MP-Bus devices.
#include "devices/tools/ToolApp_Tarn.h"

#include "app/core/VuskCore.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/InterfaceTexts.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolMPDeviceItem.h"
#include "gfx/PngImages.h"
#include "gfx/ResourceImages.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>

#include <typeinfo>

namespace {

constexpr int CautionSize = 16;
constexpr int CautionOpacity = 128;
constexpr int CellLineHeight = 16;
constexpr int SecondColumn = 200;
constexpr unsigned CellText = ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX;
constexpr std::int32_t FanText = 99884;
constexpr std::int32_t CoolerText = 99885;
constexpr std::int32_t TargetText = 99886;
constexpr std::int32_t BusAddressText = 99887;
constexpr std::int32_t SerialText = 99888;
constexpr std::int32_t TypeText = 99889;

void DrawGlyph(ui::TCanvas& canvas, const char* name, const rtl::TRect& cell)
{
    const QImage* glyph = GetResourceImage(QLatin1String(name), ToolGlyphSize, ToolGlyphSize);
    DrawPngImage(glyph, 0, 0, canvas.Painter(), {cell.Left + 3, cell.Top + 6, cell.Left + 23, cell.Top + 26}, 255);
}

void CellLine(ui::TCanvas& canvas, const QString& text, rtl::TRect rect)
{
    canvas.DrawText(text, rect, CellText);
}

rtl::TRect TextColumn(const rtl::TRect& cell)
{
    return {cell.Left + 26, cell.Top, cell.Right - 3, cell.Top + CellLineHeight};
}

} // namespace

void TToolApp_Tarn::DrawCaution(ui::TCanvas& canvas, int left, int top)
{
    if (!CautionImage)
        return;
    QPainter& painter = canvas.Painter();
    const qreal opacity = painter.opacity();
    painter.setOpacity(CautionOpacity / 256.0);
    painter.drawImage(QRect(left, top, CautionSize, CautionSize), *CautionImage);
    painter.setOpacity(opacity);
}

void TToolApp_Tarn::DrawInterfaceCell(ui::TCanvas& canvas, void* item, unsigned, const rtl::TRect& rect)
{
    const auto* interfaceItem = dynamic_cast<const TDeviceInterfaceItem*>(static_cast<rtl::TObject*>(item));
    if (!interfaceItem)
        return;
    DrawGlyph(canvas, InterfaceGlyphName(interfaceItem->HardwareType), rect);
    CellLine(canvas, GetInterfaceCaption(*interfaceItem), {rect.Left + 26, rect.Top + 6, rect.Right - 3, rect.Top + 26});
}

void TToolApp_Tarn::DrawDeviceCell(ui::TCanvas& canvas, void* item, unsigned, const rtl::TRect& rect)
{
    auto* object = static_cast<rtl::TObject*>(item);
    if (!object)
        return;
    if (typeid(*object) == typeid(TTool_FanItem))
        DrawFanCell(canvas, static_cast<const TTool_FanItem&>(*object), rect);
    else if (typeid(*object) == typeid(TTool_MPDeviceItem))
        DrawMPDeviceCell(canvas, static_cast<const TTool_MPDeviceItem&>(*object), rect);
}

void TToolApp_Tarn::DrawFanCell(ui::TCanvas& canvas, const TTool_FanItem& fan, const rtl::TRect& rect)
{
    DrawGlyph(canvas, "DEVICE_FAN", rect);
    if (fan.HasWarning())
        DrawCaution(canvas, rect.Left + 11, rect.Top + 14);
    const rtl::TRect first = TextColumn(rect);
    CellLine(canvas, CoreText(FanText) + QStringLiteral("%1  Segment %2").arg(fan.FanNr).arg(fan.SegmentNr), first);
    CellLine(canvas, CoreText(CoolerText) + QStringLiteral("%1-%2").arg(fan.CoolerNr).arg(fan.CoolerPos),
             rtl::OffsetRect(first, 0, CellLineHeight));
    const rtl::TRect second = rtl::OffsetRect(first, SecondColumn, 0);
    CellLine(canvas, CoreText(TargetText) + QString::number(fan.TargetPercent()), second);
    CellLine(canvas, CoreText(BusAddressText) + QString::number(fan.BusAddress), rtl::OffsetRect(second, 0, CellLineHeight));
}

void TToolApp_Tarn::DrawMPDeviceCell(ui::TCanvas& canvas, const TTool_MPDeviceItem& device, const rtl::TRect& rect)
{
    DrawGlyph(canvas, "INTERFACENODE_MP", rect);
    rtl::TRect x = TextColumn(rect);
    if (device.HasWarning()) {
        DrawCaution(canvas, x.Left, x.Top);
        x = rtl::OffsetRect(x, ToolGlyphSize, 0);
    }
    CellLine(canvas,
             CoreText(SerialText) + QStringLiteral("%1.%2.%3.%4")
                                        .arg(device.Serial1)
                                        .arg(device.Serial2)
                                        .arg(device.Serial3)
                                        .arg(device.Serial4),
             x);
    CellLine(canvas, CoreText(TypeText) + MPDeviceTypeName(device.DeviceType), rtl::OffsetRect(x, 0, CellLineHeight));
}
