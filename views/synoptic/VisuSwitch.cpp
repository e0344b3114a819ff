/*
 * Draws an enumeration value as a title, a picture and a column of buttons, and turns mouse
 * gestures on the buttons into writes of the bound parameter. LayoutStates fills StateRects and
 * StatePictures from a fixed table when the binding has changed, and painting, hit testing and the
 * drawing key all work from those arrays up to StateCount. Mouse moves keep HotState, a press
 * copies it to PressedState, and the release compares both with the current value before
 * WriteState is called.
 */
#include "views/synoptic/VisuSwitch.h"

#include "client/VuskClient.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/StringList.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuCanPN.h"
#include "views/synoptic/VisuFonts.h"
#include "views/synoptic/VisuParWrite.h"
#include "views/synoptic/VisuPaths.h"

#include <QPainter>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::int32_t SwitchKindTextID = 11008;
constexpr std::int32_t SwitchTypeTextID = 11036;
constexpr int SheetColumns = 5;
constexpr int SheetRows = 8;
constexpr int PictureWidth = 140;
constexpr int PictureHeight = 113;
constexpr rtl::TColor CurrentStateColor = 0x637277;
constexpr rtl::TColor SlideTargetColor = 0x1FC092;

// One fixed arrangement for a given number of items; array entries from Count onwards are zero and
// are not read.
struct TStateLayout {
    int Count;
    // Top and bottom of each button, and the picture row it stands for.
    int Tops[5];
    int Bottoms[5];
    std::uint8_t Rows[5];
};

// Bottoms are exclusive, so a button from 50 to 69 is 19 pixels high. Rows within one layout
// differ, and row 5 appears in none because it is UnknownStateRow.
constexpr TStateLayout Layouts[] = {
    {2, {50, 93}, {69, 112}, {1, 3}},
    {3, {50, 71, 93}, {69, 90, 112}, {1, 2, 3}},
    {4, {29, 57, 85, 113}, {55, 83, 111, 139}, {0, 6, 7, 4}},
    {5, {29, 50, 71, 93, 115}, {48, 69, 90, 112, 134}, {0, 1, 2, 3, 4}},
};

constexpr int ButtonLeft = 150;
constexpr int ButtonRight = 230;

} // namespace

TVisuSwitch::TVisuSwitch()
{
    Kind = KindSwitch;
    KindTextID = SwitchKindTextID;
    SetTransparent(true);
    Resizable = false;
    Caption = Text(NewSwitchTextID);
    SetHeight(FixedHeight);
    SetWidth(FixedWidth);
    StateFont = MakeVisuFont(VisuFontName(), 8, 0);
    TitleFont = MakeVisuFont(VisuFontName(), 11, 1);
    TextFormat.Flags = StringFormat::NoWrap;
    TextFormat.Trimming = StringTrimming::EllipsisCharacter;
    TextFormat.Alignment = StringAlignment::Center;
    TextFormat.LineAlignment = StringAlignment::Center;
    StatePen = QPen(Qt::black, 1);
    // Dash lengths are in units of the pen width, so a pen of width 1 draws one pixel and skips
    // five.
    StatePen.setDashPattern({1, 5});
}

TVisuSwitch::~TVisuSwitch() = default;

const TVisuPropList& TVisuSwitch::ClassProperties()
{
    // Built on the first call and shared by all switches afterwards.
    static const TVisuPropList list = [] {
        using T = TVisuSwitch;
        TVisuPropList l(TVisuParControl::ClassProperties());
        l.Text<T>(QStringLiteral("Caption"), tkWString, QStringLiteral("WideString"), &T::GetCaption, &T::SetCaption)
            .Integer<T>(QStringLiteral("SwitchType"), QStringLiteral("SwitchType"), &T::GetSwitchType,
                        &T::SetSwitchType);
        return l;
    }();
    return list;
}

void TVisuSwitch::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    TVisuParControl::GetPropertyList(list);
    AddPropertyLine(list, Text(CaptionTextID), QStringLiteral("Caption"), true);
    AddPropertyLine(list, Text(SwitchTypeTextID), QStringLiteral("SwitchType"), true);
}

// The requested width is dropped, so a stored or typed size cannot pull the picture away from the
// fixed button coordinates.
void TVisuSwitch::SetWidth(std::int32_t)
{
    TVisuParControl::SetWidth(FixedWidth);
}

void TVisuSwitch::SetHeight(std::int32_t)
{
    TVisuParControl::SetHeight(FixedHeight);
}

// Width and height are references, so the caller also gets the current size back; only the
// position can change.
void TVisuSwitch::SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height)
{
    width = GetWidth();
    height = GetHeight();
    TVisuParControl::SetBounds(left, top, width, height);
}

void TVisuSwitch::LayoutStates()
{
    // Without items the Changed flag stays set, so the next paint tries again.
    const rtl::TStringList* items = Binding().EnumItems.get();
    if (!items)
        return;
    // An item count that has no layout, such as 1 or 6, leaves this at 0: the switch then shows no
    // buttons and the unknown row.
    StateCount = 0;
    for (const TStateLayout& layout : Layouts)
        if (layout.Count == items->Count()) {
            StateCount = layout.Count;
            for (int i = 0; i < layout.Count; ++i) {
                StateRects[static_cast<std::size_t>(i)] =
                    QRect(QPoint(ButtonLeft, layout.Tops[i]), QPoint(ButtonRight - 1, layout.Bottoms[i] - 1));
                StatePictures[static_cast<std::size_t>(i)] = layout.Rows[i];
            }
        }
    Binding().Changed = false;
}

// The id is the name part of the line read as a decimal number. An index out of range leaves `id`
// untouched, while text that is not a number sets it to 0, so callers must test the result before
// using it.
bool TVisuSwitch::ItemID(std::int32_t index, std::int32_t& id) const
{
    const rtl::TStringList* items = Binding().EnumItems.get();
    if (!items || index < 0 || index >= items->Count())
        return false;
    bool ok = false;
    id = items->Names(index).trimmed().toInt(&ok, 10);
    return ok;
}

// Higher bits are cut off: a reading of 4294967297 compares as 1.
std::int32_t TVisuSwitch::CurrentValue() const
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TParValue3::as_int64(&Binding().Value)));
}

// With three items whose ids are 10, 20 and 30, the value 20 matches index 1 and gives row 2. If
// two items share an id, the first one decides.
std::int32_t TVisuSwitch::CurrentPictureRow() const
{
    if (!Binding().Resolved || StateCount <= 0)
        return UnknownStateRow;
    const std::int32_t v = CurrentValue();
    for (std::int32_t i = 0; i < StateCount; ++i)
        if (std::int32_t id = 0; ItemID(i, id) && id == v)
            return StatePictures[static_cast<std::size_t>(i)];
    return UnknownStateRow;
}

// Whatever PaintContent starts to depend on must be added here too, or a change of it would not
// alter the key.
bool TVisuSwitch::DescribeDrawing(TDrawingKey& key) const
{
    DescribeBase(key);
    // A pending change of the binding lays the buttons out again as the switch paints.
    key << Binding().Changed << Caption << TitleFont << StateFont << TextFormat << StatePen.color().rgba()
        << StatePen.widthF() << SwitchType << CurrentPictureRow() << CurrentValue() << PressedState << HotState
        << StateCount;
    const rtl::TStringList* items = Binding().EnumItems.get();
    for (std::int32_t i = 0; i < StateCount; ++i) {
        const QRect& r = StateRects[static_cast<std::size_t>(i)];
        key << r.left() << r.top() << r.right() << r.bottom() << StatePictures[static_cast<std::size_t>(i)];
        // The item list may have become shorter since the last layout, so the index is checked and
        // an empty text stands in for a lost line.
        key << (items && i < items->Count() ? (*items)[i] : QString());
    }
    return true;
}

void TVisuSwitch::PaintContent(QPainter& g, const rtl::TRect&)
{
    // The layout must be up to date before CurrentPictureRow is called, since that reads
    // StateCount and StatePictures.
    if (Binding().Changed)
        LayoutStates();
    const BrakvelControls::TBrakvelUIHost* host = UIHost;
    const bool selected = IsDesignMode() && host && host->SelectedControl == this;
    PaintStamped(g, {selected}, [&](QPainter& p) {
        if (selected)
            p.fillPath(CreateRoundedPath(QRectF(0, 0, FixedWidth - 1, FixedHeight - 1)), VisuColor(DropTargetColor));
        else if (const QImage* background = GetResourceImage(QStringLiteral("VIS_SWITCHBG"), FixedWidth, FixedHeight))
            p.drawImage(QRectF(0, 0, FixedWidth, FixedHeight), *background);
    });
    DrawString(g, Caption, TitleFont, QRectF(5, 5, 230, 28), &TextFormat, QBrush(Qt::black));

    const std::int32_t row = CurrentPictureRow();
    const std::int32_t v = CurrentValue();
    // ItemID fails for a HotState of -1, so the highlight disappears once the mouse leaves the
    // buttons; a double click, with PressedState -2, never lights one.
    std::int32_t pressedID = 0;
    std::int32_t hotID = 0;
    // A slide from the current state's button is under way: the button under the mouse lights.
    const bool sliding = PressedState >= 0 && ItemID(PressedState, pressedID) && pressedID == v &&
                         ItemID(HotState, hotID) && hotID != v;
    // A copy, so that left-aligned button texts do not change the centred format of the title.
    StringFormat format = TextFormat;
    format.Alignment = StringAlignment::Near;
    for (std::int32_t i = 0; i < StateCount; ++i) {
        const QRect& r = StateRects[static_cast<std::size_t>(i)];
        const QPainterPath path = CreateRoundedPath(QRectF(r.left(), r.top(), r.width(), r.height()));
        g.strokePath(path, StatePen);
        QColor text(Qt::black);
        // Since the rows of a layout are distinct, at most one button matches, and none does for
        // an unknown value.
        if (StatePictures[static_cast<std::size_t>(i)] == row) {
            g.fillPath(path, VisuColor(CurrentStateColor));
            text = Qt::white;
        } else if (sliding && i == HotState) {
            g.fillPath(path, VisuColor(SlideTargetColor));
            text = Qt::white;
        }
        const QString line = Binding().EnumItems ? (*Binding().EnumItems)[i] : QString();
        DrawString(g, line, StateFont, QRectF(r.left(), r.top(), r.width(), r.height()), &format, QBrush(text));
    }
    // SetSwitchType accepts any number, so the range is checked here, and a type without a column
    // draws no picture. The column is the type and the row is the state: type 1 with row 2 is cut
    // from the sheet at (140, 226).
    if (SwitchType < 0 || SwitchType >= SheetColumns || row < 0 || row >= SheetRows)
        return;
    if (const QImage* sheet = GetResourceImage(QStringLiteral("VIS_SWITCHSTATES"), SheetColumns * PictureWidth,
                                               SheetRows * PictureHeight))
        g.drawImage(QRectF(10, 27, PictureWidth, PictureHeight), *sheet,
                    QRectF(SwitchType * PictureWidth, row * PictureHeight, PictureWidth, PictureHeight));
}

void TVisuSwitch::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TVisuParControl::DoMouseDown(Button, Shift, X, Y);
    // The press does no hit test of its own but relies on the last move; a press beside the
    // buttons stores -1 and so cannot start a write.
    PressedState = Shift.Contains(ui::ssDouble) ? -2 : HotState;
}

void TVisuSwitch::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    if (!IsShowing(this) || IsDesignMode()) {
        TVisuParControl::DoMouseMove(Shift, X, Y);
        return;
    }
    std::int32_t hot = -1;
    for (std::int32_t i = 0; i < StateCount && hot < 0; ++i)
        if (StateRects[static_cast<std::size_t>(i)].contains(X, Y))
            hot = i;
    // Repaints only when the mouse enters another button or leaves the buttons.
    if (hot == HotState)
        return;
    HotState = hot;
    Invalidate();
}

void TVisuSwitch::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    if (!IsShowing(this) || IsDesignMode()) {
        TVisuParControl::DoMouseUp(Button, Shift, X, Y);
        PressedState = -1;
        return;
    }
    const std::int32_t s = HotState;
    std::int32_t target = 0;
    // With ids 10, 20 and 30 and the value 20, a slide from the second button to the third writes
    // 30, while one from the first to the third writes nothing because 10 is not the current
    // value. A double click skips that comparison and writes the item under the mouse even if it
    // is already current.
    if (s >= 0 && ItemID(s, target) && PressedState != -1 && TerminalActive(*this)) {
        const std::int32_t v = CurrentValue();
        std::int32_t pressedID = 0;
        if (PressedState == -2)
            WriteState(static_cast<std::uint16_t>(target));
        // Item ids, not button positions, are compared with the value: enumerations need not
        // number their items 0 to n-1 in order.
        else if (ItemID(PressedState, pressedID) && pressedID == v && target != v)
            WriteState(static_cast<std::uint16_t>(target));
    }
    // Reset after every release, so a release without a new press writes nothing.
    PressedState = -1;
}

// The target is looked up at the moment of writing. If group, definition or client is absent, or
// the client denies the write, the call ends silently.
void TVisuSwitch::WriteState(std::uint16_t value)
{
    const TVisuWriteTarget target = FindWriteTarget(*this);
    if (!target.Group || !target.Definition || !Client)
        return;
    if (!Client->CanWritePar(target.Group, target.Definition, true))
        return;
    WriteParValue(*this, target, value);
}
