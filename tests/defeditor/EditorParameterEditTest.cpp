/*
 * Drives the parameter grid of the definition editor, for the most part by calling the window's
 * handlers directly. A case opens the window on group 60, opens a cell through the get-text
 * handler, which fills the pick list or the drop-down, sets what a user would choose, and commits
 * through the set-text handler into the parameter of the row. Both steps share the grid's one
 * in-place editor, so OpenOnGroup60 has to run first and a list has to be filled before an entry
 * is picked from it. The last cases run real drop-downs and menus on a visible window.
 */
#include "EditorWindowFixture.h"

#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/GroupSelectorInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "foundation/VersionText.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableUnits.h"
#include "localdb/VersionsList.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ModalResult.h"
#include "tests/support/EventPump.h"
#include "tests/support/RightClick.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr int colOptions = 7;
constexpr int colQuantityID = 25;
// The divider in the unit lists. It is an ordinary entry that can be picked, and picking it means
// no unit.
const QString Separator = QStringLiteral("------------------");

// Carries a plain number in the object slot of a pick, where some columns expect an entry number
// instead of an object. The result must never be dereferenced, and Number(0) is the same as no
// pick.
rtl::TObject* Number(std::intptr_t n)
{
    return reinterpret_cast<rtl::TObject*>(n);
}

class EditorParameterEdit : public EditorWindowFixture {
protected:
    // The first entry of the unit lists, in the user's language.
    static QString NoUnit() { return CoreText(98950); }

    // The parameter grid of group 60 (PN 5, 12, 13, 17 and 240, all versions), with the grid's
    // in-place editor made by opening the first PN cell.
    void OpenOnGroup60()
    {
        OpenWindow();
        model = window->FParsInfoList.get();
        grid = window->grdParameters;
        model->SetGroup(static_cast<TDefGroup*>(sysDB->Groups->FindByID(60)));
        model->SetCurrentVersion(0);
        window->FApplicationContext = true; // parameters are edited below an application
        ASSERT_GE(model->Count(), 2);
        row = model->GetRow(0);
        // The in-place editor is made for the current cell, so row and column are set before
        // ShowEditor.
        grid->SetRow(grid->FixedRows());
        grid->SetCol(grid->IndexOfVisibleColumnId(TParsInfoList::colPN));
        // The window is not shown: the editor is made without the grid's focus.
        const ui::TGridOptions options = grid->Options();
        ui::TGridOptions always = options;
        grid->SetOptions(always.Include(ui::goAlwaysShowEditor));
        grid->ShowEditor();
        editor = grid->GetInplaceEditor();
        ASSERT_NE(editor, nullptr);
        // Hiding keeps the editor object, which the handlers go on filling for the rest of the
        // case. The saved options are put back so that the grid does not keep an editor open by
        // itself.
        grid->HideEditor();
        grid->SetOptions(options);
    }
    // Reads through row, which OpenOnGroup60 sets to the first data row. It gives a reference, so
    // a case can set up the parameter's fields directly and see what a commit changed.
    TDefParameter& P() { return row->Parameter(); }
    // A column the grid does not have is replaced by a bare one that carries just its ID, which is
    // enough for handlers that go by the ID. The columns vector owns these until the case ends,
    // and their addresses stay valid when the vector grows.
    TVuskColumn* Column(int id)
    {
        if (TVuskColumn* column = grid->FindColumnById(id))
            return column;
        columns.emplace_back(std::make_unique<TVuskColumn>(nullptr));
        columns.back()->ColumnID = id;
        return columns.back().get();
    }
    // Opens the cell as the grid does; the edit text the handler gives.
    QString Open(int columnID)
    {
        // Preset so that a handler that leaves the text alone gives back "shown".
        QString value = QStringLiteral("shown");
        window->grdParametersGetBoundEditText(grid, Column(columnID), row, value);
        return value;
    }
    void Commit(int columnID, const QString& text, rtl::TObject* picked = nullptr)
    {
        // Set on every commit, also to null, so that a pick from an earlier commit cannot reach
        // this one.
        editor->PickedObject = picked;
        window->grdParametersSetBoundEditText(grid, Column(columnID), row, text);
    }
    // Picks the entry with this text from the list the cell just filled.
    void CommitPick(int columnID, const QString& text)
    {
        const rtl::TStringList& items = editor->PickList->Items();
        const int index = items.IndexOf(text);
        // A text that is not in the list gives -1 and has to stop here, before Objects is asked
        // for that index.
        ASSERT_GE(index, 0) << text.toStdString();
        Commit(columnID, text, items.Objects(index));
    }
    QString PickTexts() const { return editor->PickList->Items().Items().join(QLatin1Char('|')); }
    TDefUnit* Unit(int id) { return static_cast<TDefUnit*>(sysDB->Units->FindByID(id)); }
    // The ItemData codes of the ticked entries in list order, joined by commas: with 255 and 7
    // ticked it gives "255,7".
    QString Options() const
    {
        QStringList ticked;
        for (int i = 0; i < window->lstOptions->ShownCount(); ++i)
            if (window->lstOptions->Checked(i))
                ticked << QString::number(window->lstOptions->ItemData(i));
        return ticked.join(QLatin1Char(','));
    }
    // The click handler takes no argument and has to find the changed entry and its new state in
    // the list itself, so the tick and the item index are both set before it is called.
    void Tick(int position, bool value)
    {
        window->lstOptions->SetChecked(position, value);
        window->lstOptions->SetItemIndex(position);
        window->lstOptionsClickCheck();
    }

    TParsInfoList* model = nullptr;
    TVuskDrawGrid* grid = nullptr;
    TParRow* row = nullptr;
    TVuskGridInplaceEdit* editor = nullptr;
    std::vector<std::unique_ptr<TVuskColumn>> columns;
};

} // namespace

TEST_F(EditorParameterEdit, TheUnitListsPutTheParametersQuantityFirst)
{
    OpenOnGroup60();
    // The expected lists for one system unit. An empty current means that no entry is selected,
    // and an empty viewUnits that the view list has no entries.
    struct Case {
        int unitID;
        QString units;
        QString current;
        QString viewUnits;
    };
    // bar, kPa and psi are pressures, %, cm, l, m/s and °C quantities with one unit each.
    const Case cases[] = {
        {0, NoUnit() + "|%|bar|cm|kPa|l|m/s|psi|°C", NoUnit(), ""},
        {8, NoUnit() + "|" + Separator + "|bar|cm|kPa|l|m/s|psi|°C", "", NoUnit() + "|%"},
        {1, NoUnit() + "|psi|kPa|bar|" + Separator + "|%|cm|l|m/s|°C", "bar", NoUnit() + "|bar|kPa|psi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitID);
        // The view unit is cleared in each pass so that the lists follow from the system unit
        // alone. With bar, its three pressures stand above the divider and the rest below. Unit 8
        // is %, alone in its quantity: nothing stands above the divider, % is not listed and no
        // entry is current, while the view list does offer it.
        P().SetSystemUnit(Unit(c.unitID));
        P().SetViewUnit(nullptr);
        Open(TParsInfoList::colUnit);
        EXPECT_EQ(PickTexts(), c.units) << PickTexts().toStdString();
        const int current = editor->PickList->GetItemIndex();
        EXPECT_EQ(current >= 0 ? editor->PickList->Items().Strings(current) : QString(), c.current);
        Open(TParsInfoList::colViewUnit);
        EXPECT_EQ(PickTexts(), c.viewUnits) << PickTexts().toStdString();
    }

    // Without units there is nothing to offer, not even "none".
    P().SetSystemUnit(nullptr);
    // The parameter lets go of its unit first, so that it holds no pointer into the emptied table.
    sysDB->Units->Clear();
    Open(TParsInfoList::colUnit);
    EXPECT_EQ(PickTexts(), QString());
}

TEST_F(EditorParameterEdit, UnitCommitsKeepSystemAndViewUnitTogether)
{
    OpenOnGroup60();
    // Picking the "none" entry and picking the divider have the same effect: system unit and view
    // unit are both cleared.
    for (const QString& entry : {NoUnit(), Separator}) {
        P().SetSystemUnit(Unit(1));
        // Pointer and id are separate fields, and both start from a real unit here, so that the
        // nulls and zeros below show the commit clearing each of them.
        P().SystemUnitID = 1;
        P().SetViewUnit(Unit(2));
        P().ViewUnitID = 2;
        Open(TParsInfoList::colUnit);
        CommitPick(TParsInfoList::colUnit, entry);
        EXPECT_EQ(P().SystemUnit, nullptr);
        EXPECT_EQ(P().SystemUnitID, 0);
        EXPECT_EQ(P().ViewUnit, nullptr);
        EXPECT_EQ(P().ViewUnitID, 0);
    }

    // Picking the same unit again still drops a view unit of its own.
    P().SetSystemUnit(Unit(1));
    P().SystemUnitID = 1;
    P().SetViewUnit(Unit(2));
    P().ViewUnitID = 2;
    Open(TParsInfoList::colUnit);
    CommitPick(TParsInfoList::colUnit, QStringLiteral("bar"));
    // The system unit is the same as before the pick, but the view unit 2 is gone: a commit in the
    // unit column always starts the view unit afresh.
    EXPECT_EQ(P().SystemUnitID, 1);
    EXPECT_EQ(P().ViewUnitID, 0);
    EXPECT_EQ(P().ViewUnit, nullptr);

    // "None" as view unit is the quantity's own view unit, not no unit.
    Open(TParsInfoList::colViewUnit);
    CommitPick(TParsInfoList::colViewUnit, NoUnit());
    ASSERT_NE(P().GetViewUnit(), nullptr);
    EXPECT_EQ(P().ViewUnitID, P().GetViewUnit()->ID);
    EXPECT_NE(P().ViewUnitID, 0);
}

TEST_F(EditorParameterEdit, TheMaskBoxesAlwaysStandForOneRange)
{
    OpenOnGroup60();
    struct Case {
        std::uint16_t mask;
        std::uint16_t shown;
        int kind;
        std::uint16_t greyed;
    };
    // The boxes show the range from the lowest to the highest set bit. 0x0F0F has its ends at bits
    // 0 and 11, so it is shown as 0x0FFF, with bits 1 to 10 greyed, which is 0x07FE. The kind is 0
    // for no mask, 1 for the low byte, 2 for the high byte and 3 for any other range; the single
    // bit 0x0010 has nothing between its ends to grey.
    const Case cases[] = {
        {0x0F0F, 0x0FFF, 3, 0x07FE}, {0x00FF, 0x00FF, 1, 0x007E}, {0xFF00, 0xFF00, 2, 0x7E00},
        {0x0000, 0x0000, 0, 0x0000}, {0x0010, 0x0010, 3, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        window->SetMaskBits(c.mask);
        EXPECT_EQ(window->MaskOfBoxes(), c.shown);
        EXPECT_EQ(window->cboSelMask->currentIndex(), c.kind);
        // Boxes strictly inside the range are partially checked and locked. The two ends and the
        // boxes outside stay enabled, so the range can be changed from there.
        for (int bit = 0; bit < 16; ++bit) {
            const bool greyed = (c.greyed >> bit) & 1;
            EXPECT_EQ(window->FMaskBitBoxes[bit]->checkState() == Qt::PartiallyChecked, greyed) << bit;
            EXPECT_EQ(window->FMaskBitBoxes[bit]->isEnabled(), !greyed) << bit;
        }
        // The counter has to return to zero, or the window would go on taking the user's ticks for
        // its own.
        EXPECT_EQ(window->FMaskUpdating, 0);
    }

    // The cell offers the mask panel with the kind of its mask.
    P().Mask = 0x0001;
    Open(TParsInfoList::colMask);
    EXPECT_EQ(editor->CustomDropDown, window->panSelMask);
    EXPECT_EQ(window->cboSelMask->currentIndex(), 3);

    // The user's ticks close the range; unticking its top leaves the bottom bit.
    window->SetMaskBits(0);
    window->FMaskBitBoxes[2]->setChecked(true);
    window->FMaskBitBoxes[6]->setChecked(true);
    // Ticks at bits 2 and 6 stand for bits 2 to 6, which is 0x7C.
    EXPECT_EQ(window->MaskOfBoxes(), 0x007C);
    EXPECT_EQ(window->FMaskBitBoxes[4]->checkState(), Qt::PartiallyChecked);
    window->FMaskBitBoxes[6]->setChecked(false);
    EXPECT_EQ(window->MaskOfBoxes(), 0x0004);

    // A box ticked while the window fills them is left to the window.
    window->SetMaskBits(0);
    // The counter is raised and lowered in pairs around the window's own changes; above zero, a
    // tick does not close the range.
    ++window->FMaskUpdating;
    window->FMaskBitBoxes[1]->setChecked(true);
    window->FMaskBitBoxes[9]->setChecked(true);
    --window->FMaskUpdating;
    // Box 5 lies between 1 and 9 and would be greyed if the range had been closed.
    EXPECT_EQ(window->FMaskBitBoxes[5]->checkState(), Qt::Unchecked);

    // "None" clears every box; all sixteen ticked are stored as no mask.
    window->SetMaskBits(0xFFFF);
    window->cboSelMask->setCurrentIndex(0);
    window->cboSelMaskClick();
    EXPECT_EQ(window->MaskOfBoxes(), 0);
    window->SetMaskBits(0xFFFF);
    // A different mask is stored first, so that the 0 can come from the commit alone. The commit
    // gets its value from the boxes; the text it is given is empty.
    P().Mask = 0x00FF;
    Commit(TParsInfoList::colMask, QString());
    EXPECT_EQ(P().Mask, 0);
}

TEST_F(EditorParameterEdit, NumberCellsKeepTheirValueForTextThatDoesNotFit)
{
    OpenOnGroup60();
    P().PN = 5;
    // The cases build on each other. The first stores 300, the next three must leave it there, and
    // the last shows that blanks around a number are accepted and that 65535, the largest 16-bit
    // value, still fits.
    struct Case {
        const char* text;
        std::uint16_t pn;
    };
    // 70000 cut to 16 bits would be PN 4464, another parameter's number.
    for (const Case& c : {Case{"300", 300}, Case{"70000", 300}, Case{"-1", 300}, Case{"abc", 300},
                          Case{" 65535 ", 65535}}) {
        Commit(TParsInfoList::colPN, QString::fromLatin1(c.text));
        EXPECT_EQ(P().PN, c.pn) << c.text;
    }
    EXPECT_EQ(Open(TParsInfoList::colPN), QStringLiteral("65535"));

    P().ParID = 7;
    // ParID is unsigned, so a negative number does not fit and the 7 stays. A factor typed as 0 is
    // not stored either: the factor reads 1.0 afterwards.
    Commit(TParsInfoList::colParID, QStringLiteral("-3"));
    EXPECT_EQ(P().ParID, 7u);
    Commit(TParsInfoList::colFactor, QStringLiteral("0"));
    EXPECT_EQ(P().Factor, 1.0);

    // Two parameters on one PN are marked at once.
    TParRow* other = model->GetRow(1);
    // Marks holds several bits, so just the overlap bit is tested. It is checked as clear before
    // the commit and then on the other row, not the edited one, because a commit has to bring the
    // marks of the rest of the grid up to date as well.
    ASSERT_EQ(other->Marks & TParRow::OverlapMark, 0);
    P().Typedef = 0;
    other->Parameter().Mask = 0;
    Commit(TParsInfoList::colPN, QString::number(other->Parameter().PN));
    EXPECT_NE(other->Marks & TParRow::OverlapMark, 0);
}

TEST_F(EditorParameterEdit, TheTypeListCarriesEachCodeAndTheCommitFitsTheLimits)
{
    OpenOnGroup60();
    Open(TParsInfoList::colTypedef);
    const rtl::TStringList& items = editor->PickList->Items();
    ASSERT_EQ(items.Count(), 46);
    EXPECT_EQ(items.Strings(0), QStringLiteral("unsigned short (PT_UShort_T)"));
    EXPECT_EQ(items.Strings(39), QStringLiteral("*Link In ushort (PT_PNLink_T)"));
    // The object slot of a type entry holds its type code as a number, not a pointer. The commit
    // takes the code from there, so each text has to stay with its own code.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(items.Objects(16)), 0x0511);
    EXPECT_EQ(items.Strings(45), QStringLiteral("*Kleur (PT_Color16_T)"));

    // Between plain numbers the limits stay as they were.
    P().Typedef = 0x0000;
    P().Min = 10;
    P().Max = 200;
    P().Factor = 1.0;
    // Entry 2 carries code 0x0002. Limits of 10 and 200 that differ from any default show that the
    // commit did not reset them.
    CommitPick(TParsInfoList::colTypedef, items.Strings(2));
    EXPECT_EQ(P().Typedef, 0x0002);
    EXPECT_EQ(P().Min, 10);
    EXPECT_EQ(P().Max, 200);

    // A temperature takes hundredths of a degree and the temperature units.
    CommitPick(TParsInfoList::colTypedef, items.Strings(16));
    EXPECT_EQ(P().Typedef, 0x0511);
    // With a factor of 0.01 a raw value of 2150 stands for 21.5 degrees. The unit is set as id and
    // as pointer, and the two have to name the same unit.
    EXPECT_EQ(P().Factor, 0.01);
    EXPECT_EQ(P().SystemUnitID, 6);
    EXPECT_EQ(P().SystemUnit, sysDB->SystemTemperatureUnit);
}

TEST_F(EditorParameterEdit, ListCellsOfClassAndRightsTakeThePickedEntry)
{
    OpenOnGroup60();
    Open(TParsInfoList::colClass);
    EXPECT_EQ(editor->PickList->Items().Count(), 11);
    // The commit goes by the entry number in the pick and not by the text, which is empty. Entry 2
    // stands for class 0x10. Number 42 is past the eleven entries and gives class 0x00 instead of
    // leaving the old class.
    Commit(TParsInfoList::colClass, {}, Number(2));
    EXPECT_EQ(P().Class, 0x10);
    Commit(TParsInfoList::colClass, {}, Number(42));
    EXPECT_EQ(P().Class, 0x00);

    struct Case {
        int column;
        std::uint16_t before;
        std::intptr_t entry;
        std::uint16_t after;
    };
    // Read levels in the low byte, write levels in the high one.
    const Case cases[] = {
        {TParsInfoList::colReadRight, 20 << 8 | 10, 3, 40 << 8 | 40},
        {TParsInfoList::colWriteRight, 50 << 8 | 30, 0, 10 << 8 | 10},
        {TParsInfoList::colReadRight, 50 << 8 | 10, 9, 50 << 8 | 10},
    };
    for (const Case& c : cases) {
        P().UserPrivilege = c.before;
        Open(c.column);
        EXPECT_EQ(editor->PickList->Items().Count(), 5);
        Commit(c.column, {}, Number(c.entry));
        EXPECT_EQ(P().UserPrivilege, c.after) << c.column;
    }
}

TEST_F(EditorParameterEdit, OptionsShowTheirBitsAndKeepOnlyTheListedOnes)
{
    OpenOnGroup60();
    // 0xA has bits 1 and 3 set, so the entries at positions 1 and 3 are ticked.
    P().Options = 0xA;
    Open(colOptions);
    EXPECT_EQ(editor->CustomDropDown, window->lstOptions);
    ASSERT_EQ(window->lstOptions->ShownCount(), 4);
    EXPECT_EQ(window->lstOptions->ItemText(1), QStringLiteral("Analog line"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window->lstOptions->Checked(i), i == 1 || i == 3) << i;

    // Bit 4 of 0x1F has no entry in the list. The commit builds the value from the four ticks, so
    // opening and committing without a change leaves 0x0F.
    P().Options = 0x1F;
    Open(colOptions);
    Commit(colOptions, {});
    EXPECT_EQ(P().Options, 0x0Fu);
}

TEST_F(EditorParameterEdit, VersionListsEndBeforeTheNextVersionOrStayOpen)
{
    OpenOnGroup60();
    TDefGroup* group = model->Group;
    // The version is in the high 16 bits, so v100 is 100 << 16, and v102 - 1 is 0x65FFFF, the last
    // build of version 101.
    constexpr std::uint32_t v100 = 0x640000, v101 = 0x650000, v102 = 0x660000;
    // The versions the group came with are removed, so that the lists hold just the ones added
    // here.
    while (group->Versions.Count() > 0)
        group->Versions.Delete(0);
    group->Versions.AddVersion(v100);
    P().VersionBegin = v100;
    Open(TParsInfoList::colVersionStart);
    EXPECT_EQ(PickTexts(), FormatVersionText(v100));
    Open(TParsInfoList::colVersionEnd);
    EXPECT_EQ(PickTexts(), FormatVersionText(0xFFFFFFFFu));

    group->Versions.AddVersion(v101);
    group->Versions.AddVersion(v102);
    P().VersionBegin = v101;
    Open(TParsInfoList::colVersionStart);
    // Any of the three versions can be the start. The end list depends on the start: from v101 it
    // offers the value before v102 and the open end, but not the value before v101, which would
    // lie before the start.
    EXPECT_EQ(editor->PickList->Items().Count(), 3);
    Open(TParsInfoList::colVersionEnd);
    EXPECT_EQ(PickTexts(), FormatVersionText(v102 - 1) + "|" + FormatVersionText(0xFFFFFFFFu));

    P().VersionEnd = v102 - 1;
    CommitPick(TParsInfoList::colVersionEnd, FormatVersionText(0xFFFFFFFFu));
    EXPECT_EQ(P().VersionEnd, 0xFFFFFFFFu);
    // Number(0) is a null pick and leaves the start version as it was.
    Commit(TParsInfoList::colVersionStart, {}, Number(0));
    EXPECT_EQ(P().VersionBegin, v101);
}

TEST_F(EditorParameterEdit, TextCellsGiveTheirEditTextAndOnlyLimitsTakeTheLocaleSeparator)
{
    OpenOnGroup60();
    for (int id : std::initializer_list<int>{TParsInfoList::colFactor, TParsInfoList::colMin, TParsInfoList::colMax}) {
        // Opening the PN cell turns the flag off first, so that each limit cell has to turn it on
        // itself. The second loop does the reverse by opening the factor cell before each cell
        // that must turn it off.
        Open(TParsInfoList::colPN);
        Open(id);
        EXPECT_TRUE(editor->UseLocaleDecimalSeparator) << id;
    }
    for (int id : std::initializer_list<int>{TParsInfoList::colPN, TParsInfoList::colIncrement,
                                            TParsInfoList::colInternalName, colQuantityID}) {
        Open(TParsInfoList::colFactor);
        // Starts empty, so that a text equal to the cell's own must have come from the handler.
        QString text;
        window->grdParametersGetBoundEditText(grid, Column(id), row, text);
        EXPECT_FALSE(editor->UseLocaleDecimalSeparator) << id;
        QString cell;
        model->GetCellText(id, *row, cell, true);
        if (id != TParsInfoList::colPN)
            EXPECT_EQ(text, cell) << id;
    }
    EXPECT_EQ(editor->CustomDropDown, nullptr);
}

TEST_F(EditorParameterEdit, ListCellsOpenTheEditorOfTheirClass)
{
    OpenOnGroup60();
    // Classes without a list of their own change nothing.
    for (std::uint16_t typedefCode : {0x1400, 0x0E02, 0x0000, 0x0300}) {
        P().Typedef = typedefCode;
        // List and drop-down get known values first, so that finding them unchanged shows that
        // opening the cell touched neither.
        editor->PickList->Items().Clear();
        editor->PickList->Items().Add(QStringLiteral("untouched"));
        editor->CustomDropDown = nullptr;
        Open(TParsInfoList::colList);
        EXPECT_EQ(PickTexts(), QStringLiteral("untouched")) << typedefCode;
        EXPECT_EQ(editor->CustomDropDown, nullptr) << typedefCode;
    }

    // A measured value lists every code after the all entry; the all entry taken keeps the rest out.
    P().Typedef = 0x0010;
    P().EnumSelection = {255};
    Open(TParsInfoList::colList);
    ASSERT_EQ(editor->CustomDropDown, window->lstOptions);
    ASSERT_GT(window->lstOptions->ShownCount(), 2);
    EXPECT_EQ(Options(), QStringLiteral("255"));
    // Ticked without the click handler, so 255, the all entry, and a single code are ticked side
    // by side. The commit has to settle this by itself and stores 255 alone.
    window->lstOptions->SetChecked(2, true);
    Commit(TParsInfoList::colList, {});
    EXPECT_EQ(P().EnumSelection, std::vector<std::uint16_t>{255});
    Open(TParsInfoList::colList);
    // After reopening, the all entry is the one tick, so clearing it leaves nothing ticked and an
    // empty selection is stored.
    window->lstOptions->SetChecked(0, false);
    Commit(TParsInfoList::colList, {});
    EXPECT_TRUE(P().EnumSelection.empty());

    // A local reference keeps only the groups that exist.
    P().Typedef = 0x0D02;
    P().RefGroupIDs = {60, 999999};
    Open(TParsInfoList::colList);
    EXPECT_EQ(editor->CustomDropDown, window->grdGroupsSelector);
    Commit(TParsInfoList::colList, {});
    EXPECT_EQ(P().RefGroupIDs, std::vector<std::uint32_t>{60});
}

TEST_F(EditorParameterEdit, TheEnumerationPickerOffersTheListsOfItsKindAndTakesTheChosenItems)
{
    OpenOnGroup60();
    auto* modes = static_cast<TEnumRecord*>(sysDB->Enums->FindByID(2)); // items 0, 1, 2
    auto* bits = static_cast<TEnumRecord*>(sysDB->Enums->FindByID(3));
    // The kind is changed before FillEnumList, so that the window's lists are filled with
    // enumeration 3 already binary.
    bits->SetKind(2);
    window->FillEnumList();
    P().Typedef = 0x0200;
    P().FK_EnumID = 2;
    // Unsorted and with a duplicate: it ticks rows 0 and 2. A later commit gives the items in row
    // order, each once.
    P().EnumSelection = {2, 0, 2};
    Open(TParsInfoList::colList);
    EXPECT_EQ(editor->CustomDropDown, window->panEnumItems);
    EXPECT_EQ(editor->DropDownFocusControl, window->grdParEnumItems);
    TEnumItemsInfoList& picker = *window->FParEnumItemsInfoList;
    EXPECT_EQ(picker.Enum, modes);
    // The chooser is filled for the parameter's kind, so the binary enumeration must be missing,
    // which IndexOfObject reports as -1.
    EXPECT_EQ(window->cboEnumItems->Items().IndexOfObject(bits), -1);
    ASSERT_EQ(picker.Count(), 3);
    EXPECT_FALSE(picker.AllSelected);
    EXPECT_EQ(picker.ItemRow(0)->Selected, true);
    EXPECT_EQ(picker.ItemRow(1)->Selected, false);
    EXPECT_EQ(picker.ItemRow(2)->Selected, true);
    EXPECT_EQ(picker.UsageCount, 4); // three stored, and this one
    EXPECT_EQ(window->labEnumCount->text(), CoreText(2958).replace(QStringLiteral("%s"), QStringLiteral("4")));

    picker.ItemRow(2)->Selected = false;
    picker.ItemRow(1)->Selected = true;
    Commit(TParsInfoList::colList, {});
    EXPECT_EQ(P().EnumSelection, (std::vector<std::uint16_t>{0, 1}));
    EXPECT_TRUE(row->ListText.startsWith(QStringLiteral("2 "))) << row->ListText.toStdString();

    // Without a selection every item is offered.
    P().EnumSelection.clear();
    Open(TParsInfoList::colList);
    EXPECT_TRUE(picker.AllSelected);
    for (int i = 0; i < picker.Count(); ++i)
        EXPECT_TRUE(picker.ItemRow(i)->Selected);
    // A selection of all items is stored as an empty one. Opening and committing without a change
    // therefore does not turn "all" into a fixed list of the present items.
    Commit(TParsInfoList::colList, {});
    EXPECT_TRUE(P().EnumSelection.empty());

    // A binary parameter is offered the binary lists only.
    P().Typedef = 0x0600;
    P().FK_EnumID = 3;
    Open(TParsInfoList::colList);
    EXPECT_EQ(window->cboEnumItems->Items().Count(), 1);
    EXPECT_EQ(picker.Enum, bits);

    // A list made from the chooser of a parameter without one has the parameter's kind, whatever
    // the chooser showed before.
    for (const auto& [typedefWord, kind] : {std::pair{0x0200, 1}, std::pair{0x0600, 2}, std::pair{0x0800, 1}}) {
        P().Typedef = static_cast<std::uint16_t>(typedefWord);
        // Without an enumeration the kind can come from the parameter's type alone. Each pass
        // needs the kind opposite to the one shown before it: binary was open last, then the
        // passes ask for 1, 2 and 1.
        P().FK_EnumID = 0;
        Open(TParsInfoList::colList);
        window->mnuNewEnumClick();
        ASSERT_NE(picker.Enum, nullptr);
        EXPECT_EQ(picker.Enum->Kind, kind) << std::hex << typedefWord;
    }
}

TEST_F(EditorParameterEdit, UsageCountsAreCountedAgainWhileTheyAreZero)
{
    OpenOnGroup60();
    TEnumRecord* fresh = sysDB->Enums->CreateEnum();
    window->ShowParEnumList(fresh);
    EXPECT_EQ(window->labEnumCount->text(), CoreText(2958).replace(QStringLiteral("%s"), QStringLiteral("0")));
    // The id is set without telling the window. A stored count of 0 is not relied on, so showing
    // the enumeration again counts its uses anew and finds this parameter.
    P().FK_EnumID = fresh->ID;
    window->ShowParEnumList(fresh);
    EXPECT_EQ(window->labEnumCount->text(), CoreText(2958).replace(QStringLiteral("%s"), QStringLiteral("1")));

    // The enumeration page shows what the list selects; a kind the type box lacks shows none.
    auto& items = window->lstEnums->Items();
    // The entry is selected before the handler is called, because the handler takes the
    // enumeration from the selected entry.
    window->lstEnums->SetItemIndex(items.IndexOfObject(sysDB->Enums->FindByID(2)));
    window->lstEnumsClick();
    EXPECT_EQ(window->labEnumID->text(), QStringLiteral("2"));
    EXPECT_EQ(window->txtEnumName->text(), QStringLiteral("PE_MODE_T"));
    EXPECT_EQ(window->cboEnumType->currentIndex(), 0);
    // The type box makes the shown list binary, and its items are shown as bits at once.
    window->cboEnumType->setCurrentIndex(1);
    window->cboEnumTypeClick();
    EXPECT_EQ(static_cast<TEnumRecord*>(sysDB->Enums->FindByID(2))->Kind, 2);
    EXPECT_EQ(window->FEnumItemsInfoList->Kind, 2);
    static_cast<TEnumRecord*>(sysDB->Enums->FindByID(2))->Kind = 7;
    window->FEnumItemsInfoList->UsageCount = 0;
    window->lstEnumsClick();
    EXPECT_EQ(window->cboEnumType->currentIndex(), -1);

    window->cmdNewEnumClick();
    // The new enumeration has no name yet, so it cannot be found by its text. The command selects
    // its entry, and the index leads to the record.
    const int selected = window->lstEnums->GetItemIndex();
    ASSERT_GE(selected, 0);
    EXPECT_EQ(items.Strings(selected), QString());
    EXPECT_EQ(window->FEnumItemsInfoList->Enum, items.Objects(selected));
    const auto* made = static_cast<const TEnumRecord*>(items.Objects(selected));
    EXPECT_GT(made->ID, 11) << "a new number after the lists there are";
    EXPECT_EQ(window->labEnumID->text(), QString::number(made->ID));
    EXPECT_GE(window->labEnumID->width(), window->labEnumID->sizeHint().width()) << "the whole number shows";
}

TEST_F(EditorParameterEdit, TheAllEntriesFollowTheirGroups)
{
    OpenOnGroup60();
    auto* list = window->lstOptions;
    list->ClearItems();
    // Two groups share one list: 255 is the all entry of 3 and 7, and 1255 that of 1003 and 1007.
    // Positions count from 0, so position 3 is 1255 and position 5 is 1007.
    for (int id : {255, 3, 7, 1255, 1003, 1007})
        list->AddItem(QString::number(id), id);
    Tick(0, true);
    EXPECT_EQ(Options(), QStringLiteral("255,3,7"));
    // Clearing one member takes its all entry along: 3 and 255 go, 7 stays. Ticking the last
    // missing member again brings 255 back.
    Tick(1, false);
    EXPECT_EQ(Options(), QStringLiteral("7"));
    Tick(1, true);
    EXPECT_EQ(Options(), QStringLiteral("255,3,7"));

    // The second group follows the same rules, and whatever is ticked or cleared in it leaves 255,
    // 3 and 7 as they are.
    Tick(3, true);
    EXPECT_EQ(Options(), QStringLiteral("255,3,7,1255,1003,1007"));
    Tick(5, false);
    EXPECT_EQ(Options(), QStringLiteral("255,3,7,1003"));
    Tick(5, true);
    EXPECT_EQ(Options(), QStringLiteral("255,3,7,1255,1003,1007"));
}

TEST_F(EditorParameterEdit, TheDropDownsOpenUnderTheirCells)
{
    OpenOnGroup60();
    window->show();
    window->window()->show();
    grid->show();
    P().Mask = 0x0F0F;
    P().Options = 0x5;
    // A null control stands for lstOptions, because a member pointer of this type fits just
    // members declared as QWidget*.
    struct Case {
        int column;
        std::uint16_t typedefCode;
        QWidget* TfrmAppSetup::*control;
        const char* picture;
    };
    const Case cases[] = {
        {TParsInfoList::colMask, 0x0000, &TfrmAppSetup::panSelMask, "parameter-mask-panel"},
        {TParsInfoList::colList, 0x0200, &TfrmAppSetup::panEnumItems, "parameter-enum-picker"},
        {colOptions, 0x0000, nullptr, "parameter-options-list"},
    };
    P().FK_EnumID = 2;
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    const ui::TGridOptions options = grid->Options();
    ui::TGridOptions always = options;
    grid->SetOptions(always.Include(ui::goAlwaysShowEditor));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        P().Typedef = c.typedefCode;
        QWidget* control = c.control ? window->*c.control : window->lstOptions;
        QImage picture;
        bool hosted = false;
        // The drop-down runs its own loop: the picture is taken inside it, then it is cancelled.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The timer also fires before the drop-down is up and after it has closed. Those ticks
            // must do nothing, or the picture would be of something else.
            if (!editor->DropDownHostOpen() || !control->isVisible())
                return;
            // An open drop-down holds the control in a window of its own, so the control's window
            // is then not the main one. This has to be read before the result ends the drop-down.
            hosted = control->window() != window->window();
            picture = control->window()->grab().toImage();
            editor->SetDropDownResult(2);
        });
        watch.start(20);
        grid->SetRow(grid->FixedRows());
        grid->SetCol(grid->IndexOfVisibleColumnId(c.column));
        grid->ShowEditor();
        // Waits for the picture and for the closed drop-down. The limit of 15 seconds makes a
        // failed check out of a drop-down that never opens.
        EXPECT_TRUE(PumpUntil([&] { return !picture.isNull() && !editor->DropDownHostOpen(); }, 15000));
        watch.stop();
        grid->HideEditor();
        EXPECT_TRUE(hosted);
        EXPECT_GE(picture.width(), control->width());
        picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/%1.png").arg(QLatin1String(c.picture)));
    }
    grid->SetOptions(options);
    // The mask panel showed the greyed range of its mask.
    EXPECT_EQ(window->MaskOfBoxes(), 0x0FFF);
}

// The groups of a local reference are edited in the selector that drops down from its list cell.
TEST_F(EditorParameterEdit, TheGroupsSelectorGivesBackWhatWasTypedAndNothingOfACancelledEdit)
{
    OpenOnGroup60();
    window->show();
    window->window()->show();
    grid->show();
    std::uint32_t other = 0;
    // Any group but 60 will do. The loop ends at the first one found, and 0 means that there is
    // none.
    for (int i = 0; i < sysDB->Groups->Count() && other == 0; ++i)
        if (const auto* group = static_cast<const TDefGroup*>(sysDB->Groups->Get(i)); group->ID != 60)
            other = static_cast<std::uint32_t>(group->ID);
    ASSERT_NE(other, 0u);
    TParRow* second = model->GetRow(1);
    P().Typedef = 0x0D02;
    P().RefGroupIDs = {60};
    second->Parameter().Typedef = 0x0D02;
    second->Parameter().RefGroupIDs = {other};
    TVuskDrawGrid* selector = window->grdGroupsSelector;
    const ui::TGridOptions options = grid->Options();
    ui::TGridOptions always = options;
    grid->SetOptions(always.Include(ui::goAlwaysShowEditor));
    // Opens the list cell of a row; inside the drop-down the first selector row's id is typed over
    // (no Enter), then the drop-down is ended with the result.
    auto dropDown = [&](int dataRow, const QString& id, int result) {
        bool ended = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (ended || !editor->DropDownHostOpen() || !selector->isVisible())
                return;
            // Set before any key is sent, so that a further tick cannot serve the same drop-down
            // twice.
            ended = true;
            if (!id.isEmpty()) {
                selector->setFocus();
                selector->SetRow(selector->FixedRows());
                selector->SetCol(selector->IndexOfVisibleColumnId(2));
                selector->ShowEditor();
                // The selector has an in-place editor of its own. It is not the fixture's editor,
                // which belongs to the parameter grid and hosts the selector as its drop-down.
                TVuskGridInplaceEdit* cell = selector->GetInplaceEditor();
                cell->setFocus();
                // With the old id selected, the first digit replaces it instead of being added to
                // it.
                cell->selectAll();
                for (const QChar digit : id) {
                    // The key code is counted up from Qt::Key_0, so the id may hold digits only.
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
                    QCoreApplication::sendEvent(cell, &press);
                }
            }
            // The cell is still being edited at this point. With mrOk the typed id has to be taken
            // over from the open editor, and with mrCancel it has to be dropped.
            editor->SetDropDownResult(result);
        });
        watch.start(20);
        grid->SetRow(grid->FixedRows() + dataRow);
        grid->SetCol(grid->IndexOfVisibleColumnId(TParsInfoList::colList));
        grid->ShowEditor();
        EXPECT_TRUE(PumpUntil([&] { return ended && !editor->DropDownHostOpen(); }, 15000));
        watch.stop();
        grid->HideEditor();
        grid->CheckBrowseMode();
    };

    // The typed id replaces 60 in the first selector row, so the parameter refers to the other
    // group alone.
    dropDown(0, QString::number(other), ui::mrOk);
    EXPECT_EQ(P().RefGroupIDs, std::vector<std::uint32_t>{other});

    // What was typed in a cancelled drop-down stays out, also of the next parameter's groups.
    dropDown(0, QStringLiteral("60"), ui::mrCancel);
    EXPECT_EQ(P().RefGroupIDs, std::vector<std::uint32_t>{other});
    // The second row is opened and accepted with nothing typed. A 60 left over from the cancelled
    // edit would show up in its groups here.
    dropDown(1, QString(), ui::mrOk);
    EXPECT_EQ(second->Parameter().RefGroupIDs, std::vector<std::uint32_t>{other});
    EXPECT_EQ(selector->EditState(), 0);
    grid->SetOptions(options);
}

TEST_F(EditorParameterEdit, ANewBitParameterFollowsTheRowsOfItsNumberAndOpensItsMask)
{
    OpenOnGroup60();
    window->show();
    window->window()->show();
    grid->show();
    grid->resize(900, 300); // the grid has no height of its own until its page is laid out
    // The edit menu opened with the right button on a data row, then the command chosen.
    auto chooseOn = [&](int dataRow) {
        // Data rows count from 0, while grid rows count the fixed rows too.
        const int gridRow = grid->FixedRows() + dataRow;
        const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(TParsInfoList::colPN), gridRow);
        const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        RightClickAt(grid->viewport(), at);
        // The menu is closed and its command triggered by hand. PopupCell still holds the cell of
        // the right click, which is checked first because it shows that the click landed on the
        // intended row.
        window->mnuEdit->close();
        ASSERT_EQ(grid->PopupCell().Y, gridRow);
        window->mnuEdit->findChild<QAction*>(QStringLiteral("mnuNewBitPar"))->trigger();
    };
    const int count = model->Count();
    const std::uint16_t firstPN = model->GetRow(0)->Parameter().PN;
    chooseOn(0);
    ASSERT_EQ(model->Count(), count + 1);
    // The first number has one row, so the new row lands directly below it, as data row 1, and
    // takes over its PN.
    EXPECT_EQ(grid->Row(), grid->FixedRows() + 1);
    EXPECT_EQ(model->GetRow(1)->Parameter().PN, firstPN);
    // State 2 means that the row is still being inserted. The editor is already open on its mask.
    EXPECT_EQ(grid->EditState(), 2);
    EXPECT_EQ(grid->Col(), grid->IndexOfVisibleColumnId(TParsInfoList::colMask));
    EXPECT_TRUE(grid->EditorMode());
    grid->HideEditor();
    // Cancelling takes the inserted row out again, so the second half starts from the original
    // count.
    grid->CancelEdit();
    ASSERT_EQ(model->Count(), count);

    // From the last number the new row is appended.
    const std::uint16_t lastPN = model->GetRow(count - 1)->Parameter().PN;
    chooseOn(count - 1);
    ASSERT_EQ(model->Count(), count + 1);
    // The old rows are numbered 0 to count - 1, so the appended one is data row count.
    EXPECT_EQ(grid->Row(), grid->FixedRows() + count);
    EXPECT_EQ(model->GetRow(count)->Parameter().PN, lastPN);
    grid->HideEditor();
    grid->CancelEdit();
}
