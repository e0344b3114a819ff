// The info box above the grids: its areas per view, the area under the mouse (kept up by a
// 100 ms timer once the mouse may have left), its painting and the memo of the shown version.
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/form/VersionViewModes.h"

#include "app/core/CoreFormatting.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskComboBox.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/ParsInfoList.h"
#include "foundation/VersionText.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "platform/db/Database.h"
#include "platform/db/Savepoint.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenSources.h"
#include "platform/ui/WindowTimers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <exception>
#include <functional>

namespace infobox {

constexpr int HeaderHeight = 14;
constexpr int RightColumnWidth = 160;
constexpr int DeviceColumnEnd = 140;
constexpr int DeviceSeparatorStart = 141;
constexpr int DeviceMemoStart = 150;
// The separator at 145 stands inside the strip from 141 to 150 that lies between the device column
// and the memo, so these values have to be changed together.
constexpr int DeviceSeparatorX = 145;
constexpr int CompatibleFieldWidth = 64;
constexpr int LabelGap = 8;
constexpr int HoverIntervalMs = 100;
// Areas are numbered from 0 and the memo is 0, so the lack of an area needs a negative value.
constexpr int NoArea = -1;
constexpr int MemoArea = 0;
constexpr int CompatibleVersionArea = 2;
constexpr int KernelValueArea = 3;
constexpr rtl::TColor HotMemoColor = 0x637277;
constexpr rtl::TColor SeparatorColor = 0xC7D6D8;
constexpr std::int32_t ApplicationTypeLabel = 2880;
constexpr std::int32_t ManagerLabel = 2881;
constexpr std::int32_t KernelVersionLabel = 2903;
constexpr std::int32_t DeviceTypeLabel = 2935;

// The left and top edges belong to the rectangle, the right and bottom edges do not. Adjoining
// areas therefore cannot both claim a pixel: with a header 14 high, y = 13 is in the header and y
// = 14 in the memo below it. An empty rectangle contains no point at all.
bool Contains(const rtl::TRect& r, const QPoint& p)
{
    return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

// The words come from the session's cache, which ApplyLanguage refreshes. Texts are looked up at
// each paint and measurement, so nothing here has to be reset when the language changes.
QString EditorText(std::int32_t textID)
{
    return editorsession::EditorTextCache.Text(textID);
}

// The memo's colour: silver for a version without memo (its placeholder), the hot colour while
// the mouse is over it, else black.
rtl::TColor MemoColor(bool hasMemo, int hotArea)
{
    if (!hasMemo)
        return rtl::clSilver;
    return hotArea == MemoArea ? HotMemoColor : rtl::clBlack;
}

void DrawLine(ui::TCanvas& canvas, const QString& text, rtl::TRect rect)
{
    canvas.DrawText(text, rect, ui::DT_LEFT | ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
}

// Leaves the font black again, because the other drawing code takes black for granted and sets a
// colour only for the exception.
void DrawMemo(ui::TCanvas& canvas, const QString& text, rtl::TRect rect, rtl::TColor color)
{
    canvas.Font.Color = color;
    canvas.DrawText(text, rect, ui::DT_LEFT | ui::DT_WORDBREAK | ui::DT_NOPREFIX);
    canvas.Font.Color = rtl::clBlack;
}

} // namespace infobox

using namespace infobox;
using namespace versionviews;

// Rectangles are in boxCustom's own coordinates and are computed from its present size on each
// call, so painting, hit testing and the placing of the edit controls agree after a resize. An
// area number has a meaning only together with its view: area 1 is the date line in the group
// view, the left column in the device view and the right column in the application view. An
// unknown view or area gives an empty rectangle, which no point can hit.
rtl::TRect TfrmAppSetup::GetInfoBoxAreaRect(std::int32_t viewMode, int area) const
{
    const int L = 0;
    const int T = 0;
    const int R = boxCustom->width();
    const int B = boxCustom->height();
    const int H = T + HeaderHeight;
    switch (viewMode) {
    case GroupView: {
        const int label = CompatibleLabelLeft();
        if (area == 0)
            return {L, H, R - RightColumnWidth, B};
        if (area == 1)
            return {L, T, label, H};
        if (area == 2)
            return {label, T, R, H};
        if (area == 3) {
            // The font takes the same way through TFont as the one boxCustomPaint gives its
            // canvas, so the label is measured as it is drawn.
            const QFont font = ui::TFont::FromQFont(boxCustom->font()).ToQFont();
            const int w = QFontMetrics(font).horizontalAdvance(EditorText(CompatibleVersionLabel));
            // The field begins where the label's text ends: a label starting at 300 with a text
            // 120 wide gives a field from 420 to 484. It lies within area 2.
            return {label + w, T, label + w + CompatibleFieldWidth, H};
        }
        break;
    }
    case DeviceView:
        if (area == 0)
            return {L + DeviceMemoStart, H, R, B};
        if (area == 1)
            return {L, H, L + DeviceColumnEnd, B};
        if (area == 2)
            return {L + DeviceSeparatorStart, H, L + DeviceMemoStart, B};
        break;
    case ApplicationView:
        // In a box 600 wide the memo takes x from 0 to 439 and the right column from 440 to 599.
        // At 160 or less the memo has no width left and cannot be hit.
        if (area == 0)
            return {L, H, R - RightColumnWidth, B};
        if (area == 1)
            return {R - RightColumnWidth, H, R, B};
        break;
    default:
        break;
    }
    return {};
}

// The compatible version's label starts halfway, or after the date line where a narrow window
// leaves that line no room in its half.
int TfrmAppSetup::CompatibleLabelLeft() const
{
    const QFont font = ui::TFont::FromQFont(boxCustom->font()).ToQFont();
    // In a box 600 wide the label starts at 300 as long as the date line measures 292 or less; a
    // date line of 310 pushes it to 318.
    return std::max(boxCustom->width() / 2, QFontMetrics(font).horizontalAdvance(FVersionInfoLine1) + LabelGap);
}

// Only areas that react to the mouse are reported: the memo in each of the three views, and the
// compatible version in the group view. A point on the version's field, area 3, is reported as
// area 2, which encloses it.
int TfrmAppSetup::InfoBoxAreaAt(const QPoint& point) const
{
    switch (FViewMode) {
    case GroupView:
        if (Contains(GetInfoBoxAreaRect(GroupView, MemoArea), point))
            return MemoArea;
        return Contains(GetInfoBoxAreaRect(GroupView, CompatibleVersionArea), point) ? CompatibleVersionArea : NoArea;
    case DeviceView:
    case ApplicationView:
        return Contains(GetInfoBoxAreaRect(FViewMode, MemoArea), point) ? MemoArea : NoArea;
    default:
        return NoArea;
    }
}

void TfrmAppSetup::UpdateInfoBoxHover(const QPoint& point)
{
    const int area = InfoBoxAreaAt(point);
    // Without this test each mouse move and each timer tick would repaint the box, even while the
    // mouse stays in one area.
    if (area == FInfoHotArea)
        return;
    FInfoHotArea = area;
    boxCustom->update();
    // The timer runs only while an area is hot. A mouse that leaves the box sends it no further
    // moves, so the ticks have to find out that the area must go cold; the tick that does so ends
    // up here and stops the timer.
    if (area == NoArea)
        ui::StopWindowTimer(this, InfoBoxTimer);
    else
        ui::StartWindowTimer(this, InfoBoxTimer, HoverIntervalMs,
                             [this] { messages.SendMessage(WmTimer, InfoBoxTimer, 0); });
}

void TfrmAppSetup::boxCustomMouseMove(QObject*, ui::TShiftState, int x, int y)
{
    UpdateInfoBoxHover(QPoint(x, y));
}

void TfrmAppSetup::InfoBoxHoverTimer(sys::WParam timerID)
{
    // Other timers of the window are ignored. The cursor is read from the screen and mapped into
    // the box, because a tick brings no position; outside the box it maps to a point that no area
    // contains.
    if (timerID == InfoBoxTimer)
        UpdateInfoBoxHover(boxCustom->mapFromGlobal(ui::CursorPos()));
}

void TfrmAppSetup::boxCustomPaint(QObject*)
{
    QPainter painter(boxCustom);
    ui::TCanvas canvas(painter);
    canvas.Font = ui::TFont::FromQFont(boxCustom->font());
    canvas.Font.Color = rtl::clBlack;
    canvas.Brush.Color = ui::FromQColor(boxCustom->palette().color(boxCustom->backgroundRole()));
    const rtl::TRect r{0, 0, boxCustom->width(), boxCustom->height()};
    // The whole box is filled before anything else, so the ways out that draw nothing more, such
    // as the application view without an application, leave an empty box and no remains of the
    // previous view.
    canvas.FillRect(r);
    const rtl::TRect firstLine{r.Left, r.Top, r.Right, r.Top + HeaderHeight};
    switch (FViewMode) {
    case GroupView: {
        const int label = CompatibleLabelLeft();
        DrawLine(canvas, FVersionInfoLine1, {r.Left, r.Top, label, r.Top + HeaderHeight});
        const TVersionEntry* current = FParsInfoList->CurrentVersion;
        QString compatible = EditorText(CompatibleVersionLabel);
        if (current)
            compatible += FormatVersionText(current->MappedVersion);
        DrawLine(canvas, compatible, {label, r.Top, r.Right, r.Top + HeaderHeight});
        // Silver is meant for a version that exists and has MemoID 0. Without a current version
        // the line counts as a memo and is drawn black, or in the hot colour under the mouse.
        DrawMemo(canvas, FVersionInfoLine2, GetInfoBoxAreaRect(GroupView, MemoArea),
                 MemoColor(!current || current->MemoID != 0, FInfoHotArea));
        return;
    }
    case DeviceView: {
        DrawLine(canvas, FVersionInfoLine1, firstLine);
        const int left = r.Left + 1;
        const int top = r.Top + HeaderHeight;
        // The device and its version are tested separately: a device without a chosen version
        // still shows its type, with the line below it left blank.
        if (FCurrentDevice)
            canvas.TextOut(left, top, EditorText(DeviceTypeLabel) + QStringLiteral(" ") + QString::number(FCurrentDevice->ID));
        if (FCurrentDeviceVersion) {
            const QString label = EditorText(KernelVersionLabel) + QStringLiteral(" ");
            canvas.TextOut(left, top + 16, label);
            canvas.Font.Color = FInfoHotArea == KernelValueArea ? HotMemoColor : rtl::clBlack;
            canvas.TextOut(left + canvas.TextWidth(label), top + 16, FormatVersion(FCurrentDeviceVersion->KernelVersion));
            canvas.Font.Color = rtl::clBlack;
        }
        canvas.Pen.Color = SeparatorColor;
        canvas.MoveTo(r.Left + DeviceSeparatorX, r.Top + 16);
        canvas.LineTo(r.Left + DeviceSeparatorX, r.Bottom - 2);
        canvas.Pen.Color = rtl::clBlack;
        DrawMemo(canvas, FVersionInfoLine2, GetInfoBoxAreaRect(DeviceView, MemoArea),
                 MemoColor(!FCurrentDeviceVersion || FCurrentDeviceVersion->FK_MemoID != 0, FInfoHotArea));
        return;
    }
    case ApplicationView: {
        if (!FCurrentApplication)
            return;
        DrawLine(canvas, FVersionInfoLine1, firstLine);
        const rtl::TRect column = GetInfoBoxAreaRect(ApplicationView, 1);
        canvas.TextOut(column.Left, column.Top, EditorText(ApplicationTypeLabel) + QStringLiteral(" ") +
                                                    QString::number(static_cast<std::uint16_t>(FCurrentApplication->AT)));
        canvas.TextOut(column.Left, column.Top + 16,
                       EditorText(ManagerLabel) + QStringLiteral(" ") + FCurrentApplication->Manager);
        const TVersionEntry* selected = SourceVersion();
        // As in the other views, a missing version must be tested before its MemoID is read, and
        // then counts as having a memo.
        DrawMemo(canvas, FVersionInfoLine2, GetInfoBoxAreaRect(ApplicationView, MemoArea),
                 MemoColor(!selected || selected->MemoID != 0, FInfoHotArea));
        return;
    }
    default:
        return;
    }
}

void TfrmAppSetup::boxCustomMouseUp(QObject*)
{
    // The versions offered by a double-click drop down once its button is up.
    if (FViewMode == GroupView && cboSelector->isVisible() && !cboSelector->DroppedDown())
        cboSelector->SetDroppedDown(true);
}

// The editor is placed in Panel1's coordinates and made somewhat larger than the memo: 6 to the
// left, 3 upwards and 8 downwards. A memo area of (0, 14, 440, 100) in a box at (10, 20) gives (4,
// 31, 450, 128).
rtl::TRect TfrmAppSetup::InfoBoxMemoEditorRect() const
{
    rtl::TRect r = GetInfoBoxAreaRect(FViewMode, MemoArea);
    const QPoint at = boxCustom->mapTo(Panel1, QPoint(0, 0));
    return {r.Left + at.x() - 6, r.Top + at.y() - 3, r.Right + at.x(), r.Bottom + at.y() + 8};
}

// What opens depends on FInfoHotArea as the last mouse move or timer tick left it, not on the
// position of the double-click. In the group view the compatible version gets a list of choices;
// the memo of any of the three views gets the in-place editor.
void TfrmAppSetup::boxCustomDblClick(QObject*)
{
    std::int32_t memoID = 0;
    switch (FViewMode) {
    case GroupView:
        if (FInfoHotArea == CompatibleVersionArea && FParsInfoList->Group) {
            const rtl::TRect field = GetInfoBoxAreaRect(GroupView, 3);
            const QPoint at = boxCustom->mapTo(panTop, QPoint(field.Left, field.Top));
            // The selector is positioned in panTop's coordinates, so the field's corner is mapped
            // from the box to that panel first.
            cboSelector->setGeometry(at.x(), at.y(), field.Width(), cboSelector->sizeHint().height());
            // The object slots of this list hold plain version numbers cast to pointers. They may
            // be cast back to a number but must not be dereferenced.
            rtl::TStringList choices;
            const TVersionsList& versions = FParsInfoList->Group->Versions;
            // Each choice carries its version word: that is what the choice stores.
            for (int i = 0; i < versions.Count(); ++i)
                choices.AddObject(FormatVersionText(versions.Entry(i)->Version),
                                  reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(versions.Entry(i)->Version)));
            cboSelector->SetItems(choices);
            cboSelector->show();
            cboSelector->raise();
            // The list opens on the double-click's release (boxCustomMouseUp): opened while the
            // button is down, that release would close it again at once.
            return;
        }
        if (FInfoHotArea != MemoArea || !FParsInfoList->CurrentVersion)
            return;
        memoID = FParsInfoList->CurrentVersion->MemoID;
        break;
    case DeviceView:
        if (FInfoHotArea != MemoArea || !FCurrentDevice || !FCurrentDeviceVersion)
            return;
        memoID = FCurrentDeviceVersion->FK_MemoID;
        break;
    case ApplicationView:
        if (FInfoHotArea != MemoArea || !SourceVersion())
            return;
        memoID = SourceVersion()->MemoID;
        break;
    default:
        return;
    }
    // For a version without a memo the second line holds a placeholder. The editor then starts
    // empty, or the placeholder would be stored as if the engineer had typed it.
    txtAppMemo->setPlainText(memoID != 0 ? FVersionInfoLine2 : QString());
    const rtl::TRect r = InfoBoxMemoEditorRect();
    // Only a kept change of a memo still there comes back true: the window is alive to store it.
    if (RunInplaceMemo(QRect(r.Left, r.Top, r.Width(), r.Height())))
        StoreInfoBoxMemo(txtAppMemo->toPlainText());
}

// Stores the text for the version shown in the present view, and returns true only when both the
// memo and its owner were saved. The switch picks the memo id to change and the way to save the
// record that holds it; the rest is the same for all views. A version entry is saved through its
// group or application, a device version by itself.
bool TfrmAppSetup::StoreInfoBoxMemo(const QString& text)
{
    std::int32_t* memoID = nullptr;
    std::function<bool()> storeOwner;
    switch (FViewMode) {
    case GroupView:
        if (TVersionEntry* entry = FParsInfoList->CurrentVersion; entry && FParsInfoList->Group) {
            memoID = &entry->MemoID;
            TDefGroup* group = FParsInfoList->Group;
            storeOwner = [group] { return SysDB->Groups->SaveItem(group); };
        }
        break;
    case DeviceView:
        if (TDeviceVersionRecord* version = FCurrentDeviceVersion) {
            memoID = &version->FK_MemoID;
            storeOwner = [version] { return SysDB->DeviceVersions->SaveItem(version); };
        }
        break;
    case ApplicationView:
        if (TVersionEntry* entry = SourceVersion(); entry && FCurrentApplication) {
            memoID = &entry->MemoID;
            TDefApplication* application = FCurrentApplication;
            storeOwner = [application] {
                application->VersionsChanged = true;
                return SysDB->Applications->SaveItem(application);
            };
        }
        break;
    default:
        break;
    }
    // Nothing was selected that could own the memo, so nothing has been changed yet and no message
    // is shown.
    if (!memoID)
        return false;
    TTableMemos& memos = *SysDB->Memos;
    const std::int32_t before = *memoID;
    const TMemoRecord* existing = before != 0 ? memos.FindMemo(before) : nullptr;
    // The old contents are copied out before the save, since the record may be changed in place
    // and they are needed to undo that.
    const QByteArray oldMemo = existing ? existing->Memo : QByteArray();
    bool stored = false;
    try {
        // The memo and the record naming it are kept together or not at all.
        db::TSavepoint savepoint(*SysDB->Database);
        // The memo goes first because saving it may give *memoID a new value, which the owner must
        // then write. If the memo fails, the owner is not saved at all.
        stored = SaveLanguageMemo(memos, *memoID, text) && storeOwner();
        if (stored)
            savepoint.Commit();
    } catch (const std::exception&) {
        // An exception from Commit arrives while stored is already true, so it has to be cleared
        // for the undo below to run.
        stored = false;
    }
    if (!stored) {
        // The savepoint covers the database, while the records in memory are put back by hand. A
        // changed id means that a memo was added: going from 0 to 57, memo 57 is removed and the
        // id becomes 0 again. With an unchanged id the existing memo gets its old contents back.
        if (*memoID != before) {
            if (TMemoRecord* added = memos.FindMemo(*memoID))
                memos.Remove(added);
            *memoID = before;
        } else if (TMemoRecord* kept = memos.FindMemo(before)) {
            kept->Memo = oldMemo;
        }
        ShowMessageText(CoreText(MemoNotStoredText));
        return false;
    }
    FVersionInfoLine2 = text;
    boxCustom->update();
    return true;
}
