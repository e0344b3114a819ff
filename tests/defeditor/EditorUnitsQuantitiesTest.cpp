/*
 * Drives the units, quantities and quantity selector grids of the editor window through their
 * event handlers, along with the dialog that merges two units. The prepared parameter uses unit 1
 * in several places at once, so a merge has to change record fields, unit pointers, per-quantity
 * settings and stored rows together. Drawing and editing are tested by calling a handler directly
 * with a bare column, a row and a canvas, or by opening the real cell editor. The merge dialog is
 * answered through onShown, which runs while it is open. The last test saves pictures of the lists
 * in two languages.
 */
#include "EditorWindowFixture.h"
#include "tests/platform/FormatTestSettings.h"

#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskListBox.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/QuantitySelectorList.h"
#include "defeditor/model/QuantsInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/EnumRecords.h"
#include "localdb/ParameterKptColumn.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "platform/db/Query.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int ParameterOnBar = 31;

// SetUp prepares the records before OpenWindow, so the window's lists are built with the twin unit
// and the changed parameter in place. The helpers that read the file go past the in-memory
// records, which lets a test compare both.
class EditorUnitsQuantities : public EditorWindowFixture {
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // A second unit "bar" of another quantity, told apart by its id only.
        auto* twin = new TDefUnit;
        twin->ID = 9;
        twin->FK_QuantityID = 1;
        twin->Unit = QStringLiteral("bar");
        ASSERT_TRUE(sysDB->Units->AddItem(twin));
        TDefParameter* parameter = Parameter(ParameterOnBar);
        // The merge tests count on unit 1 as the starting point, so a change in the prepared
        // database stops them here.
        ASSERT_EQ(parameter->SystemUnitID, 1);
        parameter->ViewUnitID = 1;
        parameter->SetViewUnit(Unit(1));
        // Its own view units for two quantities, one of them the unit merged below.
        parameter->QuantitySettings = {{39, 1, 0.0, 0.0}, {43, 6, 0.0, 0.0}};
        ASSERT_TRUE(sysDB->Parameters->SaveItem(parameter));
        OpenWindow();
    }
    TDefParameter* Parameter(int id) { return static_cast<TDefParameter*>(sysDB->Parameters->FindByID(id)); }
    TDefUnit* Unit(int id) { return static_cast<TDefUnit*>(sysDB->Units->FindByID(id)); }
    TDefQuantity* Quantity(int id) { return static_cast<TDefQuantity*>(sysDB->Quantities->FindByID(id)); }
    // The parameter's own view unit per quantity, as "quantity:unit" from memory or from the file.
    static QString ViewUnitsPerQuantity(const TDefParameter& parameter)
    {
        // The settings made in SetUp give "39:1,43:6"; an empty list gives an empty string.
        QStringList settings;
        for (const TQuantitySetting& setting : parameter.QuantitySettings)
            settings << QStringLiteral("%1:%2").arg(setting.QuantityID).arg(setting.ViewUnitID);
        return settings.join(QLatin1Char(','));
    }
    // The KPT blob is unpacked into a scratch parameter by ReadKptColumn, so the text has the same
    // form as the one made from the live record.
    QString ViewUnitsPerQuantityInFile()
    {
        db::TQuery query(sysDB->Database.get());
        query.SQL = QStringLiteral("SELECT KPT FROM Pars WHERE ID = %1").arg(ParameterOnBar);
        query.Open();
        TDefParameter stored;
        ReadKptColumn(stored, query.FieldByName(QStringLiteral("KPT")).AsBlob());
        return ViewUnitsPerQuantity(stored);
    }
    // One string covers what a merge touches in the file: the settings, the parameter's units, the
    // quantities and the unit ids, divided by slashes. Equal strings before and after mean that
    // none of these changed.
    QString UnitsInFile()
    {
        return ViewUnitsPerQuantityInFile() + QLatin1Char('/') +
               Table(QStringLiteral("SELECT ID, SystemUnitID, ViewUnitID FROM Pars WHERE ID = %1").arg(ParameterOnBar)) +
               QLatin1Char('/') + Table(QStringLiteral("SELECT QuantityID, FK_UnitID, FK_ViewUnitID FROM Quantities")) +
               QLatin1Char('/') + Table(QStringLiteral("SELECT UnitID FROM Units ORDER BY 1"));
    }
    // Searches by object and not by text, since two units are both called "bar".
    static int IndexOf(const TVuskComboBox* box, const TDefUnit* unit) { return box->Items().IndexOfObject(unit); }
    // Answers the merge dialog: old and new unit (null: none), noting what the id labels showed.
    void AnswerMerge(int oldID, int newID, int result = TfrmModal::mrOk)
    {
        answer = result;
        // The choices have to wait for the dialog: its lists are filled for it and are empty again
        // afterwards. An id of 0 leaves that list without a choice.
        onShown = [this, oldID, newID] {
            offered.clear();
            for (int i = 0; i < window->cboMergeOld->Items().Count(); ++i)
                offered << window->cboMergeOld->Items().Strings(i);
            if (oldID)
                window->cboMergeOld->SetItemIndex(IndexOf(window->cboMergeOld, Unit(oldID)));
            if (newID)
                window->cboMergeNew->SetItemIndex(IndexOf(window->cboMergeNew, Unit(newID)));
            labels = window->Label9->text() + QLatin1Char('|') + window->Label10->text();
        };
    }
    TFlaggedRow* QuantityRow(int id)
    {
        for (int i = 0; i < window->FQuantsInfoList->Count(); ++i)
            if (TQuantsInfoList::QuantityOf(*window->FQuantsInfoList->QuantityRow(i)).ID == id)
                return window->FQuantsInfoList->QuantityRow(i);
        return nullptr;
    }
    int GridRowOf(TVuskDrawGrid* grid, const void* row)
    {
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            if (grid->GetRowObject(r) == row)
                return r;
        return -1;
    }
    // Begins editing the cell of column `columnID` in the grid row showing `row`.
    TVuskGridInplaceEdit* EditCell(TVuskDrawGrid* grid, int columnID, void* row)
    {
        // The editor needs a shown, focused grid and a current cell, so the order is show, focus,
        // select, open. The column is found by its id because positions depend on which columns
        // are visible.
        window->show();
        grid->show();
        grid->setFocus();
        grid->SetRow(GridRowOf(grid, row));
        grid->SetCol(grid->IndexOfVisibleColumnId(columnID));
        grid->ShowEditor();
        return grid->GetInplaceEditor();
    }
    static QStringList Lines(const rtl::TStringList& items)
    {
        QStringList lines;
        for (int i = 0; i < items.Count(); ++i)
            lines << items.Strings(i);
        return lines;
    }
    struct TDrawn {
        rtl::TColor Color;
        unsigned Style;
        int Right;
    };
    // Draws one cell of 60 x 17 with a bound-draw handler and tells what it set.
    template <typename Handler>
    TDrawn Draw(Handler handler, int columnID, void* row, bool selected = false)
    {
        QImage image(60, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::TCanvas canvas(painter);
        // Black is the starting colour, so clBlack in the result means that the handler left the
        // font colour alone or set it to black.
        canvas.Font.Color = rtl::clBlack;
        rtl::TRect rect{0, 0, 60, 17};
        bool defaultDraw = true;
        TVuskColumn column(nullptr);
        column.ColumnID = columnID;
        TVuskGridDrawState state{};
        if (selected)
            state.Include(vgdSelected);
        (window.get()->*handler)(window->grdQuantities, &column, row, canvas, rect, state, defaultDraw);
        // The handler can shrink the rectangle to make room for a glyph, so a Right below 60
        // reveals one.
        return {canvas.Font.Color, canvas.Font.Style, rect.Right};
    }

    QStringList offered;
    QString labels;
};

} // namespace

TEST_F(EditorUnitsQuantities, MergingAUnitMovesItsParametersAndQuantitiesThenDeletesIt)
{
    // Cancel, one list left empty, or one unit twice: nothing changes.
    const QString before = UnitsInFile();
    // Each entry is old unit, new unit and dialog result. The last one merges unit 2 into itself
    // and is the one whose message is checked after the loop.
    const std::tuple<int, int, int> refused[] = {{1, 2, TfrmModal::mrCancel}, {1, 0, TfrmModal::mrOk}, {2, 2, TfrmModal::mrOk}};
    for (const auto& [from, to, result] : refused) {
        AnswerMerge(from, to, result);
        window->N7Click();
        EXPECT_EQ(UnitsInFile(), before);
        EXPECT_EQ(window->cboMergeOld->Items().Count(), 0);
    }
    EXPECT_EQ(shown.back(), CoreText(98602));

    // The two units "bar" are told apart by the ids beside the lists.
    answer = TfrmModal::mrOk;
    // Choosing 9 and then 1 in the old list, and 2 in the new one, gives "9|1|2": the label must
    // follow a second choice as well as the first. The dialog is then confirmed with unit 1 merged
    // into 2.
    onShown = [this] {
        window->cboMergeOld->SetItemIndex(IndexOf(window->cboMergeOld, Unit(9)));
        labels = window->Label9->text();
        window->cboMergeOld->SetItemIndex(IndexOf(window->cboMergeOld, Unit(1)));
        labels += QLatin1Char('|') + window->Label9->text();
        window->cboMergeNew->SetItemIndex(IndexOf(window->cboMergeNew, Unit(2)));
        labels += QLatin1Char('|') + window->Label10->text();
    };
    window->N7Click();
    EXPECT_EQ(labels, QStringLiteral("9|1|2"));
    EXPECT_EQ(Table(QStringLiteral("SELECT SystemUnitID, ViewUnitID FROM Pars WHERE ID = %1").arg(ParameterOnBar)),
              QStringLiteral("2|2"));
    EXPECT_EQ(Parameter(ParameterOnBar)->SystemUnit, Unit(2));
    EXPECT_EQ(Parameter(ParameterOnBar)->ViewUnit, Unit(2));
    // Only the entry that pointed at unit 1 changes; the setting of quantity 43 keeps unit 6.
    // Record and file are both checked.
    EXPECT_EQ(ViewUnitsPerQuantity(*Parameter(ParameterOnBar)), QStringLiteral("39:2,43:6"));
    EXPECT_EQ(ViewUnitsPerQuantityInFile(), QStringLiteral("39:2,43:6"));
    EXPECT_EQ(Table(QStringLiteral("SELECT FK_UnitID, FK_ViewUnitID FROM Quantities WHERE QuantityID = 39")),
              QStringLiteral("2|2"));
    EXPECT_EQ(Quantity(39)->FK_UnitID, 2);
    EXPECT_EQ(Table(QStringLiteral("SELECT COUNT(*) FROM Units WHERE UnitID = 1")), QStringLiteral("0"));
    EXPECT_EQ(Unit(1), nullptr);
    // The units list has its own rows, which must drop the deleted unit as well, or they would
    // refer to a record that is gone.
    for (int i = 0; i < window->FUnitsInfoList->Count(); ++i)
        EXPECT_NE(TUnitsInfoList::UnitOf(*window->FUnitsInfoList->UnitRow(i)).ID, 1);

    // A unit of another quantity is taken as it is; the next dialog no longer offers the old unit.
    AnswerMerge(9, 6);
    window->N7Click();
    // Two units were called "bar"; after the first merge only the twin, id 9, is left to offer.
    EXPECT_EQ(offered.count(QStringLiteral("bar")), 1);
    EXPECT_EQ(offered.size(), 8); // with the IO cabinet's cm and m/s and the chambers' l
    EXPECT_EQ(Unit(9), nullptr);
}

TEST_F(EditorUnitsQuantities, AFailedUnitMergeLeavesFileAndRecordsAsTheyWere)
{
    const QString before = UnitsInFile();
    // The trigger lets the merge's updates through and fails its delete. Whatever was already
    // changed for the parameter and the quantity must then be undone, in the file and in memory.
    sysDB->Database->ExecuteScript(
        QStringLiteral("CREATE TRIGGER KeepUnits BEFORE DELETE ON Units BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    AnswerMerge(1, 2);
    window->N7Click();
    EXPECT_EQ(UnitsInFile(), before);
    EXPECT_EQ(Parameter(ParameterOnBar)->SystemUnitID, 1);
    EXPECT_EQ(Parameter(ParameterOnBar)->ViewUnit, Unit(1));
    EXPECT_EQ(ViewUnitsPerQuantity(*Parameter(ParameterOnBar)), QStringLiteral("39:1,43:6"));
    EXPECT_EQ(Quantity(39)->FK_ViewUnitID, 1);
    ASSERT_NE(Unit(1), nullptr);
    ASSERT_EQ(shown.size(), 2);
    // The text is compared up to its first percent sign only, because a placeholder is filled in
    // from there on.
    EXPECT_TRUE(shown[1].startsWith(CoreText(98600).section(QLatin1Char('%'), 0, 0))) << shown[1].toStdString();
}

TEST_F(EditorUnitsQuantities, HiddenQuantitiesAreGrayAndAMissingUnitShowsTheCaution)
{
    // Unit 77 is missing for both quantities, but quantity 1 is hidden as well. That separates the
    // two rules: gray goes with hidden, and the caution glyph appears only for a missing unit on a
    // visible quantity.
    Quantity(1)->Visible = false;
    Quantity(1)->FK_UnitID = 77;
    Quantity(39)->FK_UnitID = 77;
    window->FQuantsInfoList->Refresh();
    const auto handler = &TfrmAppSetup::grdQuantitiesBoundDrawCell;
    for (int id : {1, 2, 3, 6, 8, 2000, 111})
        EXPECT_EQ(Draw(handler, id, QuantityRow(1)).Color, rtl::clGray) << id;
    EXPECT_EQ(Draw(handler, 2, QuantityRow(39)).Color, rtl::clBlack);
    // Only the visible quantity is marked; the glyph narrows its id cell.
    EXPECT_LT(Draw(handler, 1, QuantityRow(39)).Right, 60);
    EXPECT_EQ(Draw(handler, 1, QuantityRow(1)).Right, 60);
    EXPECT_EQ(Draw(handler, 2, QuantityRow(39)).Right, 60);
}

TEST_F(EditorUnitsQuantities, SpaceAndClickSwitchVisibleUntilTheRowIsPosted)
{
    TFlaggedRow* row = QuantityRow(39);
    TVuskDrawGrid* grid = window->grdQuantities;
    window->show();
    grid->show();
    grid->setFocus();
    grid->SetRow(GridRowOf(grid, row));
    grid->SetCol(grid->IndexOfVisibleColumnId(3));
    QChar key(' ');
    window->grdQuantitiesKeyPress(grid, key);
    // The handler uses up the space and passes a carriage return on in its place.
    EXPECT_EQ(key, QLatin1Char('\r'));
    EXPECT_FALSE(Quantity(39)->Visible);
    // The switch acts on the record at once but also opens an edit of the row, which can still be
    // cancelled or posted.
    EXPECT_EQ(grid->EditState(), 1);
    EXPECT_TRUE(grid->RowModified());
    // Cancelling brings the flag back: the copy was taken before the switch.
    grid->CancelEdit();
    EXPECT_TRUE(Quantity(39)->Visible);

    const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(3), GridRowOf(grid, row));
    window->grdQuantitiesMouseDown(grid, ui::mbLeft, {}, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    EXPECT_FALSE(Quantity(39)->Visible);
    EXPECT_EQ(grid->EditState(), 1);
    ASSERT_TRUE(grid->Post());
    EXPECT_EQ(Table(QStringLiteral("SELECT Visible FROM Quantities WHERE QuantityID = 39")), QStringLiteral("0"));
    // The header and other columns do nothing.
    window->grdQuantitiesMouseDown(grid, ui::mbLeft, {}, (cell.Left + cell.Right) / 2, 2);
    grid->SetCol(grid->IndexOfVisibleColumnId(2));
    // key still holds the carriage return from the first press, so it is set to a space again.
    window->grdQuantitiesKeyPress(grid, key = QLatin1Char(' '));
    EXPECT_FALSE(Quantity(39)->Visible);
    EXPECT_EQ(grid->EditState(), 0);
}

TEST_F(EditorUnitsQuantities, QuantityCellsEditByTheModelAndOfferTheirUnits)
{
    TVuskColumn column(nullptr);
    const auto editable = [&](int id) {
        column.ColumnID = id;
        bool allow = true;
        window->grdQuantitiesCanEdit(window->grdQuantities, &column, QuantityRow(39), allow);
        return allow;
    };
    for (int id : {1, 2, 6, 8, 11})
        EXPECT_TRUE(editable(id)) << id;
    for (int id : {111, 112, 115, 116})
        EXPECT_FALSE(editable(id)) << id;
    // A read-only database overrides the rule per column: columns 1, 2 and 6 were editable just
    // above.
    sysDB->ReadOnly = true;
    for (int id : {1, 2, 3, 6, 2000})
        EXPECT_FALSE(editable(id)) << id;
    sysDB->ReadOnly = false;

    TVuskGridInplaceEdit* editor = EditCell(window->grdQuantities, 11, QuantityRow(43));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Lines(editor->PickList->Items()), (QStringList{CoreText(1246), QStringLiteral("°C")}));
    window->grdQuantities->HideEditor();
    window->grdQuantities->CancelEdit();
    editor = EditCell(window->grdQuantities, 6, QuantityRow(39));
    // The list holds the units of quantity 39 only: the twin "bar" belongs to quantity 1 and does
    // not appear.
    EXPECT_EQ(Lines(editor->PickList->Items()), (QStringList{"bar", "kPa", "psi"}));
    // Picking kPa stores its id.
    editor->PickedObject = reinterpret_cast<rtl::TObject*>(std::intptr_t(2));
    column.ColumnID = 6;
    // PickedObject holds the plain id 2 cast to a pointer, not the address of an object, so it
    // must not be dereferenced. An id also stays exact where two units share a name.
    window->grdQuantitiesSetBoundEditText(window->grdQuantities, &column, QuantityRow(39), QStringLiteral("kPa"));
    EXPECT_EQ(Quantity(39)->FK_UnitID, 2);
}

TEST_F(EditorUnitsQuantities, SelectorRowsDrawAndEditByTheirOwnCheck)
{
    TQuantitySelectorList& selector = *window->FQuantitySelectorList;
    selector.Fill();
    TQuantitySelectorItem* pressure = nullptr;
    TQuantitySelectorItem* temperature = nullptr;
    for (int i = 0; i < selector.Count(); ++i) {
        TQuantitySelectorItem* row = selector.GetItem(i);
        // Kind is checked beside Key because the list also has rows that are not quantities, such
        // as AllQuantitiesRow.
        if (row->Kind == TQuantitySelectorItem::QuantityRow && row->Key == 39)
            pressure = row;
        if (row->Kind == TQuantitySelectorItem::QuantityRow && row->Key == 43)
            temperature = row;
    }
    ASSERT_TRUE(pressure && temperature);
    selector.SetRowSelected(pressure, true);
    pressure->Unit = Quantity(39)->GetViewUnit();
    ASSERT_TRUE(selector.SetDefault(pressure));
    const auto handler = &TfrmAppSetup::grdQuantitySelectorBoundDrawCell;

    EXPECT_EQ(Draw(handler, 2, temperature).Color, rtl::clGrayText);
    EXPECT_EQ(Draw(handler, 2, temperature, true).Color, rtl::clBlack);
    EXPECT_EQ(Draw(handler, 4, temperature).Color, rtl::clGrayText);
    EXPECT_EQ(Draw(handler, 2, pressure).Style, unsigned(ui::fsBold));
    EXPECT_EQ(Draw(handler, 2, temperature).Style, 0u);
    // Standard limits in green, lime when selected; the standard view unit in green.
    EXPECT_EQ(Draw(handler, 4, pressure).Color, rtl::clGreen);
    EXPECT_EQ(Draw(handler, 5, pressure, true).Color, rtl::clLime);
    EXPECT_EQ(Draw(handler, 3, pressure, true).Color, rtl::clGreen);
    // Limits of its own the wrong way round: normal colour and the caution in both cells.
    pressure->Minimum = 10;
    pressure->Maximum = 5;
    // UpdateMarks has to follow a change of the limits, here a minimum of 10 above a maximum of 5,
    // before the drawing is checked for the caution.
    selector.UpdateMarks(*pressure);
    for (int id : {4, 5}) {
        const TDrawn drawn = Draw(handler, id, pressure);
        EXPECT_EQ(drawn.Color, rtl::clBlack) << id;
        EXPECT_LT(drawn.Right, 60) << id;
    }

    TVuskColumn column(nullptr);
    const auto editable = [&](TQuantitySelectorItem* row, int id) {
        column.ColumnID = id;
        bool allow = true;
        window->grdQuantitySelectorCanEdit(window->grdQuantitySelector, &column, row, allow);
        return allow;
    };
    // The row for all quantities makes temperature count as checked without a check of its own.
    // Editing still asks for the row's own check, so temperature stays closed while pressure opens
    // in columns 3, 4 and 5.
    selector.AllQuantitiesRow->Selected = true;
    EXPECT_TRUE(selector.IsRowChecked(temperature));
    EXPECT_TRUE(editable(pressure, 3) && editable(pressure, 4) && editable(pressure, 5));
    EXPECT_FALSE(editable(temperature, 3) || editable(pressure, 2) || editable(nullptr, 3));
    sysDB->ReadOnly = true;
    EXPECT_FALSE(editable(pressure, 3));
    sysDB->ReadOnly = false;

    // The space bar switches the check of column X only.
    selector.AllQuantitiesRow->Selected = false;
    TVuskDrawGrid* grid = window->grdQuantitySelector;
    grid->SetRow(GridRowOf(grid, temperature));
    grid->SetCol(grid->IndexOfVisibleColumnId(2));
    QChar key(' ');
    window->grdQuantitySelectorKeyPress(grid, key);
    EXPECT_FALSE(selector.IsRowChecked(temperature));
    grid->SetCol(grid->IndexOfVisibleColumnId(1));
    // The same key is sent again, which relies on the press in column 2 having left it a space.
    window->grdQuantitySelectorKeyPress(grid, key);
    EXPECT_TRUE(selector.IsRowChecked(temperature));

    // The view units of the row's quantity, its standard one chosen.
    pressure->Minimum = pressure->Maximum = 0;
    TVuskGridInplaceEdit* editor = EditCell(grid, 3, pressure);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Lines(editor->PickList->Items()), (QStringList{"bar", "kPa", "psi"}));
    EXPECT_EQ(editor->PickList->GetItemIndex(), editor->PickList->Items().IndexOfObject(Quantity(39)->GetViewUnit()));
}

TEST_F(EditorUnitsQuantities, UnitCellsOfferPrefixesFormatsAndTypes)
{
    TDefUnit* unit = Unit(2);
    // Prefixes is a bit set: bit 16 (65536) and bit 19 (524288) are on. Only bit 19 comes back
    // below, as the checked entry "k" with item data 19; none of the nine entries is checked for
    // bit 16.
    unit->Prefixes = (1u << 16) | (1u << 19);
    unit->Type = 1;
    window->FUnitsInfoList->Refresh();
    TUnitRow* row = nullptr;
    for (int i = 0; i < window->FUnitsInfoList->Count(); ++i)
        if (&TUnitsInfoList::UnitOf(*window->FUnitsInfoList->UnitRow(i)) == unit)
            row = window->FUnitsInfoList->UnitRow(i);
    ASSERT_NE(row, nullptr);
    TVuskGridInplaceEdit* editor = EditCell(window->grdUnits, 9, row);
    ASSERT_NE(editor, nullptr);
    TVuskColumn column(nullptr);
    QString text;
    const auto edit = [&](int id) {
        column.ColumnID = id;
        // The marker text shows whether the handler writes the cell text; filling the list for
        // column 9 must leave it alone.
        text = QStringLiteral("untouched");
        window->grdUnitsGetBoundEditText(window->grdUnits, &column, row, text);
        return Lines(editor->PickList->Items());
    };
    EXPECT_EQ(edit(9), (QStringList{"", "0", "0.0", "0.00", "0.000"}));
    EXPECT_EQ(text, QStringLiteral("untouched"));
    EXPECT_EQ(edit(10), (QStringList{CoreText(2475), CoreText(2468), CoreText(2469)}));
    EXPECT_EQ(editor->PickList->GetItemIndex(), 1);
    // Type serves as the index into the three type names: 1 selected the second one, while 7 has
    // no entry and leaves the list without a choice.
    unit->Type = 7;
    edit(10);
    EXPECT_EQ(editor->PickList->GetItemIndex(), -1);

    edit(8);
    TVuskCheckListBox& options = *window->lstOptions;
    ASSERT_EQ(options.ShownCount(), 9);
    QStringList checked;
    QString letters;
    for (int i = 0; i < options.ShownCount(); ++i) {
        letters += options.ItemText(i).at(0);
        if (options.Checked(i))
            checked << options.ItemText(i) + QLatin1Char('=') + QString::number(options.ItemData(i));
    }
    EXPECT_EQ(letters, QString::fromUtf8("µmcdhkMGT"));
    EXPECT_EQ(checked, QStringList{QStringLiteral("k (") + CoreText(1223) + QStringLiteral(")=19")});
    EXPECT_EQ(editor->CustomDropDown, &options);
    // Nine rows, each counted one pixel less than the item height, plus 10: with an item height of
    // 17 that would be 9 * 16 + 10 = 154.
    EXPECT_EQ(options.height(), 9 * (options.ItemHeight() - 1) + 10);
}

TEST_F(EditorUnitsQuantities, PicturesOfTheListsAndQuantitiesInBothLanguages)
{
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    // The window opened by SetUp was built before the language is set here, so it is removed and a
    // new one is built in each round.
    delete window.data();
    for (const std::int32_t language : {1, 2}) {
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        OpenWindow();
        window->show();
        window->window()->show();
        window->ShowDetailView(9);
        // Both item lists are given enumeration 2 directly, without choosing a row in the window,
        // and are then refreshed to take over its items.
        window->FEnumItemsInfoList->Enum = static_cast<TEnumRecord*>(sysDB->Enums->FindByID(2));
        window->FEnumItemsInfoList->Refresh();
        window->FParEnumItemsInfoList->Enum = window->FEnumItemsInfoList->Enum;
        window->FParEnumItemsInfoList->Refresh();
        Quantity(1)->Visible = false;
        const std::pair<QWidget*, const char*> shots[] = {
            {window->panSelectionLists, "lists"}, {window->panEnumItems, "chooser"}, {window->grdQuantities, "quantities"}};
        for (const auto& [widget, name] : shots) {
            // A widget without height would give an empty picture, so it gets a size first.
            if (widget->height() == 0)
                widget->resize(900, 200);
            widget->show();
            widget->raise();
            const QImage picture = widget->grab().toImage();
            EXPECT_GT(picture.width(), 90) << name;
            picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/editor-%1-%2.png").arg(QLatin1String(name)).arg(language));
        }
        delete window.data();
    }
}
