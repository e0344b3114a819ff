#include "MainWindowFixtures.h"

#include "app/core/LanguagesList.h"
#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/mainwindow/MainForm.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/FormAppSetup2.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableStrings.h"
#include "platform/rtl/Variant.h"
#include "tests/support/EventPump.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

QStringList MenuTitles(QMenuBar* bar)
{
    QStringList titles;
    for (QAction* action : bar->actions())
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

bool HasColumn(TVuskDrawGrid* grid, int id)
{
    return grid->FindColumnById(id) != nullptr;
}

} // namespace

// The definitions editor as a service engineer opens it: management mode, the Database menu.
class DefinitionsEditor : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
            standIn = entry->ViewClass;
        RegisterDefinitionsEditorView();
        editorsession::DebugColumns = false;
        MakeForm();
        form->resize(1200, 800);
        // With a connection the shown window does not ask for a first one.
        AddServerNode(0x10100)->Session()->AutoConnect = false;
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
            entry->ViewClass = standIn;
        MainWindowFixture::TearDown();
    }

    TfrmAppSetup* OpenFromMenu()
    {
        CurrentUserSettings.DefaultMgmtMode = true;
        form->Applicatiesetup2->trigger();
        return Editor();
    }
    TfrmAppSetup* Editor() const
    {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if (auto* editor = dynamic_cast<TfrmAppSetup*>(window->widget()))
                return editor;
        return nullptr;
    }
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
    PumpFor(50);
    EXPECT_EQ(editor->windowTitle(), VuskCore->GetText(2800));
    const QStringList titles = MenuTitles(editor->MainMenu1);
    EXPECT_TRUE(titles.contains(VuskCore->GetText(123)));
    EXPECT_TRUE(titles.contains(VuskCore->GetText(2806)));
    // Every list view shares the alarm grid's rectangle.
    const QRect bounds = editor->grdAlarms->geometry();
    EXPECT_EQ(bounds.topLeft(), QPoint(1, 124));
    for (QWidget* view : std::initializer_list<QWidget*>{editor->grdAppGroups, editor->grdApplications,
                                                         editor->grdColorValues, editor->grdDevices,
                                                         editor->grdNamedRefs, editor->grdParameters,
                                                         editor->grdParCodes, editor->grdQuantities, editor->grdUnits,
                                                         editor->panDeviceDetail})
        EXPECT_EQ(view->geometry(), bounds) << view->objectName().toStdString();
    for (TVuskDrawGrid* grid : editor->findChildren<TVuskDrawGrid*>())
        EXPECT_NE(grid->DataList(), nullptr) << grid->objectName().toStdString();
    EXPECT_EQ(editor->findChildren<TVuskDrawGrid*>().size(), 17);
    // Four active languages: three and four columns offered, five not.
    EXPECT_TRUE(editor->N3kolommen1->isVisible());
    EXPECT_TRUE(editor->N4kolommen1->isVisible());
    EXPECT_FALSE(editor->N5kolommen1->isVisible());
    EXPECT_EQ(editor->mnuLanguages->actions().size(), VuskCore->Languages->Count());
    // The pinned parameter columns start hidden whatever was remembered.
    EXPECT_EQ(editor->grdParameters->FindColumnById(17)->Width(), -1);
    EXPECT_EQ(editor->grdParameters->FindColumnById(7)->Width(), 88);
    Save(form.get(), "nl");
    Save(editor, "window-nl");
    EXPECT_TRUE(editor->isVisible()) << editor->width() << "x" << editor->height();
    EXPECT_GT(editor->width(), 0);

    VuskCore->SetLanguage(2);
    NotifyEvent(0, 1, 1, 0);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Applications Database Setup"));
    EXPECT_TRUE(MenuTitles(editor->MainMenu1).contains(VuskCore->GetText(2806)));
    Save(form.get(), "en");
    Save(editor, "window-en");

    // The window's close button.
    editor->parentWidget()->close();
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
    for (int id : {2000, 2001, 2002, 2100, 2101, 2102})
        EXPECT_TRUE(HasColumn(editor->grdAlarms, id)) << id;
    EXPECT_EQ(editor->grdParEnumItems->FindColumnById(2000)->Width(), 122);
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

    // Choosing for a column the language it shows already changes nothing.
    TLanguageRec* shown = editor->FLanguageRecords[0];
    editor->SetTextLanguage(0, shown);
    EXPECT_EQ(editor->FLanguageRecords[0], shown);
    // Another language for column 0 binds its lists to it.
    TLanguageRec* other = VuskCore->Languages->Items(1);
    editor->SetTextLanguage(0, other);
    EXPECT_EQ(editor->EditorTextList(0)->Language, other->ID);
}

TEST_F(DefinitionsEditor, AStoredColumnCountIsTakenAndOneOutsideTheSlotsIgnored)
{
    for (auto [stored, expected] : {std::pair{rtl::Variant(3), 3}, {rtl::Variant(QStringLiteral("2")), 2},
                                    {rtl::Variant(9), 0}, {rtl::Variant(QStringLiteral("many")), 0}}) {
        WriteFormSetting(TfrmAppSetup::ViewID, QStringLiteral("LanguagesCount"), stored);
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
    const bool level = editor->grdAlarms->FindColumnById(3)->Visible();
    editor->mnuDebugColumns->trigger();
    EXPECT_TRUE(editor->mnuDebugColumns->isChecked());
    for (auto [grid, id] : {std::pair{editor->grdAlarms, 116}, {editor->grdAppGroups, 16},
                            {editor->grdApplications, 112}, {editor->grdParameters, 110}, {editor->grdUnits, 7}})
        EXPECT_TRUE(grid->FindColumnById(id)->Visible()) << grid->objectName().toStdString() << " " << id;
    EXPECT_EQ(editor->grdAlarms->FixedCols(), 2);
    EXPECT_EQ(editor->grdAlarms->FindColumnById(3)->Visible(), level);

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
    EXPECT_EQ(editor->CollectCheckedOptions(), (std::vector<std::uint16_t>{3, 255, 300}));
}

TEST_F(DefinitionsEditor, FactorTextsTakeTheDecimalsTheirValueNeeds)
{
    const QChar point = rtl::DefaultFormatSettings().DecimalSeparator;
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
    std::vector<std::unique_ptr<TDeviceVersionRecord>> listed;
    rtl::TStringList& entries = editor->mnuVersions->MenuItems();
    entries.Clear();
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
    EXPECT_EQ(made->Version, 0x780000u);
    EXPECT_EQ(made->KernelVersion, 11);
    EXPECT_EQ(made->FK_MemoID, 0);
    EXPECT_EQ(made->DeviceType, 0x77);

    TDeviceVersionRecord* lowest = editor->AddDeviceVersion(&device, 50);
    ASSERT_NE(lowest, nullptr);
    EXPECT_EQ(lowest->KernelVersion, 0);

    QStringList said;
    SetDialogRunner([&said](QDialog& dialog) {
        for (QLabel* label : dialog.findChildren<QLabel*>())
            said << label->text();
        return mrOk;
    });
    EXPECT_EQ(editor->AddDeviceVersion(&device, 110), listed[1].get());
    SetDialogRunner({});
    EXPECT_TRUE(said.contains(VuskCore->GetText(2912))) << said.join(QLatin1Char('|')).toStdString();
    entries.Clear();
}
