/*
 * Drives the selection-list page of the definition editor through its commands: searching, editing
 * rules, new lists, pasting, merging, deleting, importing and cleaning up. Two models of one class
 * are involved, one behind the browser grid and one behind the chooser grid for a parameter's
 * allowed items. Dialogs are answered in advance through typed, answer and onShown, and what was
 * displayed is collected in shown and prompts. Tests of failing commands compare the file before
 * and after, and also check that records and list box still agree with it. SQL triggers make a
 * write fail at a chosen row.
 */
#include "EditorWindowFixture.h"
#include "tests/platform/FormatTestSettings.h"

#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskListBox.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumUsagesInfoList.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableParameters.h"
#include "platform/rtl/StringList.h"
#include "tests/support/RightClick.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>

#include <gtest/gtest.h>

namespace {

class EditorEnumLists : public EditorWindowFixture {
protected:
    // Called by each test instead of from SetUp, so that a test can first change the file and load
    // the records again before the window reads them.
    void Open()
    {
        OpenWindow();
        window->show();
        window->ShowDetailView(9);
    }
    TEnumItemsInfoList& Browser() { return *window->FEnumItemsInfoList; }
    TEnumRecord* List(int id) { return static_cast<TEnumRecord*>(sysDB->Enums->FindByID(id)); }
    // Shows a list in the browser as choosing it in the list box does.
    TEnumRecord* Show(TEnumRecord* list)
    {
        // The rows are rebuilt by Refresh, so it has to follow the assignment. The current line of
        // the list box is not moved by this helper.
        Browser().Enum = list;
        Browser().Refresh();
        return list;
    }
    TDefParameter* Parameter(int index) { return static_cast<TDefParameter*>(sysDB->Parameters->Get(index)); }
    // Searches the records in memory, in their own order, and gives null when no parameter uses
    // the list.
    TDefParameter* FirstParameterOfList(int enumID)
    {
        for (int i = 0; i < sysDB->Parameters->Count(); ++i)
            if (Parameter(i)->FK_EnumID == enumID)
                return Parameter(i);
        return nullptr;
    }
    QString ListBoxLines()
    {
        QStringList lines;
        const rtl::TStringList& items = window->lstEnums->Items();
        for (int i = 0; i < items.Count(); ++i)
            lines << items.Strings(i);
        return lines.join(QLatin1Char('|'));
    }
    // The items of a list as "id=text" in item order.
    static QString Items(const TEnumRecord* list)
    {
        // Reads the records in memory, unlike the SQL helpers below, so a test can compare both
        // sides. A null list gives an empty string.
        QStringList items;
        for (int i = 0; list && i < list->Items.Count(); ++i)
            items << QStringLiteral("%1=%2").arg(list->Item(i)->ID).arg(list->Item(i)->Text);
        return items.join(QLatin1Char(','));
    }
    QString UsersOf(int enumID)
    {
        // Ordered by number, not as text, and empty when nobody uses the list. Splitting that
        // empty string would still give one part, so tests that split it first make sure there are
        // users.
        return Rows(QStringLiteral("SELECT ID FROM Pars WHERE FK_EnumID = %1 ORDER BY ID").arg(enumID)).join(QLatin1Char(','));
    }
    // Everything the list commands may change, as the file holds it.
    QString ListsInFile()
    {
        // The three results are joined into one string, so a single comparison notices an item, a
        // name or a parameter's list that was added, lost or changed.
        return Table(QStringLiteral("SELECT EnumID, ItemID, FK_TextID FROM EnumItems ORDER BY 1, 2")) + QLatin1Char('/') +
               Table(QStringLiteral("SELECT EnumID, Name FROM DefEnums ORDER BY 1")) + QLatin1Char('/') +
               Table(QStringLiteral("SELECT ID, FK_EnumID FROM Pars WHERE FK_EnumID <> 0 ORDER BY 1"));
    }
    // Opens the edit menu over the items grid's column `columnID` as the right mouse button does,
    // on the header: a press on the new-line row would begin a new item.
    void RightClickItems(int columnID)
    {
        TVuskDrawGrid* grid = window->grdEnumItems;
        // Row 0 is the header. CellRect wants the position of the column among the visible ones,
        // not its id, hence the conversion.
        const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(columnID), 0);
        const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        RightClickAt(grid->viewport(), at);
        // The click leaves the menu open. It is closed here because the tests call the menu's
        // commands directly.
        window->mnuEdit->close();
    }
    // Pastes `text` into the shown list over the column `columnID`.
    void Paste(int columnID, const QString& text)
    {
        // The click comes first because it settles the column, and with it the language, that the
        // paste writes to. The text must be ready before the command runs, since the command asks
        // for it at once.
        RightClickItems(columnID);
        typed = text;
        window->mnuEnumFullPasteClick();
    }
    // A new list of the browser, as "*Nieuwe lijst" makes it.
    TEnumRecord* NewShownList()
    {
        TEnumRecord* list = sysDB->Enums->CreateEnum();
        // The list gets its line in the chooser lists before it is shown, so that commands which
        // update that line can find it.
        window->AddChooserList(list);
        return Show(list);
    }
    // Answers the merge dialog with these two entries (null: none chosen) and `result`.
    void AnswerMerge(const QString& oldLine, const QString& newLine, int result)
    {
        answer = result;
        // The two boxes are empty outside the dialog, so the lines can only be picked once it is
        // up. The callback runs after this function has returned, which is why it holds copies of
        // the strings.
        onShown = [this, oldLine, newLine] {
            for (auto [box, line] : {std::pair{window->cboMergeOld, oldLine}, std::pair{window->cboMergeNew, newLine}})
                if (!line.isNull())
                    box->SetItemIndex(box->Items().IndexOf(line));
        };
    }
    // The list the list box has current; null when none.
    TEnumRecord* CurrentInListBox() const
    {
        // The index can be negative when nothing is current, and is checked against the count
        // before the object is fetched.
        const int index = window->lstEnums->GetItemIndex();
        return index >= 0 && index < window->lstEnums->Items().Count()
                   ? static_cast<TEnumRecord*>(window->lstEnums->Items().Objects(index))
                   : nullptr;
    }
    QString Line(int enumID)
    {
        const rtl::TStringList& items = window->lstEnums->Items();
        // The list must be in the list box: without a line for it there is no valid index to read
        // from.
        return items.Strings(items.IndexOfObject(List(enumID)));
    }
};

} // namespace

TEST_F(EditorEnumLists, SearchViewSwitchAndEditRules)
{
    Open();
    const int all = window->lstEnums->Items().Count();
    ASSERT_GT(all, 2);
    // Blanks alone count as no search, so the filter stays empty instead of hiding every line.
    window->txtEnumSearchField->setText(QStringLiteral("   "));
    EXPECT_EQ(window->lstEnums->FilterText(), QString());
    window->txtEnumSearchField->setText(QStringLiteral("xyz"));
    EXPECT_EQ(window->lstEnums->FilterText(), QStringLiteral("xyz"));

    window->mnuEnum->SetSelectedIndex(1);
    // The handler is called by hand after the index is set, as a click on the menu would do.
    window->mnuEnumClick();
    EXPECT_TRUE(window->grdEnumItems->isHidden());
    EXPECT_TRUE(window->btnCleanUp->isHidden());
    EXPECT_FALSE(window->grdEnumUsages->isHidden());
    window->mnuEnum->SetSelectedIndex(0);
    window->mnuEnumClick();
    EXPECT_FALSE(window->grdEnumItems->isHidden() || window->btnCleanUp->isHidden());
    EXPECT_TRUE(window->grdEnumUsages->isHidden());

    // A narrower page keeps the buttons inside it, right-aligned with the grid under them.
    QWidget* page = window->panSelectionLists;
    // The distance between the right edges is measured before resizing, because the narrower page
    // has to show the same one.
    const int gap = window->grdEnumItems->geometry().right() - window->btnCleanUp->geometry().right();
    const QSize designed = page->size();
    page->resize(designed.width() - 80, designed.height());
    // The window is never on screen here: the resize reaches the page as it does when the page is shown.
    QResizeEvent resized(page->size(), designed);
    QCoreApplication::sendEvent(page, &resized);
    // Being inside the page is not enough: a button pushed too far left would cover the type box,
    // so its left edge is checked against that box as well.
    for (QWidget* button : std::initializer_list<QWidget*>{window->btnDeleteEnum, window->btnCleanUp}) {
        EXPECT_TRUE(page->rect().contains(button->geometry())) << button->objectName().toStdString();
        EXPECT_GT(button->x(), window->cboEnumType->geometry().right()) << button->objectName().toStdString();
    }
    EXPECT_EQ(window->grdEnumItems->geometry().right() - window->btnCleanUp->geometry().right(), gap);

    // The chooser's rows: one allowed, one not.
    TEnumItemsInfoList& chooser = *window->FParEnumItemsInfoList;
    chooser.Enum = List(2);
    chooser.Refresh();
    ASSERT_GE(chooser.Count(), 2);
    chooser.ItemRow(0)->Selected = true;
    chooser.ItemRow(1)->Selected = false;
    struct Case {
        TVuskDrawGrid* Grid;
        int Row;
        int ColumnID;
        bool ReadOnly;
        bool Editable;
    };
    // In the browser grid columns 1, 3, 2000 and 2001 can be edited, columns 2 and 111 cannot, and
    // read-only definitions block the first group too. In the chooser grid the answer also depends
    // on the row: the text column 2000 is open on the allowed row 0 and closed on row 1, while the
    // id column 1 stays open there. Column 4, the tick, takes no editor because the space bar
    // switches it.
    const Case cases[] = {
        {window->grdEnumItems, 0, 1, false, true},       {window->grdEnumItems, 0, 3, false, true},
        {window->grdEnumItems, 0, 2000, false, true},    {window->grdEnumItems, 0, 2001, false, true},
        {window->grdEnumItems, 0, 2, false, false},      {window->grdEnumItems, 0, 111, false, false},
        {window->grdEnumItems, 0, 2000, true, false},    {window->grdEnumItems, 0, 1, true, false},
        {window->grdParEnumItems, 0, 4, false, false},   {window->grdParEnumItems, 0, 2000, false, true},
        {window->grdParEnumItems, 1, 2000, false, false}, {window->grdParEnumItems, 1, 1, false, true},
    };
    Show(List(2));
    for (const Case& c : cases) {
        sysDB->ReadOnly = c.ReadOnly;
        // Each grid needs a row from its own model, since the handler is shared and the row passed
        // to it decides part of the answer.
        TEnumItemsInfoList& model = c.Grid == window->grdParEnumItems ? chooser : Browser();
        TVuskColumn column(nullptr);
        column.ColumnID = c.ColumnID;
        bool allow = true;
        window->grdEnumItemsCanEdit(c.Grid, &column, model.ItemRow(c.Row), allow);
        EXPECT_EQ(allow, c.Editable) << c.ColumnID << " row " << c.Row << " read-only " << c.ReadOnly;
    }
    // Writing is allowed again before the last check, so that its refusal can only come from the
    // missing row.
    sysDB->ReadOnly = false;
    bool allow = true;
    window->grdEnumItemsCanEdit(window->grdEnumItems, window->grdEnumItems->FindColumnById(1), nullptr, allow);
    EXPECT_FALSE(allow);
}

TEST_F(EditorEnumLists, ChooserSelectionBecomesExplicitAndKeepsTheLastItem)
{
    Open();
    TEnumItemsInfoList& chooser = *window->FParEnumItemsInfoList;
    chooser.Enum = List(2);
    chooser.Refresh();
    ASSERT_EQ(chooser.Count(), 3);
    TVuskDrawGrid* grid = window->grdParEnumItems;
    // Column 4 holds the tick; the space bar acts only while this column is current.
    grid->SetCol(grid->IndexOfVisibleColumnId(4));
    const auto space = [&](int row) {
        // Grid rows count the fixed ones, model rows do not, so row 0 of the model is the first
        // row below the header.
        grid->SetRow(row + grid->FixedRows());
        QChar key(' ');
        window->grdParEnumItemsKeyPress(grid, key);
    };
    for (int i = 0; i < 3; ++i)
        chooser.ItemRow(i)->Selected = true;
    // AllSelected is set next to the ticks because it is a state of its own. The first change by
    // hand ends it, and ticking row 1 again does not bring it back, although all three rows are
    // then ticked once more.
    chooser.AllSelected = true;
    space(1);
    EXPECT_FALSE(chooser.ItemRow(1)->Selected);
    EXPECT_FALSE(chooser.AllSelected);
    space(1);
    EXPECT_TRUE(chooser.ItemRow(1)->Selected);
    EXPECT_FALSE(chooser.AllSelected);

    // Only row 2 left: it cannot be cleared.
    chooser.ItemRow(0)->Selected = false;
    chooser.ItemRow(1)->Selected = false;
    // A parameter must keep at least one allowed item, so clearing the last ticked row is refused
    // and its tick stays.
    space(2);
    EXPECT_TRUE(chooser.ItemRow(2)->Selected);
    // Another key or column does nothing.
    QChar other('x');
    window->grdParEnumItemsKeyPress(grid, other);
    // Row 0 was cleared above and stays cleared: the space bar outside the tick column is not
    // taken as a tick.
    grid->SetCol(grid->IndexOfVisibleColumnId(1));
    space(0);
    EXPECT_FALSE(chooser.ItemRow(0)->Selected);
}

TEST_F(EditorEnumLists, NewListsTakeTheChoosersKindAndShowAnEmptyLine)
{
    Open();
    const int lines = window->lstEnums->Items().Count();
    for (int kind : {2, 1}) {
        // Set again in each round, because showing the list made in the previous round has put
        // that list's kind here.
        window->FParEnumItemsInfoList->EnumType = kind;
        window->mnuNewEnumClick();
        // New lists are added at the end of both the list box and the combo, so the last object is
        // the one just made. It has neither a name nor items, which makes its line empty.
        auto* made = static_cast<TEnumRecord*>(window->lstEnums->Items().Objects(window->lstEnums->Items().Count() - 1));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Kind, kind);
        EXPECT_EQ(window->lstEnums->Items().Strings(window->lstEnums->Items().Count() - 1), QString());
        EXPECT_EQ(window->cboEnumItems->Items().Objects(window->cboEnumItems->Items().Count() - 1), made);
        EXPECT_EQ(window->FParEnumItemsInfoList->Enum, made) << "the chooser shows the new list";
    }
    EXPECT_EQ(window->lstEnums->Items().Count(), lines + 2);
    // Showing a list hands its kind on to the next new one.
    window->FParEnumItemsInfoList->EnumType = 2;
    window->FParEnumItemsInfoList->Enum = List(1);
    // Refresh copies the kind of the shown list into EnumType, so a value set by hand lasts only
    // until the next Refresh.
    window->FParEnumItemsInfoList->Refresh();
    EXPECT_EQ(window->FParEnumItemsInfoList->EnumType, List(1)->Kind);
}

TEST_F(EditorEnumLists, AListChosenInTheChoosersComboIsShown)
{
    Open();
    TVuskComboBox* combo = window->cboEnumItems;
    // The combo gets the same lines and objects as the list box, so a list can be looked up in it
    // by its record.
    combo->SetItems(window->lstEnums->Items());
    ASSERT_GE(combo->Items().IndexOfObject(List(1)), 0);
    combo->SetItemIndex(combo->Items().IndexOfObject(List(1)));
    window->FParEnumItemsInfoList->AllSelected = false; // items were ticked off in the list shown before
    // A combo box sends activated when the user picks an entry, not when the index is set by code,
    // so the signal is sent by hand.
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(window->FParEnumItemsInfoList->Enum, List(1));
    EXPECT_EQ(window->FParEnumItemsInfoList->Count(), List(1)->Items.Count());
    EXPECT_TRUE(window->FParEnumItemsInfoList->AllSelected) << "a newly chosen list allows every item";

    // The right button on the chooser offers its list commands.
    for (QWidget* part : {static_cast<QWidget*>(combo), static_cast<QWidget*>(combo->lineEdit())}) {
        // Both widgets are tried because the line edit inside an editable combo box receives
        // context menu events itself and would otherwise show its own standard menu.
        SCOPED_TRACE(part->metaObject()->className());
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(4, 4), part->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(part, &menu);
        EXPECT_TRUE(window->submnuEnumItems->isVisible());
        // Closed in each round, or the second check would find the menu still open from the first.
        window->submnuEnumItems->close();
    }
}

TEST_F(EditorEnumLists, TheNameIsStoredOnlyWhenChangedAndAPostShowsTheCaptionAlone)
{
    Open();
    TEnumRecord* list = Show(List(2));
    window->txtEnumName->setText(QStringLiteral("Standen"));
    // The text now differs from the stored name, but the flag says that the user did not type it.
    // Leaving the field must then write nothing and keep the list's stamp.
    window->txtEnumName->setModified(false);
    const QString before = Table(QStringLiteral("SELECT Name FROM DefEnums WHERE EnumID = 2"));
    const rtl::TDateTime stamp = list->Modified;
    window->txtEnumNameExit();
    EXPECT_EQ(Table(QStringLiteral("SELECT Name FROM DefEnums WHERE EnumID = 2")), before);
    EXPECT_EQ(list->Modified, stamp);

    // setText does not mark the field as modified, so typing is imitated by setting the flag.
    // Storing the name clears it again, which keeps a second exit from writing once more.
    window->txtEnumName->setModified(true);
    window->txtEnumNameExit();
    EXPECT_EQ(Table(QStringLiteral("SELECT Name FROM DefEnums WHERE EnumID = 2")), QStringLiteral("Standen"));
    EXPECT_FALSE(window->txtEnumName->isModified());
    // Filling the whole list box writes the name in front, as "Standen = " and the items. Posting
    // an item, as the paste below does, rewrites only this list's line and puts the bare items
    // there.
    window->FillEnumList();
    EXPECT_TRUE(Line(2).startsWith(QStringLiteral("Standen = ")));

    Paste(2000, QStringLiteral("1=Uit"));
    EXPECT_EQ(Line(2), list->ItemsText);
    EXPECT_EQ(window->lstEnums->GetItemIndex(), window->lstEnums->Items().IndexOfObject(list));
}

TEST_F(EditorEnumLists, FullPasteUpdatesAndAddsItemsInTheClickedLanguage)
{
    Open();
    // Expected lists the items in order of id, whatever the order in the pasted text.
    struct Case {
        const char* Name;
        int ColumnID;
        QString First;  // pasted into the text column first; null: nothing
        QString Second; // then into `ColumnID`
        QString Expected;
    };
    // An existing id gets the new text and an unknown one is added: after 1 and 2, pasting
    // "2=Zwei,3=Drei" changes 2 and adds 3. When an id comes twice, the last text wins. Ids run
    // from 0 to 65535; entries outside that range, or marked with "!", are passed over. Quotes
    // protect commas and blanks, so in the fifth case the bare "2=c d" ends at the blank as "2=c".
    // Over the id column no text is written: item 1 keeps "Een" and item 2 starts empty.
    const Case cases[] = {
        {"caption into an empty list", 2000, {}, QStringLiteral("\"2=Twee\",\"1=Een\""), QStringLiteral("1=Een,2=Twee")},
        {"replace and add", 2000, QStringLiteral("1=Een,2=Twee"), QStringLiteral("2=Zwei,3=Drei"),
         QStringLiteral("1=Een,2=Zwei,3=Drei")},
        {"one id twice", 2000, {}, QStringLiteral("5=a,5=b"), QStringLiteral("5=b")},
        {"id limits", 2000, {}, QStringLiteral("0=nul,65535=max,-1=neg,65536=over"), QStringLiteral("0=nul,65535=max")},
        {"quoted comma, bare blank", 2000, {}, QStringLiteral("\"1=a, b\",2=c d"), QStringLiteral("1=a, b,2=c")},
        {"id column", 1, QStringLiteral("1=Een"), QStringLiteral("1=X,2=Y"), QStringLiteral("1=Een,2=")},
        {"inverted bit", 2000, {}, QStringLiteral("\"1=a\",\"!3=b\""), QStringLiteral("1=a")},
        {"blanks only", 2000, {}, QStringLiteral("   "), QString()},
    };
    for (const Case& c : cases) {
        TEnumRecord* list = NewShownList();
        // Null means that nothing is pasted first, so the case starts from an empty list.
        if (!c.First.isNull())
            Paste(2000, c.First);
        Paste(c.ColumnID, c.Second);
        EXPECT_EQ(Items(list), c.Expected) << c.Name;
        // The file must hold as many rows as the record has items, so an item kept in memory alone
        // would be noticed.
        EXPECT_EQ(Rows(QStringLiteral("SELECT ItemID FROM EnumItems WHERE EnumID = %1 ORDER BY 1").arg(list->ID)).size(),
                  list->Items.Count())
            << c.Name;
        // The paste must not leave a row of the grid in edit, as a later post could then write it
        // again.
        EXPECT_EQ(window->grdEnumItems->EditState(), 0) << c.Name;
        // The rows follow the grid's order.
        for (int i = 0; i + 1 < Browser().Count(); ++i)
            EXPECT_LT(TEnumItemsInfoList::ItemOf(*Browser().ItemRow(i)).ID,
                      TEnumItemsInfoList::ItemOf(*Browser().ItemRow(i + 1)).ID)
                << c.Name;
    }
    // Checked once for all cases together: entries that are passed over cause no message.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
    // Cancelled: nothing.
    TEnumRecord* list = NewShownList();
    RightClickItems(2000);
    // A null text stands for a cancelled dialog, unlike the blanks in the last case above, which
    // were entered and confirmed.
    typed = QString();
    window->mnuEnumFullPasteClick();
    EXPECT_EQ(list->Items.Count(), 0);
}

TEST_F(EditorEnumLists, ARefusedEntryStopsThePasteAndLeavesTheListAsItWas)
{
    Open();
    TEnumRecord* list = Show(List(2));
    const QString items = Items(list);
    const QString before = ListsInFile();
    // The refusal comes in the middle on purpose: entry 1 changes an existing item and entry 20
    // adds one before 30 is refused. All of it has to be undone, and 40 must not be added
    // afterwards.
    sysDB->Database->ExecuteScript(QStringLiteral(
        "CREATE TRIGGER NoThree BEFORE INSERT ON EnumItems WHEN NEW.ItemID = 30 BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    Paste(2000, QStringLiteral("1=Een,20=Twintig,30=Dertig,40=Veertig"));
    EXPECT_EQ(ListsInFile(), before);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("30=Dertig"))) << shown[0].toStdString();
    EXPECT_EQ(window->grdEnumItems->EditState(), 0);
    // The lists are read again from the file.
    EXPECT_EQ(Browser().Enum, nullptr);
    EXPECT_EQ(Items(List(2)), items);
    EXPECT_EQ(window->lstEnums->Items().Count(), sysDB->Enums->Count());
}

TEST_F(EditorEnumLists, MergingRepointsEveryUserAndKeepsTheOldList)
{
    Open();
    const QString users1 = UsersOf(1);
    const QString users2 = UsersOf(2);
    ASSERT_FALSE(users1.isEmpty());
    ASSERT_FALSE(users2.isEmpty());
    // The stamps of the parameters that already used list 2 are kept for later: the merge does not
    // concern them and must not save them.
    const QString untouched = Table(QStringLiteral("SELECT ID, Modified FROM Pars WHERE FK_EnumID = 2"));
    const std::vector<std::uint16_t> selection = FirstParameterOfList(1)->EnumSelection;
    const QString items1 = Items(List(1));

    // Cancel, one list left empty, or one list twice: nothing.
    const std::tuple<QString, QString, int> refused[] = {
        {Line(1), Line(2), TfrmModal::mrCancel}, {Line(1), QString(), TfrmModal::mrOk}, {Line(1), Line(1), TfrmModal::mrOk}};
    for (const auto& [from, to, result] : refused) {
        // The answer is prepared anew for each try, with the lines as they read at that moment.
        AnswerMerge(from, to, result);
        window->Lijstensamenvoegen1Click();
        EXPECT_EQ(UsersOf(1), users1);
        // The boxes are emptied after every dialog, also a cancelled one, so they hold no list
        // records that could be deleted later.
        EXPECT_EQ(window->cboMergeOld->Items().Count(), 0);
        EXPECT_EQ(window->cboMergeNew->Items().Count(), 0);
    }

    // List 1 shown with its usages: both follow the merge at once.
    window->lstEnums->SetItemIndex(window->lstEnums->Items().IndexOfObject(List(1)));
    window->lstEnumsClick();
    ASSERT_EQ(window->FEnumUsagesInfoList->Count(), users1.split(QLatin1Char(',')).size());
    AnswerMerge(Line(1), Line(2), TfrmModal::mrOk);
    window->Lijstensamenvoegen1Click();
    EXPECT_EQ(Browser().UsageCount, 0);
    EXPECT_EQ(window->labEnumCountValue->text(), QStringLiteral("0"));
    EXPECT_EQ(window->FEnumUsagesInfoList->Count(), 0);
    EXPECT_EQ(UsersOf(1), QString());
    // The expected users are those of both lists. They are sorted as numbers because UsersOf
    // orders them that way; sorted as text, 10 would come before 9.
    QStringList merged = (users1 + QLatin1Char(',') + users2).split(QLatin1Char(','));
    std::sort(merged.begin(), merged.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(UsersOf(2), merged.join(QLatin1Char(',')));
    EXPECT_EQ(Table(QStringLiteral("SELECT ID, Modified FROM Pars WHERE FK_EnumID = 2 AND ID IN (%1)").arg(users2)), untouched);
    // The items allowed for a moved parameter stay as they were; only the list it points at
    // changes.
    EXPECT_EQ(static_cast<TDefParameter*>(sysDB->Parameters->FindByID(users1.split(QLatin1Char(',')).front().toInt()))
                  ->EnumSelection,
              selection);
    EXPECT_EQ(Items(List(1)), items1);
    EXPECT_GE(window->lstEnums->Items().IndexOfObject(List(1)), 0);
    // Four merges were started and shown holds four entries, so each dialog counts as one and
    // neither a refusal nor the success adds a message.
    EXPECT_TRUE(shown.size() == 4 && shown.back() == CoreText(2962)) << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(EditorEnumLists, AMergeFailingAtTheThirdParameterLeavesFileAndListsAsTheyWere)
{
    Open();
    const QStringList users = UsersOf(2).split(QLatin1Char(','));
    // Exactly three users are needed, so that the trigger on the last one leaves two that can be
    // repointed before the failure.
    ASSERT_EQ(users.size(), 3);
    const QString before = ListsInFile();
    sysDB->Database->ExecuteScript(QStringLiteral("CREATE TRIGGER NoThird BEFORE UPDATE ON Pars WHEN NEW.ID = %1 "
                                                  "BEGIN SELECT RAISE(ABORT, 'no'); END;")
                                       .arg(users[2]));
    AnswerMerge(Line(2), Line(3), TfrmModal::mrOk);
    window->Lijstensamenvoegen1Click();
    EXPECT_EQ(ListsInFile(), before);
    // The file can be restored by the database, but the records must go back too, or a later save
    // would write the failed merge after all.
    for (const QString& id : users)
        EXPECT_EQ(static_cast<TDefParameter*>(sysDB->Parameters->FindByID(id.toInt()))->FK_EnumID, 2);
    // The first entry is the merge dialog, the second the message, which has to name the parameter
    // that failed.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(users[2])) << shown[1].toStdString();
    EXPECT_EQ(window->lstEnums->Items().Count(), sysDB->Enums->Count());
    EXPECT_NE(window->lstEnums->Items().IndexOfObject(List(2)), -1);
}

TEST_F(EditorEnumLists, DeletingAListClearsEveryParameterPointingAtItWhateverTheCount)
{
    Open();
    TDefParameter* user = FirstParameterOfList(11);
    ASSERT_NE(user, nullptr);
    // The only use is cleared in memory and in the file, so the browser counts 0 when the list is
    // shown next.
    user->FK_EnumID = 0;
    ASSERT_TRUE(sysDB->Parameters->SaveItem(user));
    TEnumRecord* list = Show(List(11));
    EXPECT_EQ(Browser().UsageCount, 0);
    // Pointed at the list after the count: it must not keep pointing at nothing.
    TDefParameter* late = FirstParameterOfList(3);
    // The list is not refreshed after this, so UsageCount still says 0 while one parameter does
    // use the list. A delete that trusted this count would leave the parameter pointing at a list
    // that is gone.
    late->FK_EnumID = 11;
    ASSERT_TRUE(sysDB->Parameters->SaveItem(late));
    const std::vector<std::uint16_t> selection = late->EnumSelection;

    // Refused first: the list stays shown and its user stays in place, and the question makes up
    // the first entry in shown.
    answer = mrNo;
    window->btnDeleteEnumClick();
    EXPECT_EQ(Browser().Enum, list);
    EXPECT_EQ(UsersOf(11), QString::number(late->ID));

    // The usage grid shows the list's users until they lose it.
    window->FEnumUsagesInfoList->EnumID = 11;
    window->FEnumUsagesInfoList->Refresh();
    ASSERT_EQ(window->FEnumUsagesInfoList->Count(), 1);
    answer = mrYes;
    window->btnDeleteEnumClick();
    EXPECT_EQ(window->FEnumUsagesInfoList->Count(), 0);
    // Counted when asked: the question names the list and the parameter that uses it.
    ASSERT_EQ(shown.size(), 2);
    // The first placeholder takes the name of the list and the second the parameter, which proves
    // that the users were looked up again and not taken from the old count.
    EXPECT_EQ(shown[1], CoreText(2963).arg(QStringLiteral("IO_OUTPUT_TYPE_T"), late->GetCaption()));
    EXPECT_EQ(UsersOf(11), QString());
    EXPECT_EQ(late->FK_EnumID, 0);
    // As with a merge, only the link to the list is cleared; the parameter's own selection stays.
    EXPECT_EQ(late->EnumSelection, selection);
    EXPECT_EQ(Table(QStringLiteral("SELECT COUNT(*) FROM EnumItems WHERE EnumID = 11")), QStringLiteral("0"));
    EXPECT_EQ(Table(QStringLiteral("SELECT COUNT(*) FROM DefEnums WHERE EnumID = 11")), QStringLiteral("0"));
    EXPECT_EQ(Browser().Enum, CurrentInListBox()) << "the pane shows the list now current, if any";
    EXPECT_EQ(sysDB->Enums->FindByID(11), nullptr);
    EXPECT_EQ(window->lstEnums->Items().Count(), sysDB->Enums->Count());

    // A used list asks the other question.
    Show(List(2));
    window->btnDeleteEnumClick();
    // The text up to the second placeholder is compared, with the list's name filled in, so the
    // check does not depend on which users follow. The answer is still yes, so this list is
    // deleted too.
    EXPECT_TRUE(shown.back().startsWith(CoreText(2963).section(QStringLiteral("%2"), 0, 0).arg(QStringLiteral("PE_MODE_T"))))
        << shown.back().toStdString();
    EXPECT_EQ(UsersOf(2), QString());
}

TEST_F(EditorEnumLists, ReadOnlyDefinitionsRefuseEveryBulkCommandWithoutChange)
{
    Open();
    Show(List(2));
    const QString before = ListsInFile();
    sysDB->ReadOnly = true;
    const std::function<void()> commands[] = {
        [&] { window->Lijstensamenvoegen1Click(); }, [&] { window->btnDeleteEnumClick(); },
        [&] { window->btnCleanUpClick(); },         [&] { window->btnImportClick(); },
        [&] { window->N7Click(); },                 [&] { Paste(2000, QStringLiteral("1=x")); },
    };
    // Both collections are emptied before each command, so one that stays silent cannot pass on
    // the message of the one before. No prompt may appear either: the refusal has to come before
    // the user is asked for a text.
    for (const auto& command : commands) {
        shown.clear();
        prompts.clear();
        command();
        EXPECT_EQ(shown, QStringList{CoreText(98601)});
        EXPECT_TRUE(prompts.isEmpty());
    }
    sysDB->ReadOnly = false;
    EXPECT_EQ(ListsInFile(), before);
    EXPECT_EQ(Browser().Enum, List(2));
}

TEST_F(EditorEnumLists, MemoListsAreImportedAndUnusedListsCleanedUp)
{
    // Of the four memos only 900 and 901 have both type 1 and language 1; 902 is in language 2 and
    // 903 is of type 2. 901 is inserted before 900 to show that the import goes by number and not
    // by the order of the rows.
    sysDB->Database->ExecuteScript(QStringLiteral(
        "INSERT INTO Memos (MemoID, Type, FK_LangID, Memo) VALUES"
        " (901, 1, 1, '\"3=Drie x\",abc,x=5,-1=Min,07=Zeven,-5=Neg,4=Vier,4=Nogmaals'),"
        " (900, 1, 1, '1=Aan,2=Uit'), (902, 1, 2, '1=On'), (903, 2, 1, '1=Memo');"
        "INSERT INTO DefEnums (EnumID, Name) VALUES (434, 'Vast'), (435, ''), (471, 'Gebruikt'), (500, ''),"
        " (941, 'Groepsnummer');"
        "INSERT INTO EnumItems (EnumID, ItemID, FK_TextID, InternalName, \"Default\") VALUES"
        " (434, 1, 0, '', 1), (435, 1, 0, '', 1), (471, 1, 0, '', 1), (500, 1, 0, '', 1), (941, 1, 0, '', 1);"));
    // The rows were written past the record objects, so the lists must be loaded again before the
    // window opens.
    sysDB->Enums->Load();
    // A parameter lists its values by 471; 941 is only the group that two group references name.
    static_cast<TDefParameter*>(sysDB->Parameters->FindByID(6))->FK_EnumID = 471;
    Open();
    const int before = sysDB->Enums->Count();
    window->btnImportClick();
    ASSERT_EQ(sysDB->Enums->Count(), before + 2);
    auto* first = static_cast<TEnumRecord*>(sysDB->Enums->Get(before));
    auto* second = static_cast<TEnumRecord*>(sysDB->Enums->Get(before + 1));
    EXPECT_EQ(first->Kind, 1);
    EXPECT_EQ(Items(first), QStringLiteral("1=Aan,2=Uit"));
    // "abc" has no id, "x" is not a number, and "-1" gives no item either. "07" becomes id 7 with
    // an empty text. The id 4 occurs twice and gives two items that both carry the first text,
    // "Vier". This differs from the paste, which skips negative ids and keeps one item per id.
    EXPECT_EQ(Items(second), QStringLiteral("-5=,3=Drie x,4=Vier,4=Vier,7="));
    for (const TEnumRecord* list : {first, second})
        for (int i = 0; i < list->Items.Count(); ++i) {
            const TEnumItemRecord* item = list->Item(i);
            EXPECT_TRUE(item->Default);
            // An item with an empty text gets a text number as well.
            EXPECT_NE(item->FK_TextID, 0);
            EXPECT_EQ(Table(QStringLiteral("SELECT Text FROM Texts WHERE TextID = %1 AND FK_LangID = 1").arg(item->FK_TextID)),
                      item->Text);
        }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemID FROM EnumItems WHERE EnumID = %1 ORDER BY 1").arg(first->ID)),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_GE(window->lstEnums->Items().IndexOfObject(second), 0);

    // The clean-up keeps the program's lists and the used ones; the imported lists are unused, and
    // so is one whose number only group references hold.
    Show(List(500));
    window->btnCleanUpClick();
    // Both stay for different reasons: 471 is used by a parameter, while 434 has no user here and
    // stays as one of the program's own lists.
    for (int id : {434, 471})
        EXPECT_NE(List(id), nullptr) << id;
    for (int id : {435, 500, 941})
        EXPECT_EQ(List(id), nullptr) << id;
    EXPECT_EQ(Table(QStringLiteral("SELECT COUNT(*) FROM EnumItems WHERE EnumID IN (435, 500, 941)")), QStringLiteral("0"));
    EXPECT_EQ(Table(QStringLiteral("SELECT FK_EnumID FROM Pars WHERE ID IN (135, 136) ORDER BY ID")),
              QStringLiteral("941; 941"))
        << "the group references keep their group";
    // The import added two lists and the clean-up took away five, the two imported ones and 435,
    // 500 and 941: 2 - 5 = -3.
    EXPECT_EQ(sysDB->Enums->Count(), before - 3);
    EXPECT_EQ(Browser().Enum, CurrentInListBox());
    EXPECT_EQ(window->lstEnums->Items().Count(), sysDB->Enums->Count());
    // Neither the import nor the clean-up asks or reports anything here.
    EXPECT_TRUE(shown.isEmpty());
}
