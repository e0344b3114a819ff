// The dashboard page: its explorer arrow, its refusal to close before the program does, the lock,
// and the climate application's raster coming alive when a server comes online.
#include "DesktopFixtures.h"

#include "tests/app/ChannelCore.h"
#include "tests/app/ContentFixtures.h"

#include "app/core/EventChannels.h"
#include "client/ScadaClientParameters.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelLabel.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/ResourceImages.h"
#include "platform/sys/RemoteSession.h"
#include "platform/ui/KeyCodes.h"
#include "views/desktop/BrakvelRaster.h"
#include "views/desktop/FormDashBoard.h"

namespace {

// A raster that counts its arrangements and takes the keys that reach it.
class TTestRaster : public TBrakvelRaster {
public:
    using TBrakvelRaster::TBrakvelRaster;
    void Arrange() override { ++arranged; }
    bool CanFocus() const override { return true; }
    void DoKeyDown(std::uint16_t& key, ui::TShiftState shift, bool) override { keys.emplace_back(key, shift); }

    int arranged = 0;
    std::vector<std::pair<std::uint16_t, ui::TShiftState>> keys;
};

// The climate application as the dashboard sees it: what it was told, and how many were made.
class TTestClimate : public IRasterApp {
public:
    TTestClimate() { ++made; }
    ~TTestClimate() override { ++freed; }
    void Execute(TVuskClient*) override {}
    void ServerStateChanged(TBrakvelRaster* raster, TVuskClient* session, bool online, bool wanted) override
    {
        states.push_back({raster, session, online, wanted});
    }
    void RefreshSession(TVuskClient* session) override { refreshed.push_back(session); }
    TRasterGridSize GetGridSize(std::int32_t, std::int32_t) override { return {}; }
    bool LayoutControls() override { return false; }
    void UpdateVisibility() override {}
    bool AnyTileShowing() const override { return false; }
    void HostGone(TBrakvelRaster*) override {}

    struct TState {
        TBrakvelRaster* Raster;
        TVuskClient* Session;
        bool Online, Wanted;
    };
    std::vector<TState> states;
    std::vector<TVuskClient*> refreshed;
    static inline int made = 0;
    static inline int freed = 0;
};

// What the page's tests share: the page registered, the test raster and application installed,
// the main window's messages recorded.
class TDashBoardBench {
public:
    TDashBoardBench()
    {
        RegisterDashboardView();
        TViewerObjectDef* entry = FindViewerObjectDef(1 + SingletonIdOffset);
        savedClimate = entry ? entry->SingletonClass : TSingletonClass{};
        FreeViewerSingleton(1);
        RegisterViewerSingleton(1, [] { return std::make_unique<TTestClimate>(); });
        InstallRasterFactory([this](TBox* owner) { return raster = new TTestRaster(owner); });
        TTestClimate::made = TTestClimate::freed = 0;
    }
    ~TDashBoardBench()
    {
        InstallRasterFactory({});
        FreeViewerSingleton(1);
        RegisterViewerSingleton(1, savedClimate);
        sys::SetRemoteSessionSetting(std::nullopt);
    }
    TTestClimate* Climate() const { return dynamic_cast<TTestClimate*>(GetViewerSingleton(1)); }

    TTestRaster* raster = nullptr;

private:
    TSingletonClass savedClimate;
};

class DashBoard : public DesktopFixture {
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        page = dynamic_cast<TfrmDashBoard*>(ShowViewerForm(TfrmDashBoard::DashboardViewID));
        ASSERT_NE(page.data(), nullptr);
        mainWindow->MainForm()->show();
        mainWindow->MaximizeMdiChild(page);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (page) {
            SendFormMessage(page, sys::WM_APP + 510, 1, 0);
            delete page.data();
        }
        DesktopFixture::TearDown();
    }
    // The explorer panel requests the main window received, as (wParam, lParam).
    std::vector<std::pair<sys::WParam, sys::LParam>> PanelRequests() const
    {
        std::vector<std::pair<sys::WParam, sys::LParam>> requests;
        for (const auto& m : bench->mainMessages)
            if (m.Message == sys::WM_APP + 534)
                requests.emplace_back(m.WParam, m.LParam);
        return requests;
    }
    const QImage* Arrow() const { return page->ExplorerButton->Image; }
    static const QImage* ArrowNamed(const char* name) { return GetResourceImage(QLatin1String(name), 13, 31); }

    TDashBoardBench dashboard;
    QPointer<TfrmDashBoard> page;
};

using Requests = std::vector<std::pair<sys::WParam, sys::LParam>>;

TEST_F(DashBoard, StartsWaitingWithTheExplorerShownAndTheArrowFoldsIt)
{
    EXPECT_TRUE(page->ExplorerShown);
    EXPECT_TRUE(page->WaitLabel->Visible);
    EXPECT_EQ(page->WaitLabel->Caption, QStringLiteral("Wait for data"));
    ASSERT_NE(page->Raster, nullptr);
    EXPECT_FALSE(page->Raster->Visible);
    EXPECT_EQ(Arrow(), ArrowNamed("DASHB_ARROWLEFT"));
    EXPECT_EQ(page->UIHost->ShowHint, CurrentUserSettings.ShowHints);
    SavePicture(page->grab().toImage(), "dashboard-waiting");

    SendFormMessage(page, sys::WM_APP + 402, 50, 1); // the auto-connect step set no server online
    EXPECT_EQ(PanelRequests(), (Requests{{1, 1}}));

    sys::SetRemoteSessionSetting(false);
    page->ExplorerButtonClick();
    EXPECT_FALSE(page->ExplorerShown);
    EXPECT_EQ(Arrow(), ArrowNamed("DASHB_ARROWRIGHT"));
    page->ExplorerButtonClick();
    EXPECT_EQ(Arrow(), ArrowNamed("DASHB_ARROWLEFT"));
    // Over a remote session the panel stays: folding it away is refused.
    page->ExplorerButtonClick();
    sys::SetRemoteSessionSetting(true);
    page->ExplorerButtonClick();
    EXPECT_TRUE(page->ExplorerShown);
    page->ExplorerButtonClick();
    EXPECT_TRUE(page->ExplorerShown);
    EXPECT_EQ(Arrow(), ArrowNamed("DASHB_ARROWLEFT"));
    EXPECT_EQ(PanelRequests(), (Requests{{1, 1}, {1, 0}, {1, 1}, {1, 0}, {1, 1}, {1, 1}}));

    // Leaving the page shows the panel; coming back restores the page's wish.
    sys::SetRemoteSessionSetting(false);
    page->ExplorerButtonClick();
    bench->mainMessages.clear();
    SendFormMessage(page, sys::WM_APP + 516, 0, 0);
    SendFormMessage(page, sys::WM_APP + 516, 1, 0);
    EXPECT_EQ(PanelRequests(), (Requests{{1, 1}, {1, 0}}));
}

TEST_F(DashBoard, AUserCloseIsRefusedUntilTheProgramClosesThenTheApplicationsGo)
{
    dashboard.raster->SetVisible(true);
    page->UIHost->SetFocusedControl(dashboard.raster);
    IViewerSingleton* before = GetViewerSingleton(1);
    EXPECT_FALSE(page->close());
    ASSERT_EQ(dashboard.raster->keys.size(), 1u);
    EXPECT_EQ(dashboard.raster->keys[0].first, ui::VK_F4);
    EXPECT_TRUE(dashboard.raster->keys[0].second.Contains(ui::ssCtrl));
    EXPECT_FALSE(page->ClosingAllowed);

    SendFormMessage(page, sys::WM_APP + 510, 0, 0); // even when the program's close is refused
    EXPECT_TRUE(page->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.data(), nullptr);
    EXPECT_EQ(TTestClimate::freed, 1);
    IViewerSingleton* after = GetViewerSingleton(1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(TTestClimate::made, 2) << "a new one, not the freed " << before;
}

TEST_F(DashBoard, ALockHidesEverythingAndUnlockingOnThePageFoldsTheExplorerAgain)
{
    sys::SetRemoteSessionSetting(false);
    page->ExplorerButtonClick(); // explorer folded away
    bench->mainMessages.clear();
    SendFormMessage(page, sys::WM_APP + 418, 1, 5);
    EXPECT_FALSE(page->Raster->Visible);
    EXPECT_FALSE(page->ExplorerButton->Visible);
    EXPECT_FALSE(page->WaitLabel->Visible);
    SendFormMessage(page, sys::WM_APP + 418, 0, 103); // another view will be active
    EXPECT_TRUE(page->ExplorerButton->Visible);
    EXPECT_TRUE(page->WaitLabel->Visible) << "no application on the raster yet";
    EXPECT_TRUE(PanelRequests().empty());
    SendFormMessage(page, sys::WM_APP + 418, 0, 5);
    EXPECT_EQ(PanelRequests(), (Requests{{1, 0}}));
}

TEST_F(DashBoard, SessionEventsAttachTheClimateApplication)
{
    TVuskClient* session = server->Session();
    NotifyEvent(0x7777, 2, 2, 0); // no such server: nothing
    EXPECT_TRUE(page->WaitLabel->Visible);
    ASSERT_NE(dashboard.Climate(), nullptr);
    EXPECT_TRUE(dashboard.Climate()->states.empty());

    session->Online = true;
    // Showing the raster realigns it, which arranges too: the count tells arranging happened.
    int arranged = dashboard.raster->arranged;
    NotifyEvent(static_cast<std::uint32_t>(server->ID), 2, 2, 0);
    TTestClimate* climate = dashboard.Climate();
    ASSERT_EQ(climate->states.size(), 1u);
    EXPECT_EQ(climate->states[0].Raster, dashboard.raster);
    EXPECT_EQ(climate->states[0].Session, session);
    EXPECT_TRUE(climate->states[0].Online);
    EXPECT_TRUE(climate->states[0].Wanted);
    EXPECT_FALSE(page->WaitLabel->Visible);
    EXPECT_TRUE(page->Raster->Visible);
    EXPECT_EQ(dashboard.raster->App(), climate);
    EXPECT_GT(dashboard.raster->arranged, arranged);
    EXPECT_EQ(climate->refreshed, (std::vector<TVuskClient*>{session}));

    arranged = dashboard.raster->arranged;
    NotifyEvent(static_cast<std::uint32_t>(server->ID), 2, 2, 0); // a second session online
    EXPECT_EQ(dashboard.raster->arranged, arranged + 1);
    EXPECT_FALSE(page->WaitLabel->Visible);

    // A close told while the session is still ready is a late one of a link gone before: not told.
    NotifyEvent(static_cast<std::uint32_t>(server->ID), 2, 3, 0);
    ASSERT_EQ(climate->states.size(), 2u);
    session->Online = false;
    session->Terminals->Valid = false; // the link went: the session is no longer ready
    NotifyEvent(static_cast<std::uint32_t>(server->ID), 2, 3, 0); // closed: told, raster kept
    ASSERT_EQ(climate->states.size(), 3u);
    EXPECT_FALSE(climate->states[2].Online);
    EXPECT_TRUE(page->Raster->Visible);
    EXPECT_EQ(dashboard.raster->arranged, arranged + 1);

    // Locked and unlocked with an application on the raster, the wait text stays away.
    SendFormMessage(page, sys::WM_APP + 418, 1, 5);
    SendFormMessage(page, sys::WM_APP + 418, 0, 5);
    EXPECT_FALSE(page->WaitLabel->Visible);
}

// The page against a server of the fake installation: the session's own events reach it.
class DashBoardOnline : public ContentFixture {
protected:
    void SetUp() override
    {
        ContentFixture::SetUp();
        channels = std::make_unique<TChannelCore>();
        bench = std::make_unique<TDesktopTestBench>(tree.get());
        page = dynamic_cast<TfrmDashBoard*>(ShowViewerForm(TfrmDashBoard::DashboardViewID));
        ASSERT_NE(page.data(), nullptr);
        mainWindow->MainForm()->show();
        mainWindow->MaximizeMdiChild(page);
    }
    void TearDown() override
    {
        if (page) {
            SendFormMessage(page, sys::WM_APP + 510, 1, 0);
            delete page.data();
        }
        bench.reset();
        ContentFixture::TearDown();
        channels.reset();
    }

    std::unique_ptr<TChannelCore> channels;
    TDashBoardBench dashboard;
    std::unique_ptr<TDesktopTestBench> bench;
    QPointer<TfrmDashBoard> page;
};

TEST_F(DashBoardOnline, ASessionComingOnlineAndClosingReachesTheClimateApplication)
{
    ASSERT_TRUE(Connect({SitesRecord(1, 0, "Main")}, {}, {{4, "Kas 4"}}));
    session->ParametersClient->ValuesReceived = true;
    session->CheckOnline(); // the session announces itself online
    TTestClimate* climate = dashboard.Climate();
    ASSERT_NE(climate, nullptr);
    ASSERT_FALSE(climate->states.empty());
    EXPECT_EQ(climate->states.back().Session, session);
    EXPECT_TRUE(climate->states.back().Online);
    EXPECT_FALSE(page->WaitLabel->Visible);
    EXPECT_TRUE(page->Raster->Visible);
    EXPECT_GE(dashboard.raster->arranged, 1);
    EXPECT_FALSE(climate->refreshed.empty());
    SavePicture(page->grab().toImage(), "dashboard-online");

    const std::size_t told = climate->states.size();
    session->SetOnline(false);
    ASSERT_TRUE(PumpUntil([&] { return climate->states.size() > told; }, 3000));
    EXPECT_FALSE(climate->states.back().Online);
    EXPECT_FALSE(climate->states.back().Wanted);
    EXPECT_TRUE(page->Raster->Visible) << "a closed session leaves the raster";
}

} // namespace
