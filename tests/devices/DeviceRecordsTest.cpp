// The set-up window's per-device records, their tool applications and the device header texts.
#include "SystemSetupFixture.h"

#include "app/core/LanguagesList.h"
#include "app/core/ViewRegistry.h"
#include "client/BaseDeviceData.h"
#include "devices/DeviceDataView.h"
#include "devices/DeviceHeaderText.h"
#include "devices/ExDeviceInfo.h"
#include "devices/tools/BaseToolApp.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A tool that counts how often tools were made and what the window's pump asked of it.
class TCountingTool : public TBaseToolApp {
public:
    explicit TCountingTool(QObject* owner) : TBaseToolApp(owner)
    {
        ++Made;
        NodeKinds.set(60);
    }
    void Poll(int kind, bool& idle) override
    {
        Polls.push_back(kind);
        TBaseToolApp::Poll(kind, idle);
    }
    static inline int Made = 0;
    std::vector<int> Polls;
};

// A tool that only holds a phase: its own start-up would move it.
class TPhaseTool : public TBaseToolApp {
public:
    using TBaseToolApp::TBaseToolApp;
    void Poll(int, bool&) override {}
};

// A record with a tool of its own in a given phase.
TExDeviceInfo* RecordWithTool(TExDeviceInfosList& list, TExBaseDevice* device, int phase)
{
    auto* record = new TExDeviceInfo(device, nullptr);
    auto* tool = new TPhaseTool(nullptr);
    tool->Phase = phase;
    record->ToolApp = tool;
    list.Add(static_cast<rtl::TObject*>(record));
    return record;
}

TEST(DeviceInfosList, TheSelectedDeviceGoesFirstElseTheFirstWaitingToolGetsTheTurn)
{
    struct Case {
        int phases[3];
        int current; // index of the current record, -1 for none
        int after[3];
    };
    const Case cases[] = {
        {{1, 1, 0}, -1, {2, 1, 0}}, // the first waiting tool in list order
        {{2, 1, 0}, -1, {2, 1, 0}}, // the second waits while the first runs
        {{2, 1, 0}, 1, {2, 2, 0}},  // the selected device's tool goes even so
        {{0, 0, 1}, 0, {0, 0, 2}},  // a current tool that does not wait leaves the turn to others
    };
    for (const Case& k : cases) {
        TExDeviceInfosList list;
        // The records hold the only references to their entries.
        TExBaseDevice* devices[] = {new TExDevice(nullptr, nullptr), new TExDevice(nullptr, nullptr),
                                    new TExDevice(nullptr, nullptr)};
        TExDeviceInfo* records[3];
        for (int i = 0; i < 3; ++i)
            records[i] = RecordWithTool(list, devices[i], k.phases[i]);
        list.CurrentItem = k.current >= 0 ? records[k.current] : nullptr;
        bool flag = true;
        list.RunMainTask(TBaseToolApp::PollStep, flag);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(records[i]->Tool()->Phase, k.after[i]) << i;
        list.CurrentItem = nullptr;
    }
}

// The header's captions come from the text database.
using DeviceHeaderTexts = CoreFixture;

TEST_F(DeviceHeaderTexts, AddressTitleAndTheTerminalNumberForLevelFiftyOnly)
{
    ASSERT_TRUE(MakeCore().SetLanguage(1));
    TDeviceData data;
    data.TerminalID = 7;
    data.Address = 0xFF0C;
    TExDevice device(nullptr, &data);
    EXPECT_EQ(DeviceHeaderText(device, 30).Right[1], QStringLiteral("CAN Adres: 12"));
    EXPECT_EQ(DeviceHeaderText(device, 30).Left[3], QStringLiteral("Bootloader Versie: ---"));
    data.Address = 0x030C;
    EXPECT_EQ(DeviceHeaderText(device, 30).Right[1], QStringLiteral("CAN Adres: 12.3"));
    EXPECT_TRUE(DeviceHeaderText(device, 30).Title.startsWith(QStringLiteral("12.3 ")));
    data.Name = QStringLiteral("Kas 1");
    EXPECT_EQ(DeviceHeaderText(device, 30).Title, QStringLiteral("Kas 1"));
    data.ShortName = QStringLiteral("K1");
    EXPECT_EQ(DeviceHeaderText(device, 30).Title, QStringLiteral("K1    /    Kas 1"));
    data.Version2 = 0x00690000;
    EXPECT_EQ(DeviceHeaderText(device, 30).Left[3], QStringLiteral("Bootloader Versie: 1.05"));
    data.Model = 110;
    for (const auto& [level, text] : std::vector<std::pair<int, const char*>>{
             {49, "Revisie: 1.10"}, {50, "Revisie: 1.10, TermID=7"}, {51, "Revisie: 1.10"}})
        EXPECT_EQ(DeviceHeaderText(device, level).Right[2].toStdString(), text) << level;
}

// A board without application (type 0) names the definitions' fallback application in the
// chosen language, as unknown devices and parameters name theirs; the captions come with the
// language switch and were empty, which left "Applicatie: (0)".
using BoardHeader = SystemSetupFixture;

TEST_F(BoardHeader, ABoardWithoutApplicationNamesTheFallbackInEitherLanguage)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    TNodeDevice* motor = DeviceNode(1, NoSub | 13);
    ASSERT_NE(motor, nullptr);
    ASSERT_EQ(TDeviceDataView(*motor->DeviceEntry->GetData()).ApplicationType(), 0);
    const std::pair<int, const char*> cases[] = {{1, "Applicatie: *Ongeldige applicatie(0)"},
                                                 {2, "Application: *Invalid application(0)"}};
    // The language is chosen in the status bar's menu, as the engineer chooses it.
    const auto choose = [this](int language) {
        for (QAction* item : form->mnuLanguages->actions())
            if (const auto* record = static_cast<TLanguageRec*>(item->property("Language").value<void*>());
                record && record->ID == language)
                item->trigger();
        PumpFor(20);
    };
    for (const auto& [language, line] : cases) {
        choose(language);
        EXPECT_EQ(DeviceHeaderText(*motor->DeviceEntry, 30).Left[0].toStdString(), line);
    }
    choose(1);
}

class DeviceRecords : public SystemSetupFixture {
protected:
    void SetUp() override
    {
        SystemSetupFixture::SetUp();
        TCountingTool::Made = 0;
        // The boards of application 100 get the counting tool.
        TViewerObjectDef* entry = FindViewerObjectDef(2100);
        saved = entry ? entry->ViewClass : TViewClass{};
        RegisterViewerObject(2100, {[](QObject* owner) -> QObject* { return new TCountingTool(owner); }, false});
    }
    void TearDown() override
    {
        RegisterViewerObject(2100, saved);
        SystemSetupFixture::TearDown();
    }
    TViewClass saved;
};

TEST_F(DeviceRecords, ARecordPerVisibleTerminalAndDeviceToolsMadeOnceAndTheirNodeKindsShown)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TVuskTreeView* tree = form->ExplorerTree();
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    // A kind the explorer shows of its own, which no tool brings.
    TKindSet kinds = tree->VisibleKinds();
    kinds.set(61);
    tree->SetVisibleKinds(kinds);
    // Nine terminals and the thirteen boards of their buses that the explorer shows: two of them
    // below the IO board of terminal 1, and the IO cabinet's two boards without a sub-address.
    const int devices = 22;
    EXPECT_EQ(window->FDeviceInfos->Count(), devices);
    // Terminals 0, 1, 2, 4, 5, 6, 18 and 21, the IO boards of 1 and 2 and the controllers of 5
    // run application 100.
    EXPECT_EQ(TCountingTool::Made, 12);
    EXPECT_TRUE(window->FDeviceInfos->FNodeKinds.test(60));
    EXPECT_TRUE(tree->VisibleKinds().test(60));
    window->FDeviceInfos->Synchronize(session, tree->Root());
    EXPECT_EQ(TCountingTool::Made, 12);
    EXPECT_TRUE(tree->VisibleKinds().test(60));
    EXPECT_TRUE(tree->VisibleKinds().test(61));

    // The pump starts the tools once, then steps them.
    auto* tool = dynamic_cast<TCountingTool*>(window->FDeviceInfos->GetItem(0)->Tool());
    for (int i = 0; i < window->FDeviceInfos->Count() && !tool; ++i)
        tool = dynamic_cast<TCountingTool*>(window->FDeviceInfos->GetItem(i)->Tool());
    ASSERT_NE(tool, nullptr);
    tool->Polls.clear();
    for (int i = 0; i < 3; ++i) {
        bool flag = true;
        window->OnMainTask(flag);
    }
    EXPECT_EQ(tool->Polls, (std::vector<int>{1, 3, 3}));

    // Selecting the IO board shows its tool and binds it.
    Select(DeviceNode(1, 0xFF00 | 12));
    ASSERT_NE(window->FToolApp, nullptr);
    EXPECT_EQ(window->FToolApp->Connection, session);
    EXPECT_TRUE(window->FToolApp->Shown);

    // Without tools of application 100 the kind leaves the explorer; the one it showed before stays.
    window->FDeviceInfos->RemoveServer(99);
    EXPECT_EQ(window->FDeviceInfos->Count(), devices);
    window->SetDevice(nullptr, -1, nullptr);
    window->FDeviceInfos->RemoveServer(session->ServerID());
    EXPECT_EQ(window->FDeviceInfos->Count(), 0);
    RegisterViewerObject(2100, saved);
    window->FDeviceInfos->Synchronize(session, tree->Root());
    EXPECT_FALSE(tree->VisibleKinds().test(60));
    EXPECT_TRUE(tree->VisibleKinds().test(61));
}

// Behind another view the set-up window leaves the explorer to that view's kinds, also when it
// follows a change of its session's terminals, as after a user switch; in front again, it shows
// its tools' kinds.
TEST_F(DeviceRecords, BehindAnotherViewTheWindowLeavesTheExplorersKindsToTheViewInFront)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TVuskTreeView* tree = form->ExplorerTree();
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(tree->VisibleKinds().test(60));

    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("Desktop"));
    form->AddMdiChild(page);
    const auto bringToFront = [&](QWidget* view) {
        for (QMdiSubWindow* sub : form->MdiArea->subWindowList())
            if (sub->widget() == view) {
                form->MdiArea->setActiveSubWindow(sub);
                sub->showMaximized();
            }
        return PumpUntil([&] { return form->ActiveMdiChild() == view; }, 3000);
    };
    ASSERT_TRUE(bringToFront(page)) << "the page in front";
    EXPECT_FALSE(tree->VisibleKinds().test(60));
    window->FDeviceInfos->Synchronize(session, tree->Root());
    EXPECT_FALSE(tree->VisibleKinds().test(60)) << "the page in front keeps its kinds";

    ASSERT_TRUE(bringToFront(window)) << "the set-up window in front";
    EXPECT_TRUE(tree->VisibleKinds().test(60));
    window->FDeviceInfos->Synchronize(session, tree->Root());
    EXPECT_TRUE(tree->VisibleKinds().test(60));
}

} // namespace
