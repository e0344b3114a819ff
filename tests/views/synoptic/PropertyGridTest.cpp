// The designer's property grid offline: what a value cell shows by kind, which editor a cell
// opens and where, typed values written to every selected control and record, the list editors'
// picks, their drawn items and the long-value hint.
#include "SynopticFixtures.h"

#include "app/core/VuskCore.h"
#include "controls/VuskDrawGrid.h"
#include "gfx/ResourceImages.h"
#include "platform/ui/ComboBoxControl.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/KeyCodes.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuLabel.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuSwitch.h"
#include "tests/support/LayoutFaults.h"

#include <QDialog>
#include <QLabel>

namespace {

// Held during a click, this adds a control to the selection instead of replacing it.
const ui::TShiftState CtrlHeld = ui::TShiftState().Include(ui::ssCtrl);

// Drives the grid's handlers directly on an offline form and checks controls, records and undo
// journal together. Dialogs are counted and answered at once.
class PropertyGrid : public SynopticOffline {
protected:
    void SetUp() override
    {
        SynopticOffline::SetUp();
        // The last used values are kept outside the frame, so they are cleared on both sides of a
        // test; a value written by one would otherwise be there for the next.
        LastUsedPropertyValues().Clear();
        // Answering with OK without showing anything keeps a modal dialog from halting the run,
        // and the count lets a test check how often the user would have been asked.
        previousRunner = SetDialogRunner([this](QDialog&) {
            ++dialogs;
            return mrOk;
        });
    }
    void TearDown() override
    {
        SetDialogRunner(previousRunner);
        LastUsedPropertyValues().Clear();
        SynopticOffline::TearDown();
    }
    // A shown designer's frame on a form without background.
    void OpenDesigner()
    {
        OpenForm(QStringLiteral("BackgroundID=0,FormWidth=600,FormHeight=400"));
        frame->DesignMode = true;
        // A child widget counts as visible only while its parents are shown, and several tests ask
        // whether a list editor is visible.
        panel.show();
        // Tall enough for the unfolded palette above the property grid.
        frame->setGeometry(0, 0, 1000, 900);
        frame->panConfigPanel->show();
    }
    void Select(std::initializer_list<std::int32_t> ids)
    {
        // Escape drops the previous selection first. The first control is then clicked plainly and
        // the others with Ctrl, so exactly the given ones are selected, in that order. The
        // property list is built afterwards because its rows depend on the selection.
        std::uint16_t escape = ui::VK_ESCAPE;
        frame->GeneralKeyDown(escape, NoKeys);
        bool first = true;
        for (std::int32_t id : ids) {
            frame->ControlMouseDown(frame->FindControl(id), ui::mbLeft, first ? NoKeys : CtrlHeld, 0, 0);
            first = false;
        }
        frame->panProp->show();
        frame->BuildPropertyList();
        PumpFor(20);
    }
    int RowOf(const char* name) const
    {
        // Rows are numbered by the list of the current selection, so a number is good until the
        // next Select. A name that is not there is reported as a failure and gives -1.
        for (int i = 0; i < frame->PropertyList.Count(); ++i)
            if (static_cast<TVisuPropItem*>(frame->PropertyList.Objects(i))->PropInfo->Name == QLatin1String(name))
                return i;
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    // The property list starts at 0 and the grid has its fixed rows above that: with one fixed
    // row, property 4 is in grid row 5.
    int GridRow(const char* name) const { return RowOf(name) + frame->grdProperties->FixedRows(); }
    QString Shown(std::int32_t id, const char* name) const
    {
        // The row is looked up in the current selection's list, so the control asked about should
        // be selected, or at least be of the same kind.
        return frame->ValueText(frame->ResolveRow(frame->FindControl(id), RowOf(name)));
    }
    // Null when the object is no label.
    TVisuLabel* Label(std::int32_t id) const { return dynamic_cast<TVisuLabel*>(frame->FindControl(id)); }
    // What a pick or an edit leaves in the undo journal of kind 1.
    int RecordUndos() const
    {
        int count = 0;
        for (const TFrameVisual::TUndoEntry& entry : frame->UndoList())
            count += entry.Kind == 1 ? 1 : 0;
        return count;
    }
    // The handlers of the list editors write to the property of the grid's current row, so the row
    // has to be set before a pick.
    void PickRow(const char* name) { frame->grdProperties->SetRow(GridRow(name)); }

    TDialogRunner previousRunner;
    int dialogs = 0;
};

} // namespace

TEST_F(PropertyGrid, ThePaletteShowsEveryKindUnderItsTitleAndFoldsToIt)
{
    OpenDesigner();
    // The panels lay themselves out from posted requests: a loaded machine takes its time.
    EXPECT_TRUE(PumpUntil(
        [&] { return frame->lstVisuControls->height() >= 9 * frame->lstVisuControls->sizeHintForRow(0); }));
    EXPECT_GE(frame->panNewDetails->y(), frame->labTitleNew->geometry().bottom());
    EXPECT_EQ(LayoutFaultText(frame->panNew), "");
    const int unfolded = frame->panNew->height();
    // Folding must take away the height of the list, give or take 10 pixels: a panel of 300 with a
    // list of 200 has to drop below 110.
    const int folded = unfolded - frame->lstVisuControls->height() + 10;
    frame->imgNewArrowClick();
    EXPECT_TRUE(frame->panNewDetails->isHidden());
    EXPECT_TRUE(PumpUntil([&] { return frame->panNew->height() < folded; })) << frame->panNew->height();
}

TEST_F(PropertyGrid, ValueCellsShowTheirKindAndReadOnlyRowsAreGrey)
{
    OpenDesigner();
    // The colour's value and its name are both read from the same list entry, so the test does not
    // depend on which colour stands there.
    const int named = 3;
    const auto namedColour = static_cast<std::int32_t>(frame->cboColorProp->ItemData(named));
    const std::int32_t label = AddObject(11, QStringLiteral("Left=10,Top=10,FontColor=%1,FontStyle=1,Transparent=true")
                                                 .arg(namedColour));
    // 1193046 is 0x123456. Red is the lowest byte of such a value, so the swatch must show red
    // 0x56, green 0x34 and blue 0x12, as checked in the grabbed picture.
    const std::int32_t odd = AddObject(11, QStringLiteral("Left=10,Top=60,FontColor=1193046"));
    const std::int32_t knob = AddObject(10, QStringLiteral("Left=200,Top=10,SwitchType=2"));
    const std::int32_t balloon = AddObject(121, QStringLiteral("Left=300,Top=100"));
    // A label inside the balloon gives the balloon's ChildType row a kind to show.
    AddObject(11, QStringLiteral("ParentObjID=%1").arg(balloon));

    struct TCase {
        std::int32_t Control;
        const char* Row;
        QString Expected;
    };
    const TCase cases[] = {
        {label, "FontColor", frame->cboColorProp->ItemText(named)},
        {odd, "FontColor", QString()}, // a swatch without a name
        {label, "FontStyle", QStringLiteral("Bold")},
        {label, "Transparent", QStringLiteral("Yes")},
        {odd, "Transparent", QStringLiteral("No")},
        {knob, "SwitchType", QStringLiteral("Bow+arrow")},
        {balloon, "ChildType", frame->ControlTypes()[3]},
        {label, "Left", QStringLiteral("10")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        // Each case selects its own control, since labels, switches and balloons have different
        // rows.
        Select({c.Control});
        EXPECT_EQ(Shown(c.Control, c.Row), c.Expected);
    }
    // A description made by hand, without accessors: the answer has to come from the kind alone,
    // and it carries the kind's number.
    TVisuPropInfo floating{QStringLiteral("Ratio"), tkFloat, QStringLiteral("Double"), {}, {}, {}, {}, {}, {}};
    EXPECT_EQ(frame->ValueText({frame->FindControl(label), &floating}), QStringLiteral("Unknown TypeInfo->Type=4"));
    // A style number beyond the list (the controls keep theirs within it).
    for (std::int32_t style : {-1, 5, 6}) {
        TVisuPropInfo stored{QStringLiteral("FontStyle"), tkInteger, QStringLiteral("FontStyle"), {}, {}, {}, {}, {}, {}};
        // Returning the number from a replaced reader gets a value to the grid that a real label
        // would not hold. It is tried below the list with -1 and beyond its end with 5 and 6.
        stored.GetOrd = [style](const TVisuBase&) { return style; };
        EXPECT_EQ(frame->ValueText({frame->FindControl(label), &stored}), QStringLiteral("<Unknown>")) << style;
    }

    // Grabbed: the unnamed swatch in its colour, and a balloon's inner label with its placement
    // rows in grey.
    Select({odd});
    const QImage swatch = frame->grdProperties->grab().toImage();
    const rtl::TRect colourCell = frame->grdProperties->CellRect(1, GridRow("FontColor"));
    SavePicture(swatch, "synoptic-grid-swatch");
    // Eight pixels in lies inside the swatch; 40 pixels in is where a name would be, and it must
    // be blank for a colour without one.
    EXPECT_TRUE(NearColor(swatch, QPoint(colourCell.Left + 8, colourCell.Top + 8), QColor(0x56, 0x34, 0x12), 2));
    EXPECT_TRUE(NearColor(swatch, QPoint(colourCell.Left + 40, colourCell.Top + 8), Qt::white, 2));
    // The key is passed by reference, so the constant needs a variable for the length of the call.
    frame->GeneralKeyDown(*std::make_unique<std::uint16_t>(ui::VK_ESCAPE), NoKeys);
    // The inner label is selected directly here, because its position belongs to the balloon and
    // the rows for it become read-only.
    frame->ToggleSelection(dynamic_cast<TVisuBalloon*>(frame->FindControl(balloon))->Child());
    frame->panProp->show();
    frame->BuildPropertyList();
    PumpFor(20);
    const QImage inner = frame->grdProperties->grab().toImage();
    SavePicture(inner, "synoptic-grid-readonly");
    const rtl::TRect left = frame->grdProperties->CellRect(1, GridRow("Left"));
    const rtl::TRect caption = frame->grdProperties->CellRect(1, GridRow("Caption"));
    // Sampled close to the right edge, where the short values do not reach, so the background is
    // measured and not a letter.
    EXPECT_TRUE(NearColor(inner, QPoint(left.Right - 3, left.Top + 4), QColor(0xE5, 0xE5, 0xE5), 2));
    EXPECT_TRUE(NearColor(inner, QPoint(caption.Right - 3, caption.Top + 4), Qt::white, 2));
}

// Asking the grid for a cell's edit text is what opens the matching list. Rows with a list leave
// the grid's own editor off, and the rest are typed in place.
TEST_F(PropertyGrid, EachKindOpensItsEditorUnderTheCell)
{
    OpenDesigner();
    const std::int32_t label = AddObject(11, QStringLiteral("Left=10,Top=10,Caption=Pump"));
    const std::int32_t knob = AddObject(10, QStringLiteral("Left=200,Top=10"));
    const std::int32_t balloon = AddObject(121, QStringLiteral("Left=300,Top=100"));
    AddObject(11, QStringLiteral("ParentObjID=%1").arg(balloon));
    struct TCase {
        std::int32_t Control;
        const char* Row;
        ui::TComboBox* Editor; // none: the grid edits the text in place
        // Null where the text is not compared. The texts given are the stored form, not the one
        // displayed: "false" where the cell shows "No", and 11 for a child that is a label.
        const char* Text;
    };
    const TCase cases[] = {
        {label, "Align", frame->cboAlign, nullptr},   {label, "FontName", frame->cboFonts, nullptr},
        {label, "FontColor", frame->cboColorProp, nullptr}, {label, "FontStyle", frame->cboFontStyle, nullptr},
        {label, "Transparent", frame->cboFalseTrue, "false"}, {knob, "SwitchType", frame->cboSwitchType, nullptr},
        {balloon, "ChildType", frame->cboChildType, "11"},   {label, "Caption", nullptr, "Pump"},
        {label, "Left", nullptr, "10"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        Select({c.Control});
        const int row = GridRow(c.Row);
        frame->grdProperties->SetRow(row);
        frame->grdProperties->SetEditorMode(true);
        // Switching the editor on may already have opened a list; hiding them all makes sure that
        // the visible one comes from the call that follows.
        frame->HideListEditors();
        QString text;
        frame->grdPropertiesGetEditText(frame->grdProperties, 1, row, text);
        if (c.Text)
            EXPECT_EQ(text, QLatin1String(c.Text));
        // Checks every list, so a second one left open fails as well as a missing one.
        for (ui::TComboBox* list : frame->ListEditors())
            EXPECT_EQ(list->isVisible(), list == c.Editor) << list->objectName().toStdString();
        EXPECT_EQ(frame->grdProperties->EditorMode(), c.Editor == nullptr);
        if (!c.Editor)
            continue;
        const rtl::TRect cell = frame->grdProperties->CellRect(1, row);
        // The cell's rectangle is relative to the grid's viewport, while the list is placed in the
        // panel around it, so the corner is converted first. A cell at 100, 40 with a height of 18
        // puts the list at 101, 60.
        const QPoint origin = frame->grdProperties->viewport()->mapTo(frame->panPropDetails, QPoint(cell.Left, cell.Top));
        EXPECT_EQ(c.Editor->x(), origin.x() + 1);
        EXPECT_EQ(c.Editor->y(), origin.y() + cell.Height() + 2);
        EXPECT_EQ(c.Editor->width(), cell.Width());
    }
    // The balloon's list offers the kinds it takes, its child's chosen.
    EXPECT_EQ(frame->cboChildType->ShownCount(), 3);
    // The list's item data holds the kind's number, so the choice is compared by kind and not by
    // caption.
    EXPECT_EQ(frame->cboChildType->ItemData(frame->cboChildType->GetItemIndex()), TVisuBase::KindLabel);
    EXPECT_EQ(frame->cboAlign->ItemData(0), 2927);
    frame->HideListEditors();
}

// A typed value goes to each selected control and to its record, with an undo entry for each. Text
// that does not fit the property must leave both as they were.
TEST_F(PropertyGrid, ATypedValueReachesEverySelectedControlAndRecord)
{
    OpenDesigner();
    const std::int32_t first = AddObject(11, QStringLiteral("Left=10,Top=10,Caption=Pump,Hint=x"));
    const std::int32_t second = AddObject(11, QStringLiteral("Left=10,Top=80,Caption=Fan"));
    Select({first, second});
    const int captionRow = RowOf("Caption");
    EXPECT_FALSE(static_cast<TVisuPropItem*>(frame->PropertyList.Objects(captionRow))->SameValue);
    QString text;
    frame->grdPropertiesGetEditText(frame->grdProperties, 1, GridRow("Caption"), text);
    EXPECT_TRUE(text.isEmpty()) << "differing captions show no value";

    // This takes the row in the property list, without the grid's fixed rows that GridRow adds.
    frame->WritePropertyText(captionRow, QStringLiteral("Heater"));
    EXPECT_EQ(Label(first)->GetCaption(), QStringLiteral("Heater"));
    EXPECT_EQ(Label(second)->GetCaption(), QStringLiteral("Heater"));
    // Two controls were changed by one typed value, and each has its own entry.
    EXPECT_EQ(RecordUndos(), 2);
    EXPECT_TRUE(static_cast<TVisuPropItem*>(frame->PropertyList.Objects(captionRow))->SameValue);
    // The caption is replaced in its place, between Top and Hint; the other properties and their
    // order stay.
    EXPECT_EQ(Objects().FindByID(first)->Properties.CommaText(), QStringLiteral("Left=10,Top=10,Caption=Heater,Hint=x"));
    EXPECT_EQ(LastUsedPropertyValues().Values(QStringLiteral("Caption")), QStringLiteral("Heater"));

    // A cleared caption keeps its line with one blank.
    frame->WritePropertyText(captionRow, QString());
    // Comma text puts quotes around an entry that contains a blank, here the whole of "Caption= ".
    EXPECT_EQ(Objects().FindByID(second)->Properties.CommaText(), QStringLiteral("Left=10,Top=80,\"Caption= \""));

    // Letters in a number: said once per control, nothing changed.
    frame->WritePropertyText(RowOf("Left"), QStringLiteral("abc"));
    // Both controls are still selected, so the refusal is told twice; no earlier step of this test
    // opened a dialog.
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(frame->FindControl(first)->GetLeft(), 10);
    EXPECT_EQ(Objects().FindByID(first)->Properties.Values(QStringLiteral("Left")), QStringLiteral("10"));

    // "Left" moves the control at once.
    Select({first});
    frame->WritePropertyText(RowOf("Left"), QStringLiteral("77"));
    EXPECT_EQ(frame->FindControl(first)->GetLeft(), 77);
    EXPECT_EQ(Objects().FindByID(first)->Properties.Values(QStringLiteral("Left")), QStringLiteral("77"));
}

// The limit lies between the two values: 13 characters leave the hint alone and 14 set it to the
// full text.
TEST_F(PropertyGrid, LongValuesGetTheirHint)
{
    OpenDesigner();
    const std::int32_t shortHint = AddObject(11, QStringLiteral("Left=10,Top=10,Hint=1234567890123"));
    const std::int32_t longHint = AddObject(11, QStringLiteral("Left=10,Top=80,Hint=12345678901234"));
    for (std::int32_t id : {shortHint, longHint}) {
        Select({id});
        // A marker text, so that "nothing was set" can be told from "set to empty".
        frame->grdProperties->SetHintText(QStringLiteral("before"));
        const rtl::TRect cell = frame->grdProperties->CellRect(1, GridRow("Hint"));
        const int x = cell.Left + 5;
        const int y = cell.Top + 5;
        frame->grdPropertiesMouseMove(frame->grdProperties, NoKeys, x, y);
        if (id == shortHint) {
            EXPECT_EQ(frame->grdProperties->Hint(), QStringLiteral("before"));
            continue;
        }
        EXPECT_EQ(frame->grdProperties->Hint(), QStringLiteral("12345678901234"));
        ui::HintManager::CancelHint();
        // After a cancelled hint, a second move over the same cell has to bring it up with the
        // full value.
        frame->grdPropertiesMouseMove(frame->grdProperties, NoKeys, x, y);
        EXPECT_EQ(ui::HintManager::Shown().HintStr, QStringLiteral("12345678901234"));
        // The hint manager is shared by the whole program, so no hint is left open for the next
        // pass.
        ui::HintManager::CancelHint();
    }
}

// The pick handlers are called directly after the row and the list's item have been set, in the
// order a user's choice would have.
TEST_F(PropertyGrid, APickedValueReachesEverySelectedControlAndRecord)
{
    OpenDesigner();
    const std::int32_t a = AddObject(11, QStringLiteral("Left=10,Top=10"));
    const std::int32_t b = AddObject(11, QStringLiteral("Left=10,Top=60"));
    const std::int32_t c = AddObject(11, QStringLiteral("Left=10,Top=110"));
    Select({a, b, c});

    PickRow("FontColor");
    frame->cboColorProp->SetItemIndex(2);
    const auto colour = static_cast<std::int32_t>(frame->cboColorProp->ItemData(2));
    // The list is shown first, so that its being hidden afterwards says something about the
    // handler.
    frame->cboColorProp->show();
    frame->cboColorPropClick();
    for (std::int32_t id : {a, b, c}) {
        EXPECT_EQ(Label(id)->GetFontColor(), colour);
        // The record keeps the colour as a decimal number, not as its name.
        EXPECT_EQ(Objects().FindByID(id)->Properties.Values(QStringLiteral("FontColor")), QString::number(colour));
    }
    EXPECT_EQ(RecordUndos(), 3);
    EXPECT_EQ(LastUsedPropertyValues().Values(QStringLiteral("FontColor")), QString::number(colour));
    EXPECT_TRUE(static_cast<TVisuPropItem*>(frame->PropertyList.Objects(RowOf("FontColor")))->SameValue);
    EXPECT_FALSE(frame->cboColorProp->isVisible());

    PickRow("Transparent");
    frame->cboFalseTrue->show();
    // Item 1 is no and item 0 is yes. Trying both in turn makes the second pass a real change,
    // whatever the controls began with.
    for (int item : {1, 0}) {
        frame->cboFalseTrue->SetItemIndex(item);
        frame->cboFalseTrueClick();
        const QString expected = item == 1 ? QStringLiteral("false") : QStringLiteral("true");
        for (std::int32_t id : {a, b, c}) {
            EXPECT_EQ(Label(id)->IsTransparent(), item == 0);
            EXPECT_EQ(Objects().FindByID(id)->Properties.Values(QStringLiteral("Transparent")), expected);
        }
        EXPECT_TRUE(frame->cboFalseTrue->isVisible()) << "the yes/no list stays";
    }

    // The selection shrinks to two controls, and the row is picked again because the list was
    // rebuilt.
    Select({a, b});
    PickRow("FontName");
    const QString font = frame->cboFonts->ItemText(0);
    frame->cboFonts->SetItemIndex(0);
    frame->cboFontsClick();
    for (std::int32_t id : {a, b})
        EXPECT_EQ(Objects().FindByID(id)->Properties.Values(QStringLiteral("FontName")), font);

    // No switch type chosen: nothing is written, the list still goes.
    const std::int32_t knob = AddObject(10, QStringLiteral("Left=200,Top=10,SwitchType=3"));
    Select({knob});
    PickRow("SwitchType");
    // The journal already holds the earlier picks, so the count is compared with itself and not
    // with zero.
    const int undos = RecordUndos();
    frame->cboSwitchType->show();
    // An index of -1 means that no item is chosen.
    frame->cboSwitchType->SetItemIndex(-1);
    frame->cboSwitchTypeClick();
    EXPECT_EQ(dynamic_cast<TVisuSwitch*>(frame->FindControl(knob))->GetSwitchType(), 3);
    EXPECT_EQ(RecordUndos(), undos);
    EXPECT_FALSE(frame->cboSwitchType->isVisible());

    // Esc hides every list; another key leaves them.
    for (ui::TComboBox* list : frame->ListEditors())
        list->show();
    QChar other(QLatin1Char('a'));
    frame->grdPropertiesKeyPress(frame->grdProperties, other);
    EXPECT_TRUE(frame->cboAlign->isVisible());
    // 27 is the character code of Esc; the handler receives characters here, not virtual keys.
    QChar escape(27);
    frame->grdPropertiesKeyPress(frame->grdProperties, escape);
    for (ui::TComboBox* list : frame->ListEditors())
        EXPECT_FALSE(list->isVisible()) << list->objectName().toStdString();
}

TEST_F(PropertyGrid, TheColourAndSwitchListsDrawTheirItems)
{
    OpenDesigner();
    // Paints one item into an image of its own on grey, so pixels the item leaves out would show
    // up. The painter is ended before the image is saved and returned.
    const auto drawn = [](ui::TComboBox* list, int index, unsigned state, const char* name) {
        QImage image(120, 14, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        list->PaintItem(painter, QRect(0, 0, 120, 14), index, state);
        painter.end();
        SavePicture(image, name);
        return image;
    };
    // The indices are found by colour value, so the test does not rely on the order of the list.
    // With red in the lowest byte, 0x0000FF is red, not blue.
    int white = -1;
    int red = -1;
    for (int i = 0; i < frame->cboColorProp->ShownCount(); ++i) {
        if (static_cast<rtl::TColor>(frame->cboColorProp->ItemData(i)) == 0xFFFFFF)
            white = i;
        if (static_cast<rtl::TColor>(frame->cboColorProp->ItemData(i)) == 0x0000FF)
            red = i;
    }
    ASSERT_GE(white, 0);
    ASSERT_GE(red, 0);
    const QImage whiteItem = drawn(frame->cboColorProp, white, 0, "synoptic-colour-white");
    EXPECT_TRUE(NearColor(whiteItem, {2, 2}, Qt::black, 2)) << "a white swatch keeps a black outline";
    EXPECT_TRUE(NearColor(whiteItem, {8, 8}, Qt::white, 2));
    const QImage redSelected = drawn(frame->cboColorProp, red, ui::odSelected, "synoptic-colour-selected");
    // In a selected item the outline turns from black to white, while the swatch keeps its own
    // colour.
    EXPECT_TRUE(NearColor(redSelected, {2, 2}, Qt::white, 2));
    EXPECT_TRUE(NearColor(redSelected, {8, 8}, Qt::red, 2));
    // The text starts 18 pixels in: nothing but the highlight between swatch and text.
    for (int x = 15; x < 18; ++x)
        EXPECT_FALSE(NearColor(redSelected, {x, 7}, Qt::white, 40)) << x;

    const QImage knob = drawn(frame->cboSwitchType, 3, 0, "synoptic-switch-type-3");
    // The strip is 700 × 904 and a cell in it 140 × 113, which makes five columns and eight rows.
    // Switch type 3 therefore starts at 3 × 140 = 420 in the top row.
    const QImage* strip = GetResourceImage(QStringLiteral("VIS_SWITCHSTATES"), 700, 904);
    ASSERT_NE(strip, nullptr);
    QImage expected(14, 14, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    // The expected picture is scaled from the same cell to the same 14 × 14 pixels, so it should
    // match the drawn item nearly pixel for pixel.
    painter.drawImage(QRect(0, 0, 14, 14), *strip, QRect(420, 0, 140, 113));
    painter.end();
    int same = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            same += NearColor(knob, {x, y}, expected.pixelColor(x, y), 24) ? 1 : 0;
    // Small differences from scaling are allowed: 196 × 9 / 10 is 176 in whole numbers, so at
    // least 177 of the 196 pixels must agree.
    EXPECT_GT(same, 14 * 14 * 9 / 10);
}
