#include "devices/FormSystemSetup2.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/VuskClient.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskToolbar.h"
#include "devices/DeviceDataView.h"
#include "devices/DeviceHeaderText.h"
#include "foundation/VersionText.h"
#include "gfx/DrawFunctions.h"
#include "gfx/GdiImages.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "localdb/DefApplication.h"
#include "localdb/ServiceViews.h"
#include "localdb/VersionsList.h"
#include "platform/ui/Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <typeinfo>

namespace {

// The rule under the header, drawn across the paint box and both toolbars at the same height.
constexpr rtl::TColor HeaderStripColor = rtl::RGBColor(216, 214, 199);
constexpr int HeaderGlyphSize = 48;
constexpr unsigned LineFlags = ui::DT_SINGLELINE | ui::DT_VCENTER;

constexpr int SecondColumnOffset = 236;

// A line of the first column ends short of the second column, with an ellipsis: a long
// application name would otherwise run into "Apparaat: ".
void DrawLine(ui::TCanvas& canvas, rtl::TRect& line, const QString& text, unsigned extraFlags = 0, int right = 0)
{
    rtl::TRect r = line;
    if (right > 0 && right < r.Right)
        r.Right = right;
    canvas.DrawText(text, r, LineFlags | extraFlags | ui::DT_END_ELLIPSIS);
    line.Top += 16;
    line.Bottom += 16;
}

const QImage* ConfigurationOverlay()
{
    return GetResourceImage(QStringLiteral("SETUP_CONFIG_OVERLAY"), 20, 20);
}

bool Inside(const QPoint& point, const rtl::TRect& r)
{
    return point.x() >= r.Left && point.x() < r.Right && point.y() >= r.Top && point.y() < r.Bottom;
}

} // namespace

void TfrmSystemSetup2::PaintDeviceHeader(ui::TCanvas& canvas, const rtl::TRect& rect, TExBaseDevice* device)
{
    if (!device || !FClient || !device->GetData())
        return;
    const TDeviceHeaderText text = DeviceHeaderText(*device, FClient->GetAccessLevel());
    const ui::TFont saved = canvas.Font;
    if (G_Font12Bold)
        canvas.Font = ui::TFont::FromQFont(*G_Font12Bold);
    rtl::TRect title{rect.Left, rect.Top + 2, rect.Right, rect.Top + 24};
    canvas.DrawText(text.Title, title, LineFlags);
    canvas.Font = saved;

    const rtl::TRect glyph{rect.Left, rect.Top + 24, rect.Left + HeaderGlyphSize, rect.Top + 24 + HeaderGlyphSize};
    if (const QImage* image = GetResourceImage(device->Glyph, HeaderGlyphSize, HeaderGlyphSize))
        DrawImageWithAlpha(canvas.Painter(), image, glyph, 0, 0, HeaderGlyphSize, HeaderGlyphSize, 255);
    if (TDeviceDataView(*device->GetData()).ConfigurationFlag() != 0)
        if (const QImage* overlay = ConfigurationOverlay())
            canvas.Painter().drawImage(QRect(glyph.Left, glyph.Top, 20, 20), *overlay);

    const int firstColumnEnd = rect.Left + SecondColumnOffset - 6;
    rtl::TRect line{rect.Left + 56, rect.Top + 24, rect.Right, rect.Top + 40};
    FAppTypeRect = line;
    // The application's name may hold an ampersand, drawn as it stands.
    DrawLine(canvas, line, text.Left[0], ui::DT_NOPREFIX, firstColumnEnd);
    FAppVersionRect = line;
    for (std::size_t i = 1; i < text.Left.size(); ++i)
        DrawLine(canvas, line, text.Left[i], 0, firstColumnEnd);
    line = {rect.Left + SecondColumnOffset, rect.Top + 24, rect.Right, rect.Top + 40};
    for (const QString& right : text.Right)
        DrawLine(canvas, line, right);
}

void TfrmSystemSetup2::pbDeviceInfoPaint()
{
    QPainter painter(pbDeviceInfo);
    ui::TCanvas canvas(painter);
    canvas.Font = ui::TFont::FromQFont(pbDeviceInfo->font());
    const rtl::TRect r{0, 0, pbDeviceInfo->width(), pbDeviceInfo->height()};
    PaintDeviceHeader(canvas, r, FDevice);
    canvas.Brush.Color = HeaderStripColor;
    canvas.Brush.Style = ui::bsSolid;
    canvas.FillRect({r.Left, r.Bottom - 6, r.Right, r.Bottom - 5});
}

void TfrmSystemSetup2::tbDeviceInfoPaint(QWidget* sender)
{
    auto* bar = qobject_cast<TVuskToolbar*>(sender);
    if (!bar || !bar->Canvas())
        return;
    ui::TCanvas& canvas = *bar->Canvas();
    canvas.Brush.Color = HeaderStripColor;
    canvas.Brush.Style = ui::bsSolid;
    canvas.FillRect({0, bar->height() - 6, bar->width(), bar->height() - 5});
}

void TfrmSystemSetup2::tbDeviceInfoDrawItem(QObject* sender, int index, ui::TCanvas& canvas, rtl::TRect rect,
                                            unsigned state)
{
    auto* bar = qobject_cast<TVuskToolbar*>(sender);
    if (!bar || index < 0 || index >= bar->Buttons().Count())
        return;
    const TVuskToolbarItem* button = bar->Buttons().GetItem(index);
    const int look = (state & odSelected) ? 2 : (state & odHotLight) ? 1 : 0;
    DrawGridButton(canvas, rect, look);
    canvas.Brush.Style = ui::bsClear;
    canvas.Font.Color = button->Enabled ? rtl::clWindowText : rtl::clGrayText;
    rtl::TRect text = rect;
    canvas.DrawText(button->Caption, text, ui::DT_CENTER | LineFlags);
}

void TfrmSystemSetup2::pbDeviceInfoMouseDown(const QPoint& point)
{
    FMouseDownPoint = point;
}

void TfrmSystemSetup2::pbDeviceInfoDblClick()
{
    if (!FDevice || typeid(*FDevice) != typeid(TExTerminalDevice))
        return;
    const auto open = [](TVuskComboBox* box, const rtl::TRect& r) {
        box->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        box->show();
        box->raise();
        box->SetDroppedDown(true);
    };
    if (Inside(FMouseDownPoint, FAppTypeRect))
        open(cboApplicationType, FAppTypeRect);
    if (Inside(FMouseDownPoint, FAppVersionRect))
        open(cboAppVersions, FAppVersionRect);
}

void TfrmSystemSetup2::cboApplicationTypeCloseUp(QWidget* sender)
{
    if (sender)
        sender->hide();
}

void TfrmSystemSetup2::cboApplicationTypeClick()
{
    const int index = cboApplicationType->GetItemIndex();
    if (!FDevice || index < 0)
        return;
    FDevice->SetApplication(static_cast<const TDefApplication*>(cboApplicationType->Items().Objects(index)));
}

void TfrmSystemSetup2::cboAppVersionsDropDown(QWidget*)
{
    cboAppVersions->Items().Clear();
    FVersionEntries.clear();
    if (!FDevice || !FDevice->Application)
        return;
    const TVersionsList& versions = FDevice->Application->Versions;
    for (int i = 0; i < versions.Count(); ++i) {
        const TVersionEntry* entry = versions.Entry(i);
        FVersionEntries.push_back(entry);
        cboAppVersions->Items().Add(FormatVersionText(entry->Version));
    }
}

void TfrmSystemSetup2::cboAppVersionsClick()
{
    const int index = cboAppVersions->GetItemIndex();
    if (!FDevice || index < 0 || index >= static_cast<int>(FVersionEntries.size()))
        return;
    const TVersionEntry* entry = FVersionEntries[static_cast<std::size_t>(index)];
    FDevice->SetAppVersion(AsAppVersion(entry));
    if (TBaseDeviceData* data = FDevice->GetData())
        data->SetVersion(entry->Version);
}
