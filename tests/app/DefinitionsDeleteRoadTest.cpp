// The definitions editor on the sample definitions, opened as the service engineer opens it
// (management mode, Database ▸ "Applicatie-instellingen"), and its table pages' deletes by
// Ctrl+Delete as the X keyboard sends it: a question that names what goes (and for a device the
// versions that go with it), No that keeps it, Yes that deletes just that record, and a unit or a
// quantity that others still name kept with the names of those that do.
#include "tests/app/OperatorRoadFixture.h"

#include "app/core/MessageDialogs.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "controls/VuskColumn.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefNamedRef.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableParameters.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "tests/support/LeftClick.h"
#include "tests/support/QueryRows.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

#include <map>

namespace {

constexpr std::int32_t UnitsTable = 1;
constexpr std::int32_t EnumListsTable = 2;
constexpr std::int32_t QuantitiesTable = 3;
constexpr std::int32_t UnusedQuantity = 70;

class DefinitionsDeleteRoad : public OperatorRoad {
protected:
    void TearDown() override
    {
        SetDialogRunner({});
        OperatorRoad::TearDown();
    }
    // Logged in, in management mode, with the editor open; every box the editor shows is noted (its
    // title and its text) and answered with `answer`.
    TfrmAppSetup* OpenEditor()
    {
        LoggedInWithTheEditorsKinds();
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        EnterManagementMode();
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        TfrmAppSetup* editor = EditorFromTheDatabaseMenu();
        SetDialogRunner([this](QDialog& dialog) {
            const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            titles << dialog.windowTitle();
            shown << (box ? box->text() : label ? label->text() : QString());
            return answer;
        });
        return editor;
    }
    // Tabellen ▸ the table's node, chosen in the explorer.
    void ShowTable(TfrmAppSetup* editor, std::int32_t table)
    {
        TBaseNode* node = FindNodeMatching(editor->FRootTables, [table](TBaseNode* n) {
            return n->Kind == EditorNodeKind::Table && n->ID == table;
        });
        ASSERT_NE(node, nullptr) << "table " << table;
        for (TBaseNode* above = node->Parent; above; above = above->Parent)
            if (above->GetTreeNode())
                above->GetTreeNode()->setExpanded(true);
        form->ExplorerTree()->setCurrentItem(node->GetTreeNode());
        PumpFor(20);
    }
    static int GridRow(TVuskDrawGrid* grid, std::int32_t id)
    {
        const rtl::TList* rows = grid->DataList();
        for (int i = 0; i < rows->Count(); ++i)
            if (static_cast<TRecordRow*>(rows->Get(i))->Record->ID == id)
                return i + grid->FixedRows();
        return -1;
    }
    // A click on the row's first data cell, then Ctrl+Delete (with the DEL character as its text)
    // to where the keys go.
    static void CtrlDeleteOn(TVuskDrawGrid* grid, int row)
    {
        grid->setFocus();
        ClickMiddleOf(grid->viewport(), grid->CellRect(grid->FixedCols(), row));
        ASSERT_EQ(grid->Row(), row);
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent ctrlDelete(type, Qt::Key_Delete, Qt::ControlModifier, QString(QChar(0x7f)));
            QApplication::sendEvent(keys, &ctrlDelete);
        }
    }

    // A new row under the last one (Down on it), `text` typed into its first text cell and Down to
    // store it, as the keyboard does.
    static void TypeNewItem(TVuskDrawGrid* grid, const QString& text)
    {
        const int last = grid->FixedRows() + grid->DataList()->Count() - 1;
        int textColumn = -1;
        for (int col = grid->FixedCols(); col < grid->ColCount() && textColumn < 0; ++col)
            if (const TVuskColumn* column = grid->GetGridColumn(col); column && column->ColumnID >= 2000)
                textColumn = col;
        ASSERT_GE(textColumn, 0) << "a text column";
        grid->setFocus();
        ClickMiddleOf(grid->viewport(), grid->CellRect(textColumn, last));
        const auto key = [](Qt::Key code, const QString& typed = {}) {
            QWidget* keys = QApplication::focusWidget();
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, code, Qt::NoModifier, typed);
                QApplication::sendEvent(keys, &event);
            }
        };
        key(Qt::Key_Down);
        ASSERT_EQ(grid->EditState(), 2) << "a new row";
        for (const QChar c : text)
            key(Qt::Key_unknown, QString(c));
        key(Qt::Key_Down);
    }

    QStringList titles;
    QStringList shown;
    int answer = mrNo;
};

} // namespace

// Each row is deleted with No first, then with Yes: No keeps it and shows nothing more; Yes deletes
// what no other record names and keeps, with a refusal naming them, what others still name. A
// device asks, as its tree node does.
TEST_F(DefinitionsDeleteRoad, CtrlDeleteNamesWhatGoesAndKeepsAUnitOrQuantityOthersName)
{
    TfrmAppSetup* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // A quantity nothing names, as one made in the grid and not yet given units.
    auto* unused = new TDefQuantity;
    unused->ID = UnusedQuantity;
    unused->Name = QStringLiteral("Mass");
    unused->Visible = true;
    ASSERT_TRUE(SysDB->Quantities->AddItem(unused));
    const auto unit = [](std::int32_t id) { return static_cast<TDefUnit*>(SysDB->Units->FindByID(id)); };
    const auto quantity = [](std::int32_t id) { return static_cast<TDefQuantity*>(SysDB->Quantities->FindByID(id)); };
    ASSERT_TRUE(unit(61) && unit(61)->GetUnitText() == QStringLiteral("cm") && unit(61)->FK_QuantityID == 61);
    ASSERT_TRUE(quantity(61) && quantity(61)->Name == QStringLiteral("Length"));

    // The quantity's question names it, under "Grootheid" where it read "Quantities"; the unit's
    // stays as its model gives it, under "Eenheid".
    const QString quantityTitle = QStringLiteral("Grootheid");
    const QString unitTitle = CoreText(2807);
    const auto unitQuestion = [](const char* unit) {
        return QStringLiteral("Weet u zeker dat u de eenheid [%1] wilt verwijderen?").arg(QLatin1String(unit));
    };
    const QString unitKept = CoreText(2911);
    const struct {
        std::int32_t table;
        std::int32_t id;
        QString title;
        QString asks;
        QString refused; // empty: Yes deletes it
    } cases[] = {
        {QuantitiesTable, 61, quantityTitle, QStringLiteral("Weet u zeker dat u de grootheid [61.Length] wilt verwijderen?"),
         QStringLiteral("Grootheid [61.Length] wordt nog gebruikt!\nEenheden: cm")},
        {QuantitiesTable, UnusedQuantity, quantityTitle,
         QStringLiteral("Weet u zeker dat u de grootheid [70.Mass] wilt verwijderen?"), {}},
        {UnitsTable, 60, unitTitle, unitQuestion("m/s"), unitKept + QStringLiteral("\nGrootheden: 60.Speed")},
        // bar: system unit of a parameter, and a variant parameter's own view unit for pressure.
        {UnitsTable, 1, unitTitle, unitQuestion("bar"),
         unitKept + QStringLiteral("\nGrootheden: 39.Pressure\nParameterdefinities: 2")},
        {UnitsTable, 2, unitTitle, unitQuestion("kPa"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(ShowTable(editor, c.table));
        TVuskDrawGrid* grid = c.table == UnitsTable ? editor->grdUnits : editor->grdQuantities;
        TBaseTableList& records = c.table == UnitsTable ? static_cast<TBaseTableList&>(*SysDB->Units)
                                                        : static_cast<TBaseTableList&>(*SysDB->Quantities);
        ASSERT_TRUE(grid->isVisible());
        const int rows = grid->DataList()->Count();
        for (int answerGiven : {mrNo, mrYes}) {
            titles.clear();
            shown.clear();
            answer = answerGiven;
            ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(grid, GridRow(grid, c.id)));
            ASSERT_FALSE(titles.isEmpty());
            EXPECT_EQ(titles.first(), c.title);
            const bool kept = answerGiven == mrNo || !c.refused.isEmpty();
            QStringList expected{c.asks};
            if (answerGiven == mrYes && !c.refused.isEmpty())
                expected << c.refused;
            EXPECT_EQ(shown.join(QLatin1Char('#')).toStdString(), expected.join(QLatin1Char('#')).toStdString())
                << (answerGiven == mrYes ? "Ja" : "Nee");
            EXPECT_EQ(records.FindByID(c.id) != nullptr, kept);
            EXPECT_EQ(GridRow(grid, c.id) >= 0, kept);
            EXPECT_EQ(grid->DataList()->Count(), rows - (kept ? 0 : 1));
            EXPECT_EQ(grid->EditState(), 0);
            // The second click on the row opened its editor: it goes with a deleted row, and on a
            // kept one it shows that row's own cell.
            const TVuskGridInplaceEdit* editing = grid->GetInplaceEditor();
            const bool editorShown = editing && editing->isVisible();
            EXPECT_TRUE(!editorShown || (kept && editing->text() == grid->GetCellEditText(grid->Col(), grid->Row())))
                << editing->text().toStdString() << " over " << grid->GetCellEditText(grid->Col(), grid->Row()).toStdString();
        }
    }
    Grab("definitions-delete-units");

    // Devices: the grid asks what the device's tree node asks, naming it and the versions that go
    // with it; Yes leaves no version naming it.
    form->ExplorerTree()->setCurrentItem(editor->FRootDevices->GetTreeNode());
    PumpFor(20);
    TVuskDrawGrid* devices = editor->grdDevices;
    ASSERT_TRUE(devices->isVisible());
    ASSERT_NO_FATAL_FAILURE(TerminalsKnown());
    // The demo's ventilation terminal is of this type.
    const QString deviceQuestion = QStringLiteral("Weet u zeker dat u het apparaat [ZR-Vent 200] wilt verwijderen?\n"
                                                  "Met het apparaat gaan ook zijn versies: 0.01, 0.02\n"
                                                  "Terminals van dit type op de verbonden installatie (1): Ventilatie zuid");
    for (int answerGiven : {mrNo, mrYes}) {
        titles.clear();
        shown.clear();
        answer = answerGiven;
        ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(devices, GridRow(devices, 2)));
        EXPECT_EQ(titles, QStringList{CoreText(10113)});
        EXPECT_EQ(shown.join(QLatin1Char('#')).toStdString(), deviceQuestion.toStdString());
        EXPECT_EQ(SysDB->Devices->FindByID(2) != nullptr, answerGiven == mrNo);
        EXPECT_EQ(GridRow(devices, 2) >= 0, answerGiven == mrNo);
        EXPECT_EQ(RowsOf(*SysDB->Database, QStringLiteral("SELECT count(*) FROM DeviceVersions WHERE DeviceType = 2")),
                  QStringList{answerGiven == mrNo ? "2" : "0"});
    }
    // What the refusals kept still holds together.
    EXPECT_EQ(unit(61)->FK_QuantityID, 61);
    EXPECT_EQ(quantity(60)->FK_UnitID, 60);
    EXPECT_EQ(quantity(39)->FK_UnitID, 1);
    EXPECT_EQ(RowsOf(*SysDB->Database, QStringLiteral("SELECT count(*) FROM Quantities WHERE QuantityID IN (61, 70)")), QStringList{"1"});
}

// An enumeration item asks at Ctrl+Delete, naming it: No keeps it, Yes deletes just that one (the
// row after it, current then, stays); deleting the whole list asks, and says that parameters use
// it when one was given the list after it was shown.
TEST_F(DefinitionsDeleteRoad, AnEnumerationItemAsksAtTheKeyAndTheListsQuestionCountsItsUsersNow)
{
    TfrmAppSetup* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NO_FATAL_FAILURE(ShowTable(editor, EnumListsTable));
    TVuskListBox* lists = editor->lstEnums;
    const auto showList = [&](const QString& name) {
        for (int i = 0; i < lists->Items().Count(); ++i)
            if (static_cast<TEnumRecord*>(lists->Items().Objects(i))->Name == name) {
                const QRect item = lists->ItemRect(lists->ItemToShownIndex(i));
                ClickMiddleOf(lists->viewport(), rtl::TRect(item.left(), item.top(), item.right(), item.bottom()));
                return;
            }
        ADD_FAILURE() << name.toStdString();
    };
    showList(QStringLiteral("PE_MODE_T"));
    TEnumRecord* mode = editor->FEnumItemsInfoList->Enum;
    ASSERT_TRUE(mode && mode->Name == QStringLiteral("PE_MODE_T"));
    ASSERT_EQ(mode->Items.Count(), 3);
    TVuskDrawGrid* items = editor->grdEnumItems;
    for (int answerGiven : {mrNo, mrYes}) {
        SCOPED_TRACE(answerGiven == mrYes ? "Ja" : "Nee");
        shown.clear();
        answer = answerGiven;
        const int left = answerGiven == mrYes ? 2 : 3;
        const int row = items->FixedRows();
        // Named as the row shows it, not by its internal name.
        const QString name = static_cast<TEnumItemRecord*>(static_cast<TRecordRow*>(items->GetRowObject(row))->Record)->InternalName;
        const std::map<QString, QString> shownAs{{"AUTO", "Automatisch"}, {"MANUAL", "Hand"}, {"OFF", "Uit"}};
        ASSERT_TRUE(shownAs.count(name)) << name.toStdString();
        ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(items, row));
        EXPECT_EQ(shown, QStringList{QStringLiteral("Weet u zeker dat u [%1] wilt verwijderen?").arg(shownAs.at(name))});
        EXPECT_EQ(mode->Items.Count(), left);
        EXPECT_EQ(editor->FEnumItemsInfoList->Count(), left);
        EXPECT_EQ(RowsOf(*SysDB->Database, QStringLiteral("SELECT count(*) FROM EnumItems WHERE EnumID = %1").arg(mode->ID)),
                  QStringList{QString::number(left)});
    }
    EXPECT_EQ(static_cast<TEnumRecord*>(lists->Items().Objects(lists->GetItemIndex())), mode);

    // PE_ALARMBITS_T shown while its one parameter points elsewhere; the parameter grid then
    // gives it the list again.
    TDefParameter* user = nullptr;
    for (int i = 0; i < SysDB->Parameters->Count() && !user; ++i)
        if (auto* parameter = static_cast<TDefParameter*>(SysDB->Parameters->Get(i)); parameter->FK_EnumID == 3)
            user = parameter;
    ASSERT_NE(user, nullptr);
    user->FK_EnumID = 1;
    ASSERT_TRUE(SysDB->Parameters->SaveItem(user));
    showList(QStringLiteral("PE_ALARMBITS_T"));
    ASSERT_EQ(editor->FEnumItemsInfoList->UsageCount, 0);
    user->FK_EnumID = 3;
    ASSERT_TRUE(SysDB->Parameters->SaveItem(user));
    for (int answerGiven : {mrNo, mrYes}) {
        titles.clear();
        shown.clear();
        answer = answerGiven;
        editor->btnDeleteEnum->click();
        EXPECT_EQ(titles, QStringList{CoreText(10113)});
        EXPECT_EQ(shown, QStringList{QStringLiteral("De lijst [PE_ALARMBITS_T] wordt gebruikt door Alarmbits; die verliezen "
                                                    "hun lijst. Toch verwijderen?")});
    }
    EXPECT_EQ(SysDB->Enums->FindByID(3), nullptr);
    EXPECT_EQ(user->FK_EnumID, 0) << "the parameter told it loses its list, and losing it";

    // The pane shows the list the list box moved on to, and what is typed there goes into it.
    auto* current = static_cast<TEnumRecord*>(lists->Items().Objects(lists->GetItemIndex()));
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->ID, 3);
    EXPECT_EQ(editor->FEnumItemsInfoList->Enum, current);
    EXPECT_EQ(editor->labEnumID->text(), QString::number(current->ID));
    EXPECT_EQ(editor->txtEnumName->text(), current->Name);
    EXPECT_EQ(editor->FEnumItemsInfoList->Count(), current->Items.Count());
    const QStringList listsInFile = RowsOf(*SysDB->Database, QStringLiteral("SELECT EnumID, Name FROM DefEnums ORDER BY 1"));
    const int itemsBefore = current->Items.Count();
    ASSERT_NO_FATAL_FAILURE(TypeNewItem(items, QStringLiteral("Wees")));
    EXPECT_EQ(RowsOf(*SysDB->Database, QStringLiteral("SELECT EnumID, Name FROM DefEnums ORDER BY 1")), listsInFile)
        << "no list nobody asked for";
    EXPECT_EQ(current->Items.Count(), itemsBefore + 1);
    EXPECT_EQ(RowsOf(*SysDB->Database, QStringLiteral("SELECT t.Text FROM EnumItems i JOIN Texts t ON t.TextID = i.FK_TextID"
                                                      " AND t.FK_LangID = 1 WHERE i.EnumID = %1 AND t.Text = 'Wees'")
                                           .arg(current->ID)),
              QStringList{"Wees"});
}

// A colour value and a named reference ask at Ctrl+Delete, naming the record: No (as Escape gives)
// keeps it, Yes deletes just that one, and the row after it, current then, stays.
TEST_F(DefinitionsDeleteRoad, AColourValueAndANamedReferenceAskAtTheKeyAndYesDeletesJustThatOne)
{
    constexpr std::int32_t ColourValuesTable = 4;
    constexpr std::int32_t NamedRefsTable = 5;
    TfrmAppSetup* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const struct {
        std::int32_t table;
        TVuskDrawGrid* grid;
        TBaseTableList* records;
        std::int32_t id;
        const char* name;
        const char* sql; // the rows of the table
    } cases[] = {
        {ColourValuesTable, editor->grdColorValues, SysDB->ColorValues.get(), 3, "Blauw", "SELECT count(*) FROM ColorValues"},
        {NamedRefsTable, editor->grdNamedRefs, SysDB->NamedRefs.get(), 1, "OutsideTemperature",
         "SELECT count(*) FROM DefNamedRefs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(ShowTable(editor, c.table));
        ASSERT_TRUE(c.grid->isVisible());
        const int records = c.records->Count();
        const QString rows = RowsOf(*SysDB->Database, QLatin1String(c.sql)).value(0);
        for (int answerGiven : {mrNo, mrYes}) {
            SCOPED_TRACE(answerGiven == mrYes ? "Ja" : "Nee");
            titles.clear();
            shown.clear();
            answer = answerGiven;
            ASSERT_GE(GridRow(c.grid, c.id), 0);
            ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(c.grid, GridRow(c.grid, c.id)));
            EXPECT_EQ(titles, QStringList{CoreText(10113)});
            EXPECT_EQ(shown, QStringList{QStringLiteral("Weet u zeker dat u [%1] wilt verwijderen?").arg(QLatin1String(c.name))});
            const int gone = answerGiven == mrYes ? 1 : 0;
            EXPECT_EQ(c.records->FindByID(c.id) == nullptr, gone == 1);
            EXPECT_EQ(c.records->Count(), records - gone);
            EXPECT_EQ(RowsOf(*SysDB->Database, QLatin1String(c.sql)), QStringList{QString::number(rows.toInt() - gone)});
        }
    }
    Grab("definitions-delete-named-refs");
}

// A device of no terminal of the installation asks without the terminals' line; a device whose
// version will not go (its row gone from the file behind the editor's back) is kept on the grid's
// key and on its tree node alike, with its versions, and the user is told.
TEST_F(DefinitionsDeleteRoad, ADeviceOfNoTerminalAsksWithoutThemAndOneThatFailsStaysAndSaysSo)
{
    TfrmAppSetup* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NO_FATAL_FAILURE(TerminalsKnown());
    auto* spare = new TDeviceRecord;
    spare->PendingDeviceType = 9;
    spare->Name = QStringLiteral("ZR-Reserve 900");
    ASSERT_TRUE(SysDB->Devices->AddItem(spare));
    editor->FRootDevices->GetTreeNode()->setExpanded(true);
    form->ExplorerTree()->setCurrentItem(editor->FRootDevices->GetTreeNode());
    PumpFor(20);
    TVuskDrawGrid* devices = editor->grdDevices;
    ASSERT_TRUE(devices->isVisible());
    ASSERT_GE(GridRow(devices, 9), 0);
    answer = mrNo;
    ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(devices, GridRow(devices, 9)));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Weet u zeker dat u het apparaat [ZR-Reserve 900] wilt verwijderen?")});

    // ZR-Warmte 300's one version (5) no longer in the file.
    SysDB->Database->ExecuteScript(QStringLiteral("DELETE FROM DeviceVersions WHERE ID = 5"));
    const QString told = QStringLiteral("Het apparaat [ZR-Warmte 300] is niet verwijderd; het apparaat en zijn versies zijn ongewijzigd.");
    const struct {
        const char* road;
        std::function<void()> erase;
    } roads[] = {
        {"grid key", [&] { CtrlDeleteOn(devices, GridRow(devices, 3)); }},
        {"tree node",
         [&] {
             TBaseNode* node = FindNodeMatching(editor->FRootDevices, [](TBaseNode* n) {
                 return n->Kind == EditorNodeKind::Device && n->ID == 3;
             });
             ASSERT_NE(node, nullptr);
             form->ExplorerTree()->DeleteNode(node, true);
         }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        shown.clear();
        answer = mrYes;
        ASSERT_NO_FATAL_FAILURE(r.erase());
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown.value(1), told);
        EXPECT_NE(SysDB->Devices->FindByID(3), nullptr);
        EXPECT_NE(SysDB->DeviceVersions->FindByID(5), nullptr) << "the list keeps the version";
        EXPECT_EQ(RowsOf(*SysDB->Database, QStringLiteral("SELECT Name FROM Devices WHERE DeviceType = 3")),
                  QStringList{"ZR-Warmte 300"});
        EXPECT_GE(GridRow(devices, 3), 0);
    }
}

// A sub-application whose groups other applications' entries and parameters name is kept, by
// the applications grid's key, before anything is asked, naming those applications; nothing of
// it goes.
TEST_F(DefinitionsDeleteRoad, AnApplicationWhoseGroupsOthersNameIsKeptNamingThem)
{
    TfrmAppSetup* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const auto count = [](const char* table) {
        return RowsOf(*SysDB->Database, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).value(0);
    };
    const QString groups = count("Groups");
    const QString parameters = count("Pars");
    form->ExplorerTree()->setCurrentItem(editor->FRootSubApplications->GetTreeNode());
    PumpFor(20);
    TVuskDrawGrid* grid = editor->grdApplications;
    ASSERT_TRUE(grid->isVisible());
    answer = mrYes;
    ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(grid, GridRow(grid, 5)));
    EXPECT_EQ(shown.join(QLatin1Char('#')).toStdString(),
              "De applicatie [Strategie] blijft: andere applicaties gebruiken haar groepen of referenties: "
              "Klimaatregeling (nieuw), Klimaatregeling");
    EXPECT_NE(SysDB->Applications->FindByID(5), nullptr);
    EXPECT_GE(GridRow(grid, 5), 0);
    EXPECT_EQ(count("Groups"), groups);
    EXPECT_EQ(count("Pars"), parameters);
}

// An application the connected installation's terminals run is named with them in its question
// (the ventilation terminal runs Ventilatie; none runs a new one); what the station bound to it
// stays readable.
TEST_F(DefinitionsDeleteRoad, AnApplicationAsksNamingTheTerminalsThatRunIt)
{
    TfrmAppSetup* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NO_FATAL_FAILURE(TerminalsKnown());
    auto* spare = new TDefApplication;
    spare->Class = 1;
    spare->AT = 900;
    spare->Caption = QStringLiteral("Reserve");
    ASSERT_TRUE(SysDB->Applications->AddItem(spare));
    const std::int32_t spareID = spare->ID;
    form->ExplorerTree()->setCurrentItem(editor->FRootApplications->GetTreeNode());
    PumpFor(20);
    TVuskDrawGrid* grid = editor->grdApplications;
    ASSERT_TRUE(grid->isVisible());
    const struct {
        std::int32_t id;
        const char* question;
    } cases[] = {
        {2, "Weet u zeker dat de applicatie [Ventilatie] verwijderd moet worden?\n"
            "Met de applicatie gaan ook 0 groepen met 0 parameters en 2 alarmen.\n"
            "Terminals op de verbonden installatie met deze applicatie (1): Ventilatie zuid"},
        {spareID, "Weet u zeker dat de applicatie [Reserve] verwijderd moet worden?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto* application = static_cast<const TDefApplication*>(SysDB->Applications->FindByID(c.id));
        ASSERT_NE(application, nullptr);
        for (int answerGiven : {mrNo, mrYes}) {
            shown.clear();
            answer = answerGiven;
            ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(grid, GridRow(grid, c.id)));
            EXPECT_EQ(shown.join(QLatin1Char('#')).toStdString(), c.question);
            EXPECT_EQ(SysDB->Applications->FindByID(c.id) != nullptr, answerGiven == mrNo);
        }
        ASSERT_TRUE(PumpUntil([&] { return GridRow(grid, c.id) < 0; }, 5000)) << "its row gone from the grid";
        // The terminals bound to it still read it, as the explorer and the set-up window do, and
        // bind again when their data changes, without reading freed memory.
        const TTerminalsList& terminals = *form->ActiveConnection()->Terminals;
        for (int i = 0; i < terminals.Count(); ++i) {
            TExTerminalDevice* terminal = terminals.EntryAt(i);
            EXPECT_FALSE(terminal->GetApplicationName().isEmpty()) << "terminal " << i;
            terminal->UpdateDefinitions();
        }
    }
}

// "Algemeen" of Klimaatregeling deleted from the application groups grid at 1.20 takes the segment
// function drawn below it (its part at 1.20) along: no entry names a parent gone at that version,
// and the tree no longer lists it.
TEST_F(DefinitionsDeleteRoad, AGroupEntryDeletedFromTheGridTakesTheEntriesBelowIt)
{
    TfrmAppSetup* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    TBaseNode* application = FindNodeMatching(editor->FRootApplications, [](TBaseNode* n) {
        return n->Kind == EditorNodeKind::Application && static_cast<TNodeDBApplication*>(n)->Application() &&
               static_cast<TNodeDBApplication*>(n)->Application()->ID == 1;
    });
    ASSERT_NE(application, nullptr);
    for (TBaseNode* above = application->Parent; above; above = above->Parent)
        if (above->GetTreeNode())
            above->GetTreeNode()->setExpanded(true);
    form->ExplorerTree()->setCurrentItem(application->GetTreeNode());
    PumpFor(20);
    TVuskDrawGrid* grid = editor->grdAppGroups;
    ASSERT_TRUE(grid->isVisible());
    const auto listed = [&](std::int32_t originalID) {
        return FindNodeMatching(application, [originalID](TBaseNode* n) {
                   return n->Kind == EditorNodeKind::Group && n->ID == originalID;
               }) != nullptr;
    };
    ASSERT_TRUE(listed(1) && listed(3));
    const QString question = QStringLiteral("Weet u zeker dat deze groep [Algemeen] verwijderd moet worden?\n"
                                            "Met de groep gaan ook de groepen eronder: Segmentfunctie");
    for (int answerGiven : {mrNo, mrYes}) {
        SCOPED_TRACE(answerGiven == mrYes ? "Ja" : "Nee");
        shown.clear();
        answer = answerGiven;
        ASSERT_GE(GridRow(grid, 1), 0);
        ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(grid, GridRow(grid, 1)));
        EXPECT_EQ(shown.join(QLatin1Char('#')).toStdString(), question.toStdString());
    }
    PumpFor(20);
    const std::uint32_t shownVersion = static_cast<TNodeDBApplication*>(application)->SelectedVersion()->Version;
    // At the version shown neither is left; before it both stay, the one below the other.
    EXPECT_EQ(RowsOf(*SysDB->Database,
                     QStringLiteral("SELECT ID FROM AppGroups WHERE FK_AppID = 1 AND CASE OriginalID WHEN 0 THEN ID ELSE"
                                    " OriginalID END IN (1, 3) AND AppVersionStart <= %1 AND (AppVersionEnd < 0 OR"
                                    " AppVersionEnd >= %1)")
                         .arg(shownVersion)),
              QStringList());
    EXPECT_EQ(RowsOf(*SysDB->Database,
                     QStringLiteral("SELECT c.ID FROM AppGroups c WHERE c.ParentID <> 0 AND NOT EXISTS (SELECT 1 FROM"
                                    " AppGroups p WHERE p.FK_AppID = c.FK_AppID AND CASE p.OriginalID WHEN 0 THEN p.ID"
                                    " ELSE p.OriginalID END = c.ParentID)")),
              QStringList());
    EXPECT_LT(GridRow(grid, 1), 0);
    EXPECT_LT(GridRow(grid, 3), 0);
    EXPECT_FALSE(listed(1)) << "the tree lists Algemeen no more";
    EXPECT_FALSE(listed(3));
}
