/*
 * Drives the definitions editor inside a real main window and checks what it shows, remembers,
 * stores and exports. The fixture swaps the editor's view class into the registry, shows the form,
 * and puts both back afterwards. Tests get their window through the Database menu and then act on
 * its menus, grids and lists; a few build a second window directly to see what one window leaves
 * for the next. Results are read from the widgets, from the shared SysDB tables or straight from
 * the database by SQL. Much of the state touched is global (user settings, number format, dialog
 * runner, session flags), so whatever a test changes there has to be put back or set afresh.
 */
#include "MainWindowFixtures.h"

#include "app/core/LanguagesList.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainForm.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskListBox.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/AppSetupKinds.h"
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/import/ImportApplicationFromAbs.h"
#include "defeditor/import/ImportApplicationFromXml.h"
#include "defeditor/import/XmlDocument.h"
#include "defeditor/model/ApplicationExport.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/QuantsInfoList.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableUnits.h"
#include "platform/sys/SaveFileDialog.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "tests/support/EventPump.h"
#include "tests/support/GridCellInput.h"

#include <QAction>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

#include <tuple>

namespace {

QStringList MenuTitles(QMenu* menu)
{
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    return titles;
}

std::vector<int> ColumnIDs(TVuskDrawGrid* grid)
{
    std::vector<int> ids;
    for (int i = 0; i < grid->Columns().Count(); ++i)
        ids.push_back(grid->Columns().GetItem(i)->ColumnID);
    return ids;
}

// Tells a column taken out of the grid from one that is merely hidden: a hidden column is still
// found by its id, which the debug columns test relies on when it asks column 1 for Visible().
bool HasColumn(TVuskDrawGrid* grid, int id)
{
    return grid->FindColumnById(id) != nullptr;
}

// Gives the colour grid's edited cell a drop-down panel and counts what the grid writes back.
struct TDropDownCell {
    // Runs when the grid asks for the text of the cell being edited, the moment at which its
    // in-place editor exists to be given the panel. Grid must be set before this handler is
    // installed. The text itself is left as the grid passed it.
    void EditText(QWidget*, TVuskColumn*, void*, QString&) { Grid->GetInplaceEditor()->CustomDropDown = &Panel; }
    // Stores nothing and just counts, so a count of zero after the drop-down has closed shows that
    // the edit was cancelled.
    void Written(QWidget*, TVuskColumn*, void*, const QString&) { ++Writes; }
    TVuskDrawGrid* Grid = nullptr;
    QWidget Panel;
    int Writes = 0;
};

} // namespace

// The definitions editor as a service engineer opens it: management mode, the Database menu.
class DefinitionsEditor : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Read before RegisterAppSetupKinds runs, because TearDown puts this class back; read
        // afterwards, it would be whatever the registration had left there.
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
            standIn = entry->ViewClass;
        RegisterAppSetupKinds();
        // The flag belongs to the session, not to a window, and every new editor starts from it.
        // Without this reset a test that left it on would change the columns and fixed column
        // counts that the next one expects.
        editorsession::DebugColumns = false;
        MakeForm();
        form->resize(1200, 800);
        // With a connection the shown window does not ask for a first one.
        AddServerNode(0x10100)->Session()->AutoConnect = false;
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        // The form goes first and takes any editor still open in its MDI area with it, so no
        // window outlives the registry entry or the base fixture it was made under.
        form.reset();
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
            entry->ViewClass = standIn;
        MainWindowFixture::TearDown();
    }

    // Management mode is set before the menu item is triggered. The editor has to be in the MDI
    // area by the time trigger() returns, as no events are pumped here; otherwise the result is
    // null, which callers assert on before using it.
    TfrmAppSetup* OpenFromMenu()
    {
        CurrentUserSettings.DefaultMgmtMode = true;
        form->Applicatiesetup2->trigger();
        return Editor();
    }
    // Looks the window up anew on each call instead of keeping a pointer, so it also serves to see
    // that a closed editor is really gone. Returns the first editor found, or null.
    TfrmAppSetup* Editor() const
    {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if (auto* editor = dynamic_cast<TfrmAppSetup*>(window->widget()))
                return editor;
        return nullptr;
    }
    // Writes a picture only when the environment variable names a folder: name "nl" becomes
    // definitions-editor-nl.png in it. With the variable unset or empty nothing happens, and no
    // expectation depends on the picture.
    void Save(QWidget* widget, const char* name) const
    {
        const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!folder.isEmpty())
            widget->grab().save(QStringLiteral("%1/definitions-editor-%2.png").arg(folder, QLatin1String(name)));
    }

    TViewClass standIn;
};

TEST_F(DefinitionsEditor, OpensFromTheDatabaseMenuWithItsGridsBoundAndMenusAndClosesOutOfTheWindowList)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    // The menu brings the editor's own window to the front, not the dashboard that was there.
    EXPECT_EQ(form->MdiArea->activeSubWindow(), editor->parentWidget());
    editor->parentWidget()->showMaximized();
    // Lets the resize of the maximised window be handled before titles and geometry are read.
    PumpFor(50);
    EXPECT_EQ(editor->windowTitle(), VuskCore->GetText(2800));
    const QStringList titles = MenuTitles(editor->MainMenu1);
    EXPECT_EQ(titles, (QStringList{VuskCore->GetText(123), VuskCore->GetText(2806)}));
    // The main window merges them into its own menu bar.
    const QString bar = form->VuskSimpleMenu1->MenuItems().CommaText();
    EXPECT_TRUE(bar.contains(VuskCore->GetText(2806))) << bar.toStdString();
    // Every list view shares the alarm grid's rectangle.
    const QRect bounds = editor->grdAlarms->geometry();
    EXPECT_EQ(bounds.topLeft(), QPoint(1, 124));
    // The views lie on top of each other in one rectangle, so a view added to the editor needs the
    // same bounds as grdAlarms. The resize test checks that they stay together when the window
    // grows.
    for (QWidget* view : std::initializer_list<QWidget*>{editor->grdAppGroups, editor->grdApplications,
                                                         editor->grdColorValues, editor->grdDevices,
                                                         editor->grdNamedRefs, editor->grdParameters,
                                                         editor->grdParCodes, editor->grdQuantities, editor->grdUnits,
                                                         editor->panDeviceDetail})
        EXPECT_EQ(view->geometry(), bounds) << view->objectName().toStdString();
    for (TVuskDrawGrid* grid : editor->findChildren<TVuskDrawGrid*>())
        EXPECT_NE(grid->DataList(), nullptr) << grid->objectName().toStdString();
    // The search goes through all levels of child widgets, so a grid added anywhere in the window
    // changes this count.
    EXPECT_EQ(editor->findChildren<TVuskDrawGrid*>().size(), 17);
    // Four active languages: three and four columns offered, five not.
    EXPECT_TRUE(editor->N3kolommen1->isVisible());
    EXPECT_TRUE(editor->N4kolommen1->isVisible());
    EXPECT_FALSE(editor->N5kolommen1->isVisible());
    EXPECT_EQ(editor->mnuLanguages->actions().size(), VuskCore->Languages->Count());
    // The window's glyphs, owner-drawn popups and the grids' own options.
    ASSERT_NE(editor->FAppSetupGlyphs, nullptr);
    EXPECT_EQ(editor->FAppSetupGlyphs->size(), QSize(33, 11));
    ASSERT_NE(editor->FCautionGlyph, nullptr);
    EXPECT_EQ(editor->FCautionGlyph->size(), QSize(12, 12));
    for (QMenu* popup : {editor->mnuEdit, editor->submnuVersions, editor->mnuAfterDrop, editor->mnuLanguages})
        for (QAction* item : popup->actions())
            if (!item->isSeparator())
                EXPECT_TRUE(MenuItemDrawHandler(item)) << item->objectName().toStdString();
    // The two flags are goRowMoving and goColSizing in that order: grdDeviceManPages allows both,
    // grdGroupsSelector only dragging rows, grdAlarms only sizing columns, and grdFlashBanks
    // neither.
    for (auto [grid, moving, sizing] : {std::tuple{editor->grdDeviceManPages, true, true},
                                        {editor->grdGroupsSelector, true, false},
                                        {editor->grdQuantitySelector, true, false},
                                        {editor->grdFlashBanks, false, false}, {editor->grdParEnumItems, false, false},
                                        {editor->grdAlarms, false, true}}) {
        EXPECT_EQ(grid->Options().Contains(ui::goRowMoving), moving) << grid->objectName().toStdString();
        EXPECT_EQ(grid->Options().Contains(ui::goColSizing), sizing) << grid->objectName().toStdString();
    }
    // The pinned parameter columns start hidden whatever was remembered.
    EXPECT_EQ(editor->grdParameters->FindColumnById(17)->Width(), -1);
    EXPECT_EQ(editor->grdParameters->FindColumnById(7)->Width(), 88);
    Save(form.get(), "nl");
    Save(editor, "window-nl");
    EXPECT_TRUE(editor->isVisible()) << editor->width() << "x" << editor->height();
    EXPECT_GT(editor->width(), 0);

    VuskCore->SetLanguage(2);
    // Tells the open windows of the change after VuskCore has switched, so that they fetch texts
    // in the new language. The third argument tells the notices apart: 1 goes with a language
    // change here, 9 with the locked station in the drop-down test.
    NotifyEvent(0, 1, 1, 0);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Applications Database Setup"));
    EXPECT_TRUE(MenuTitles(editor->MainMenu1).contains(VuskCore->GetText(2806)));
    Save(form.get(), "en");
    Save(editor, "window-en");

    // The window's close button.
    editor->parentWidget()->close();
    // Qt does not carry out deleteLater when events are merely processed outside an event loop, so
    // the pending deletes are flushed by hand in each round. Without that the closed editor could
    // stay in the window list until the wait ran out.
    EXPECT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Editor() == nullptr;
    }, 10000));
}

TEST_F(DefinitionsEditor, LanguageColumnsFollowTheTranslateMenuAndAreRemembered)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    editor->N3kolommen1->trigger();
    EXPECT_EQ(editor->FLanguageColumnCount, 3);
    EXPECT_EQ(editorsession::ShownLanguageCount, 3);
    // Language columns are numbered by slot: 2000, 2001 and 2002 are the first three languages of
    // a row's first text, and the alarms grid has a second run from 2100. Going from three columns
    // to two therefore removes 2002 and leaves 2001.
    for (int id : {2000, 2001, 2002, 2100, 2101, 2102})
        EXPECT_TRUE(HasColumn(editor->grdAlarms, id)) << id;
    for (int id : {2000, 2001, 2002})
        EXPECT_TRUE(HasColumn(editor->grdUnits, id)) << id;
    EXPECT_EQ(editor->grdParEnumItems->FindColumnById(2000)->Width(), 122);
    // Slots count from zero, so 2 is the third column. Its text list must be bound to the same
    // language that the column's record names.
    EXPECT_EQ(editor->EditorTextList(2)->Language, editor->FLanguageRecords[2]->ID);

    editor->N2kolommen1->trigger();
    EXPECT_FALSE(HasColumn(editor->grdAlarms, 2002));
    EXPECT_TRUE(HasColumn(editor->grdAlarms, 2001));

    editor->Uitschakelen1->trigger();
    EXPECT_EQ(editor->FLanguageColumnCount, 1);
    EXPECT_EQ(editor->grdParEnumItems->FindColumnById(2000)->Width(), 245);
    EXPECT_FALSE(HasColumn(editor->grdAlarms, 2001));
    rtl::Variant stored;
    ASSERT_TRUE(ReadFormSetting(TfrmAppSetup::ViewID, QStringLiteral("LanguagesCount"), stored));
    EXPECT_EQ(stored.ToInt32(), 1);

    // Choosing for a column the language it shows already changes nothing: the rows keep what
    // they hold, not read again.
    editor->FColorValuesInfoList->Refresh();
    ASSERT_GT(editor->FColorValuesInfoList->Count(), 0);
    TRecordRow* row = editor->FColorValuesInfoList->RowAt(0);
    // The mark lives only in the row in memory, so any fresh reading of the rows wipes it. It has
    // to survive choosing the same language again and be gone after choosing another.
    row->Text[0] = QStringLiteral("marked");
    TLanguageRec* shown = editor->FLanguageRecords[0];
    editor->SetTextLanguage(0, shown);
    EXPECT_EQ(editor->FLanguageRecords[0], shown);
    EXPECT_EQ(editor->FColorValuesInfoList->RowAt(0)->Text[0], QStringLiteral("marked"));
    // Another language for column 0 binds its lists to it and the rows read it.
    TLanguageRec* other = VuskCore->Languages->Items(1);
    // This relies on the second language differing from the one in slot 0; were they the same, the
    // call would change nothing and the marks would stay.
    editor->SetTextLanguage(0, other);
    EXPECT_EQ(editor->EditorTextList(0)->Language, other->ID);
    EXPECT_EQ(editor->FLanguageRecords[0]->ID, other->ID);
    for (int i = 0; i < editor->FColorValuesInfoList->Count(); ++i)
        EXPECT_NE(editor->FColorValuesInfoList->RowAt(i)->Text[0], QStringLiteral("marked"));
}

TEST_F(DefinitionsEditor, AStoredColumnCountIsTakenAndOneOutsideTheSlotsIgnored)
{
    // The number 3 and the text "2" are both accepted, since a stored value may come back as
    // either. 9 lies outside the language slots and "many" is no number, so both leave the count
    // at 0.
    for (auto [stored, expected] : {std::pair{rtl::Variant(3), 3}, {rtl::Variant(QStringLiteral("2")), 2},
                                    {rtl::Variant(9), 0}, {rtl::Variant(QStringLiteral("many")), 0}}) {
        WriteFormSetting(TfrmAppSetup::ViewID, QStringLiteral("LanguagesCount"), stored);
        // Made directly because the constructor is what reads the setting, and deleted within the
        // round so that each stored value meets a new window.
        auto* editor = new TfrmAppSetup(form.get());
        EXPECT_EQ(editor->FLanguageColumnCount, expected);
        delete editor;
    }
}

TEST_F(DefinitionsEditor, DebugColumnsShowAndHideTheTechnicalColumnsAndCarryToTheNextWindow)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->grdAlarms->FindColumnById(1)->Visible());
    EXPECT_EQ(editor->grdAlarms->FixedCols(), 1);
    EXPECT_EQ(editor->grdUnits->FixedCols(), 1);
    // Column 3 is no technical column. Its state is noted before the switch, whichever it is, and
    // must be the same after switching on and after switching off.
    const bool level = editor->grdAlarms->FindColumnById(3)->Visible();
    editor->mnuDebugColumns->trigger();
    EXPECT_TRUE(editor->mnuDebugColumns->isChecked());
    for (auto [grid, id] : {std::pair{editor->grdAlarms, 116}, {editor->grdAppGroups, 16},
                            {editor->grdApplications, 112}, {editor->grdParameters, 110}, {editor->grdUnits, 7}})
        EXPECT_TRUE(grid->FindColumnById(id)->Visible()) << grid->objectName().toStdString() << " " << id;
    // The technical columns bring a second fixed column to the alarms grid, so its first data
    // column moves from index 1 to 2. Code that addresses cells there has to ask FixedCols()
    // rather than assume 1.
    EXPECT_EQ(editor->grdAlarms->FixedCols(), 2);
    EXPECT_EQ(editor->grdAlarms->FindColumnById(3)->Visible(), level);

    // Nothing is triggered on this window: it takes the state from the session flag that the first
    // window's menu item set.
    auto* second = new TfrmAppSetup(form.get());
    EXPECT_TRUE(second->grdAlarms->FindColumnById(1)->Visible());
    EXPECT_TRUE(second->mnuDebugColumns->isChecked());
    delete second;

    editor->mnuDebugColumns->trigger();
    EXPECT_FALSE(editor->grdAlarms->FindColumnById(1)->Visible());
    EXPECT_EQ(editor->grdAlarms->FixedCols(), 1);
    EXPECT_EQ(editor->grdAlarms->FindColumnById(3)->Visible(), level);
}

TEST_F(DefinitionsEditor, TickedOptionsStopAtTheAllIdOfTheirGroup)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->CollectCheckedOptions().empty());
    for (int id : {3, 255, 7, 300})
        editor->lstOptions->AddItem(QString::number(id), id);
    for (int i = 0; i < 4; ++i)
        editor->lstOptions->SetChecked(i, true);
    // 3 is taken, then 255, which closes its group, so 7 is left out although it is ticked,
    // because it comes after 255 in the list. 300 lies beyond 255, in another group, and is taken
    // again.
    EXPECT_EQ(editor->CollectCheckedOptions(), (std::vector<std::uint16_t>{3, 255, 300}));
}

TEST_F(DefinitionsEditor, FactorTextsTakeTheDecimalsTheirValueNeeds)
{
    const QChar point = rtl::DefaultFormatSettings().DecimalSeparator;
    // Counts the characters after the decimal separator: "0,250" has length 5 with the comma at 1,
    // giving 5 - 1 - 1 = 3. A text without a separator counts as 0, and a thousands separator is
    // not mistaken for one.
    auto decimals = [&](double x) {
        const QString text = TfrmAppSetup::FormatFactorText(x);
        const int at = text.indexOf(point);
        return at < 0 ? 0 : static_cast<int>(text.size() - at - 1);
    };
    for (auto [x, expected] : {std::pair{1000.0, 0}, {0.0, 0}, {0.5, 1}, {0.25, 3}, {0.0001234, 6}, {1.5, 1},
                               {1.25, 2}})
        EXPECT_EQ(decimals(x), expected) << x;
}

TEST_F(DefinitionsEditor, ANewDeviceVersionCopiesTheHighestListedVersionBelowIt)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    TDeviceRecord device;
    device.ID = 0x77;
    // Owns the versions; the menu entries hold bare pointers to them. The indexes follow the order
    // of the list below: 0 is 130, 1 is 110 and 2 is 100.
    std::vector<std::unique_ptr<TDeviceVersionRecord>> listed;
    rtl::TStringList& entries = editor->mnuVersions->MenuItems();
    entries.Clear();
    // This entry carries no record, so the search for a version to copy has to cope with an entry
    // without an object.
    entries.Add(QStringLiteral("New..."));
    for (auto [x100, kernel] : {std::pair{130, 13}, {110, 11}, {100, 10}}) {
        auto version = std::make_unique<TDeviceVersionRecord>();
        version->DeviceType = 0x77;
        version->Version = static_cast<std::uint32_t>(x100) << 16;
        version->KernelVersion = kernel;
        version->FK_MemoID = 5;
        entries.AddObject(QString::number(x100), version.get());
        listed.push_back(std::move(version));
    }
    // The database keeps what it stored.
    TDeviceVersionRecord* made = editor->AddDeviceVersion(&device, 120);
    ASSERT_NE(made, nullptr);
    // The version number sits in the upper 16 bits: 120 is 0x78, giving 0x780000. Of 130, 110 and
    // 100 the highest below 120 is 110, hence kernel 11. The memo reference is not copied and
    // becomes 0.
    EXPECT_EQ(made->Version, 0x780000u);
    EXPECT_EQ(made->KernelVersion, 11);
    EXPECT_EQ(made->FK_MemoID, 0);
    EXPECT_EQ(made->DeviceType, 0x77);

    TDeviceVersionRecord* lowest = editor->AddDeviceVersion(&device, 50);
    ASSERT_NE(lowest, nullptr);
    // No listed version lies below 50, so there is nothing to copy and the kernel version stays 0.
    EXPECT_EQ(lowest->KernelVersion, 0);

    QStringList said;
    // Answers modal dialogs in place of a user, so the call does not block, and keeps their label
    // texts. It captures a local by reference and must be taken off again before the test ends.
    SetDialogRunner([&said](QDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>())
            said << label->text();
        return mrOk;
    });
    // A version that is already listed is not made twice: the existing record comes back, with a
    // message.
    EXPECT_EQ(editor->AddDeviceVersion(&device, 110), listed[1].get());
    SetDialogRunner({});
    EXPECT_TRUE(said.contains(VuskCore->GetText(2912))) << said.join(QLatin1Char('|')).toStdString();
    // The records end with this function while the editor lives on until TearDown, so the menu
    // must let go of its pointers to them here.
    entries.Clear();
}

TEST_F(DefinitionsEditor, ThePanelsAndGridsFollowTheWindowsSize)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    QWidget* frame = editor->parentWidget();
    // The size is set on the MDI frame, which must not be maximised, or the growth by 200 and 100
    // below would not be a plain resize.
    frame->showNormal();
    frame->resize(900, 600);
    editor->panSelectionLists->show();
    PumpFor(20);
    const QRect grid = editor->grdAlarms->geometry();
    const QRect top = editor->panTop->geometry();
    const QPoint label = editor->labVersionMode->pos();
    const QRect items = editor->grdEnumItems->geometry();
    const QRect list = editor->lstEnums->geometry();

    frame->resize(frame->width() + 200, frame->height() + 100);
    PumpFor(20);
    // adjusted() with zeros for left and top keeps that corner in place and moves the right and
    // bottom edges. The checks below differ by view: the top panel only widens, the version label
    // only moves right, the enumeration list only gets taller.
    EXPECT_EQ(editor->grdAlarms->geometry(), grid.adjusted(0, 0, 200, 100));
    for (QWidget* view : std::initializer_list<QWidget*>{editor->grdParameters, editor->grdUnits, editor->grdDevices,
                                                         editor->panDeviceDetail, editor->panSelectionLists})
        EXPECT_EQ(view->geometry(), editor->grdAlarms->geometry()) << view->objectName().toStdString();
    EXPECT_EQ(editor->panTop->geometry(), top.adjusted(0, 0, 200, 0));
    EXPECT_EQ(editor->labVersionMode->pos(), label + QPoint(200, 0));
    EXPECT_EQ(editor->grdEnumItems->geometry(), items.adjusted(0, 0, 200, 100));
    EXPECT_EQ(editor->lstEnums->geometry(), list.adjusted(0, 0, 0, 100));
    // QRect::right() is the last pixel inside, left + width - 1, so a difference of 10 leaves nine
    // free pixels beside Panel1.
    EXPECT_EQ(editor->width() - editor->Panel1->geometry().right(), 10);
    Save(editor, "window-wide");
}

TEST_F(DefinitionsEditor, ALanguageChangeReappliesEveryTextOfTheWindow)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    // The detail pages carry the text ids of their captions.
    rtl::TStringList pages;
    // The object slot holds a text id cast to a pointer, not an object, and must never be
    // dereferenced. ApplyLanguage turns the id back into the caption, which starts out empty.
    for (std::intptr_t id : {2936, 2938})
        pages.AddObject(QString(), reinterpret_cast<rtl::TObject*>(id));
    editor->mnuDetailView->SetMenuItems(pages);
    editor->ApplyLanguage();
    EXPECT_EQ(editor->mnuDetailView->MenuItems().Strings(1), VuskCore->GetText(2938));
    EXPECT_EQ(editor->lstDeviceCapabilities->ShownCount(), 9);
    const QString dutchCapability = editor->lstDeviceCapabilities->ItemText(0);
    // Read once per language: a second window in the same language finds the texts read.
    EXPECT_FALSE(editorsession::EditorTextCache.Refresh(CurrentUserSettings.LanguageID));

    VuskCore->SetLanguage(2);
    // Both languages are set before the notice goes out: VuskCore answers GetText in its own,
    // while the editor's text cache is refreshed by the one in the user settings.
    CurrentUserSettings.LanguageID = 2;
    NotifyEvent(0, 1, 1, 0);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Applications Database Setup"));
    EXPECT_EQ(editor->mnuDetailView->MenuItems().Strings(1), VuskCore->GetText(2938));
    EXPECT_EQ(editor->cboSelMask->itemText(3), QStringLiteral("Binary"));
    EXPECT_NE(editor->lstDeviceCapabilities->ItemText(0), dutchCapability);
    EXPECT_EQ(editorsession::EditorTextCache.LanguageID, 2);
    EXPECT_EQ(editorsession::EditorTextCache.Texts[20], QStringLiteral("Relative time"));
    EXPECT_EQ(editor->grdParameters->TextClickNewLine(), QStringLiteral("Click here for a new parameter."));
    EXPECT_EQ(editor->N3kolommen1->text(), QStringLiteral("3 columns"));

    // A read-only definitions database says so in the caption.
    SysDB->ReadOnly = true;
    // The caption is put together in ApplyLanguage, so changing the flag alone does not show until
    // that runs. This flag is the one on SysDB; refusing writes is done below with the one on its
    // Database.
    editor->ApplyLanguage();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Applications Database Setup - Read only"));
    SysDB->ReadOnly = false;
}

TEST_F(DefinitionsEditor, EnumerationsAreListedByNameOrByTheirItemsAndCopiedByType)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    ASSERT_GT(SysDB->Enums->Count(), 0);
    auto* named = static_cast<TEnumRecord*>(SysDB->Enums->Get(0));
    const QString name = named->Name;
    // Changes the live record in memory without saving it, so the original name has to be put back
    // below. Without a name the list shows the items alone, with one it shows "Modes = " and the
    // items.
    named->Name.clear();
    editor->FillEnumList();
    EXPECT_EQ(editor->lstEnums->Items().Strings(0), named->ItemsText);
    named->Name = QStringLiteral("Modes");
    editor->FillEnumList();
    EXPECT_EQ(editor->lstEnums->Items().Strings(0), QStringLiteral("Modes = ") + named->ItemsText);
    named->Name = name;

    rtl::TStringList picked;
    picked.Add(QStringLiteral("kept"));
    editor->AddEnumListsOfType(picked, named->Kind);
    ASSERT_GT(picked.Count(), 1);
    EXPECT_EQ(picked.Strings(0), QStringLiteral("kept"));
    // Starts at 1 because entry 0 is the one that was there before and has no record behind it;
    // the call adds to the list and does not clear it.
    for (int i = 1; i < picked.Count(); ++i)
        EXPECT_EQ(static_cast<TEnumRecord*>(picked.Objects(i))->Kind, named->Kind);
}

TEST_F(DefinitionsEditor, ADeviceVersionTheDatabaseRefusesIsNotHandedOut)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    TDeviceRecord device;
    device.ID = 0x78;
    editor->mnuVersions->MenuItems().Clear();
    const int before = SysDB->DeviceVersions->Count();
    // Makes the insert itself fail. The caller must then get null and a message, and the list in
    // memory must not keep a version that the file does not have.
    SysDB->Database->ReadOnly = true;
    QStringList said;
    SetDialogRunner([&said](QDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>())
            said << label->text();
        return mrOk;
    });
    EXPECT_EQ(editor->AddDeviceVersion(&device, 100), nullptr);
    SetDialogRunner({});
    SysDB->Database->ReadOnly = false;
    EXPECT_EQ(SysDB->DeviceVersions->Count(), before);
    EXPECT_TRUE(said.contains(VuskCore->GetText(99771))) << said.join(QLatin1Char('|')).toStdString();
}

TEST_F(DefinitionsEditor, FactorTextsFollowTheUsersNumberFormat)
{
    // The format settings are shared by the whole process. Each case starts from this copy and it
    // is put back at the end; the loop uses EXPECT, not ASSERT, so a failing case cannot return
    // before that.
    const rtl::FormatSettings saved = rtl::DefaultFormatSettings();
    struct Case {
        QChar decimal, thousands;
        double x;
        const char* text;
    };
    // Each case gives the decimal separator, the thousands separator, the value and its text. The
    // number of decimals follows the size of the value: 1234.25 keeps two, 0.25 is padded to
    // "0,250", and 0.0001234 is cut to six places as "0.000123".
    for (const Case& c : {Case{u',', u'.', 1000.0, "1.000"}, {u',', u'.', 0.0, "0"}, {u',', u'.', 0.25, "0,250"},
                          {u',', u'.', 1.5, "1,5"}, {u'.', u',', 1000.0, "1,000"}, {u'.', u',', 0.25, "0.250"},
                          {u'.', u',', 0.0001234, "0.000123"}, {u'.', u',', 1234.25, "1,234.25"}}) {
        rtl::FormatSettings settings = saved;
        settings.DecimalSeparator = c.decimal;
        settings.ThousandSeparator = c.thousands;
        rtl::DefaultFormatSettings() = settings;
        EXPECT_EQ(TfrmAppSetup::FormatFactorText(c.x), QString::fromLatin1(c.text)) << c.x;
    }
    rtl::DefaultFormatSettings() = saved;
}

TEST_F(DefinitionsEditor, ALockedStationClosesAnOpenDropDownOfTheGridsCancelled)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    TVuskDrawGrid* grid = editor->grdColorValues;
    // The grids share one rectangle, so the alarms grid is hidden to leave the colour grid
    // uncovered and able to take the focus.
    editor->grdAlarms->hide();
    grid->show();
    editor->FColorValuesInfoList->Refresh();
    ASSERT_GT(grid->RowCount(), grid->FixedRows());
    TDropDownCell cell;
    cell.Grid = grid;
    cell.Panel.resize(120, 80);
    TVuskColumn* order = grid->FindColumnById(2);
    // Makes the column open the panel that EditText hands to the in-place editor, so both handlers
    // have to be installed before the cell is edited.
    order->EditControl = cecCustomDropDown;
    grid->OnGetBoundEditText = TVuskDrawGrid::TGetBoundEditEvent(&cell, &TDropDownCell::EditText);
    grid->OnSetBoundEditText = TVuskDrawGrid::TSetBoundEditEvent(&cell, &TDropDownCell::Written);
    grid->MoveColRow(grid->IndexOfVisibleColumnId(2), grid->FixedRows(), true, true);
    // The grid edits in place as the focused control of the active window.
    grid->setFocus();
    PumpFor(20);
    bool wasOpen = false;
    // ShowEditor does not return while the drop-down is open, so the lock notice has to come from
    // a timer set beforehand that fires in the meantime. Noting that the drop-down was open keeps
    // the test from passing when it never opened at all.
    QTimer::singleShot(5, [&] {
        TVuskGridInplaceEdit* inplace = grid->GetInplaceEditor();
        wasOpen = inplace && inplace->DropDownHost;
        NotifyEvent(0, 1, 9, 0);
    });
    // Should the drop-down stay open, the test closes it itself rather than wait forever.
    bool stayedOpen = false;
    // Being a local, it is destroyed on leaving the test, so the ten second limit cannot fire
    // later into variables that are gone.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (TVuskGridInplaceEdit* inplace = grid->GetInplaceEditor(); inplace && inplace->DropDownHost) {
            stayedOpen = true;
            inplace->SetDropDownResult(2);
        }
    });
    guard.start(10000);
    grid->ShowEditor();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(grid->GetInplaceEditor()->DropDownHost, nullptr);
    EXPECT_EQ(cell.Writes, 0);
    // The handlers point at cell, which ends with this function, while the grid lives until
    // TearDown.
    grid->OnGetBoundEditText = {};
    grid->OnSetBoundEditText = {};
}

namespace {

// The save dialog of the road: answers with the file it is given.
class RoadSaveDialog : public sys::ISaveFileDialog {
public:
    // Returning true means a file was chosen. The request is ignored, so answer must be set before
    // each export.
    bool Execute(const sys::SaveFileRequest&, QString& chosen) override
    {
        chosen = answer;
        return true;
    }
    QString answer;
};

} // namespace

TEST_F(DefinitionsEditor, UnitsShowTheirConversionsAndAnApplicationExportsToFilesTheImportsRead)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    // The units and quantities grids hold the sample definitions, units with their examples.
    ASSERT_GT(SysDB->Units->Count(), 0);
    EXPECT_EQ(editor->FUnitsInfoList->Count(), SysDB->Units->Count());
    EXPECT_EQ(editor->FQuantsInfoList->Count(), SysDB->Quantities->Count());
    QStringList examples;
    for (int i = 0; i < editor->FUnitsInfoList->Count(); ++i) {
        QString text;
        // Column 12 holds the conversion example. It may be empty for some units, so only the
        // absence of any example at all is a failure.
        editor->FUnitsInfoList->GetCellText(12, *editor->FUnitsInfoList->UnitRow(i), text, false);
        if (!text.isEmpty())
            examples << text;
    }
    EXPECT_FALSE(examples.isEmpty());
    EXPECT_EQ(TUnitsInfoList::PositionNames[0], VuskCore->GetText(2925));

    // The application with the most groups, exported in both forms through the save dialog.
    TDefApplication* application = nullptr;
    int mostGroups = 0;
    for (int i = 0; i < SysDB->Applications->Count(); ++i) {
        auto* candidate = static_cast<TDefApplication*>(SysDB->Applications->Get(i));
        int groups = 0;
        // Adds 1 for each group that belongs to the candidate. Because the comparison below is
        // strict, the first application wins a tie, and one without groups is never chosen,
        // leaving null for the assertion.
        for (int g = 0; g < SysDB->Groups->Count(); ++g)
            groups += static_cast<TDefGroup*>(SysDB->Groups->Get(g))->FK_AppID == candidate->ID;
        if (groups > mostGroups) {
            mostGroups = groups;
            application = candidate;
        }
    }
    ASSERT_NE(application, nullptr);
    RoadSaveDialog dialog;
    sys::SetSaveFileDialog(&dialog);
    // The same call writes both forms: the extension of the chosen file decides between the
    // database and the XML.
    dialog.answer = folder.filePath(QStringLiteral("export.sqlite"));
    TApplicationExport(*application).ExportApplication();
    dialog.answer = folder.filePath(QStringLiteral("export.xml"));
    TApplicationExport(*application).ExportApplication();
    // The registered dialog is a local object, so it is taken off as soon as the exports are done;
    // nothing between setting and clearing it returns early.
    sys::SetSaveFileDialog(nullptr);

    // The database export has every parameter of the application's groups and is imported
    // without a fault (nothing in it is newer than the definitions it came from).
    db::TDatabase file(QStringLiteral("ImportDB"));
    file.FileName = folder.filePath(QStringLiteral("export.sqlite"));
    file.ReadOnly = true;
    file.Open();
    db::TQuery parameters(&file);
    parameters.SQL = QStringLiteral("SELECT count(*) FROM Pars");
    parameters.Open();
    db::TQuery local(SysDB->Database.get());
    // Parameters have no application of their own; they are reached through the groups that belong
    // to it. The result stays open, as the count is compared again with the XML conversion at the
    // end.
    local.SQL = QStringLiteral("SELECT count(*) FROM Pars WHERE FK IN (SELECT GroupID FROM Groups WHERE FK_AppID = %1)")
                    .arg(application->ID);
    local.Open();
    EXPECT_EQ(parameters.Fields(0).AsInteger(), local.Fields(0).AsInteger());
    parameters.Close();
    EXPECT_NO_THROW(ImportApplicationFromAbs(editor, file));
    file.Close();

    // The XML export converts whole into the scratch database; the question to import is declined.
    SetDialogRunner([](QDialog&) { return mrNo; });
    TXmlDocument document;
    ASSERT_TRUE(document.LoadFile(folder.filePath(QStringLiteral("export.xml")))) << document.ErrorText().toStdString();
    EXPECT_NO_THROW(ImportApplicationFromXml(editor, document.FirstChildElement("SysDB"),
                                             folder.filePath(QStringLiteral("scratch.sqlite"))));
    SetDialogRunner({});
    // Opened only after the conversion has finished. Its parameters are there although the import
    // was declined, so the scratch file is filled before the question is asked.
    db::TDatabase scratch;
    scratch.FileName = folder.filePath(QStringLiteral("scratch.sqlite"));
    scratch.ReadOnly = true;
    scratch.Open();
    db::TQuery converted(&scratch);
    converted.SQL = QStringLiteral("SELECT count(*) FROM Pars");
    converted.Open();
    EXPECT_EQ(converted.Fields(0).AsInteger(), local.Fields(0).AsInteger());
}

namespace {

// Selects the table node of this caption in the explorer as the user does.
void OpenTable(TfrmMain& form, TfrmAppSetup* editor, const char* caption)
{
    TBaseNode* tables = editor->FRootTables;
    for (int i = 0; i < tables->Children->Count(); ++i)
        if (TBaseNode* node = tables->Children->GetNode(i); node->Caption == QString::fromUtf8(caption)) {
            tables->GetTreeNode()->setExpanded(true);
            form.ExplorerTree()->setCurrentItem(node->GetTreeNode());
            PumpFor(20);
            return;
        }
    FAIL() << caption;
}

// The grid row whose cell of this column shows the text; -1 when none does.
int GridRowShowing(TVuskDrawGrid* grid, int column, const char* text)
{
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
        QString value;
        grid->OnGetBoundText(grid, grid->FindColumnById(column), grid->GetRowObject(r), value);
        if (value == QString::fromUtf8(text))
            return r;
    }
    return -1;
}

// Reads the database and not the lists in memory, so it shows whether an edit was really written.
// Gives the first field of the first row, or an empty text when there is no row.
QString StoredField(const QString& sql)
{
    db::TQuery query(SysDB->Database.get());
    query.SQL = sql;
    query.Open();
    return query.Eof() ? QString() : query.Fields(0).AsString();
}

} // namespace

TEST_F(DefinitionsEditor, AColourIsMadeCustomAndACodeSwitchedOffFromTheExplorer)
{
    TfrmAppSetup* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    editor->parentWidget()->showMaximized();
    PumpFor(50);
    OpenTable(*form, editor, "Kleuren");
    TVuskDrawGrid* colours = editor->grdColorValues;
    ASSERT_TRUE(colours->isVisible());
    const int green = GridRowShowing(colours, 110, "2");
    // Row 0 is a heading, so this rejects it as well as the -1 for a text that was not found.
    ASSERT_GT(green, 0);
    // The sample's green is custom: off by a click, on again by the space bar, each stored when
    // the row is left.
    ClickGridCell(colours, 3, green);
    // Leaving the row is what stores it; the click alone changes only the row being edited.
    PressGridKey(colours, Qt::Key_Down);
    EXPECT_EQ(StoredField(QStringLiteral("SELECT ColorValue FROM ColorValues WHERE ColorValueID = 2")), "992");
    // Goes back to the green row, as Down had moved to the one below it. EditState then reads 1
    // while the change is pending and 0 once Down has stored it.
    PressGridKey(colours, Qt::Key_Up);
    PressGridKey(colours, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(colours->EditState(), 1);
    PressGridKey(colours, Qt::Key_Down);
    EXPECT_EQ(colours->EditState(), 0);
    EXPECT_EQ(StoredField(QStringLiteral("SELECT ColorValue FROM ColorValues WHERE ColorValueID = 2")), "32770");
    EXPECT_EQ(StoredField(QStringLiteral("SELECT CustomColor FROM ColorValues WHERE ColorValueID = 2")), "63488");

    OpenTable(*form, editor, "ParCodes");
    TVuskDrawGrid* codes = editor->grdParCodes;
    ASSERT_TRUE(codes->isVisible());
    const int manual = GridRowShowing(codes, 2, "PC_MANUAL");
    ASSERT_GT(manual, 0);
    // Column 3 is the tick of the code, so one click switches it off, and the Down that follows
    // writes Enabled as 0.
    ClickGridCell(codes, 3, manual);
    PressGridKey(codes, Qt::Key_Down);
    EXPECT_EQ(StoredField(QStringLiteral("SELECT Enabled FROM DefParCodes WHERE Name = 'PC_MANUAL'")), "0");
}
