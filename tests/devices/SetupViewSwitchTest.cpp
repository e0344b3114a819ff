// Every view of the set-up window reached from every other as the engineer clicks through the
// explorer: from the terminal list, a terminal's application set-up, the flash, transparent and
// debug pages and the controller's own views to a server, a terminal, a board, the controller and
// its fan interface. The fans of the interface are there whatever was shown before, and a tool's
// header shows only above the tool's own view.
#include "ToolSubAppFixture.h"

#include "controls/VuskToolbar.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "devices/tools/ToolFansList.h"

#include <gtest/gtest.h>

namespace {

enum class From { Terminals, AppSetup, Flash, Transparent, Debug, Controller, FanInterface, OtherBoard };
enum class To { Server, Terminal, Board, Controller, FanInterface };

const char* Name(From from)
{
    static const char* const names[] = {"terminals", "app set-up", "flash", "transparent", "debug", "controller",
                                        "fan interface", "another terminal's board"};
    return names[static_cast<int>(from)];
}

const char* Name(To to)
{
    static const char* const names[] = {"server", "terminal", "board", "controller", "fan interface"};
    return names[static_cast<int>(to)];
}

class SetupViewSwitch : public ToolSubAppFixture {
protected:
    TNodeDevice* ControllerNode() const { return DeviceNode(Bus::ControllerTerminal, NoSub | Bus::ControllerA); }
    TBaseNode* FanInterfaceNode() const
    {
        TNodeList interfaces;
        FindNodesOfKind(ControllerNode(), interfaces, TNodeDeviceInterface::NodeKind, false);
        return interfaces.empty() ? nullptr : interfaces.front();
    }
    void ClickPageButton(TfrmSystemSetup2& window, TVuskToolbarItem* button)
    {
        for (int i = 0; i < window.tbDeviceInfo->Buttons().Count(); ++i)
            if (window.tbDeviceInfo->Buttons().GetItem(i) == button)
                window.tbDeviceInfoClickItem(window.tbDeviceInfo, i);
    }
    // Brings the window to the view the case starts from; the page it shows then.
    QWidget* Reach(TfrmSystemSetup2& window, From from)
    {
        switch (from) {
        case From::Terminals: Select(serverNode); break;
        case From::AppSetup: Select(TerminalNode(1)); break;
        case From::Flash:
            Select(TerminalNode(1));
            ClickPageButton(window, window.FBtnFlash);
            break;
        case From::Transparent:
            Select(TerminalNode(1));
            ClickPageButton(window, window.FBtnTransparent);
            break;
        case From::Debug:
            Select(TerminalNode(1));
            ClickPageButton(window, window.FBtnDebug);
            break;
        case From::Controller: Select(ControllerNode()); break;
        case From::FanInterface: Select(FanInterfaceNode()); break;
        // A board without a tool list, on a terminal other than the controller's: the controller's
        // tool is taken up afresh from there.
        case From::OtherBoard: Select(DeviceNode(1, NoSub | 13)); break;
        }
        return window.FActivePage;
    }
    // The controller's header (its interface and bus status) shows in the window.
    static bool ToolHeaderShows(TfrmSystemSetup2& window)
    {
        auto* tool = dynamic_cast<TToolApp_Tarn*>(window.FToolApp.data());
        return tool && tool->ControllerFrame && tool->ControllerFrame->panInterface->isVisibleTo(&window) &&
               tool->ControllerFrame->panInterface->parentWidget() == window.panDevice;
    }
    // Only the active page is shown in the device area (the tool's header aside).
    static QStringList OtherPagesShown(TfrmSystemSetup2& window)
    {
        QStringList shown;
        for (QWidget* page : {window.FPageAppSetup, window.FPageFlash, window.FPageTransparent, window.FPageDebug,
                              static_cast<QWidget*>(window.lstView)})
            if (page && page != window.FActivePage && page->isVisibleTo(&window))
                shown << page->objectName();
        return shown;
    }
};

TEST_F(SetupViewSwitch, EveryViewIsReachedFromEveryOtherAndTheFansAreAlwaysThere)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    window->resize(1280, 900);
    // The controller's interfaces are known before the walk starts, its tool not yet shown: the
    // first case goes from another board straight to the fan interface, with a tool taken up afresh
    // that has not read its fans yet.
    ASSERT_TRUE(PumpWithIdle([&] { return FanInterfaceNode() != nullptr; })) << "the controller's interfaces";

    for (const From from : {From::OtherBoard, From::Terminals, From::AppSetup, From::Flash, From::Transparent,
                            From::Debug, From::Controller, From::FanInterface})
        for (const To to : {To::FanInterface, To::Server, To::Terminal, To::Board, To::Controller}) {
            SCOPED_TRACE(std::string(Name(from)) + " to " + Name(to));
            QWidget* before = Reach(*window, from);
            if (from != From::OtherBoard)
                ASSERT_NE(before, nullptr);
            const bool kept = from == From::Flash || from == From::Transparent;
            switch (to) {
            case To::Server:
                Select(serverNode);
                EXPECT_EQ(window->FActivePage, window->lstView);
                EXPECT_TRUE(window->panDeviceInfo->isHidden());
                EXPECT_EQ(window->lstView->Items().Count(), static_cast<int>(plant.Plant().Terminals().size()));
                break;
            case To::Terminal:
                Select(TerminalNode(2));
                // A flash or transparent page stays for the terminal now chosen, as does the set-up.
                EXPECT_EQ(window->FActivePage, kept || from == From::AppSetup ? before : window->FPageAppSetup);
                EXPECT_FALSE(ToolHeaderShows(*window));
                break;
            case To::Board:
                Select(DeviceNode(1, NoSub | 12));
                if (kept)
                    EXPECT_EQ(window->FActivePage, before);
                else
                    EXPECT_TRUE(window->FActivePage == nullptr || window->FActivePage == window->lstView);
                EXPECT_FALSE(ToolHeaderShows(*window));
                break;
            case To::Controller:
                Select(ControllerNode());
                if (kept) {
                    EXPECT_EQ(window->FActivePage, before);
                    EXPECT_FALSE(ToolHeaderShows(*window)) << "the controller's header over another page";
                } else {
                    EXPECT_EQ(window->FActivePage, window->lstView);
                    EXPECT_EQ(window->FViewList, window->FToolApp->ViewList);
                    EXPECT_EQ(window->lstView->Items().Count(), 5) << "the controller's interfaces";
                }
                break;
            case To::FanInterface: {
                Select(FanInterfaceNode());
                EXPECT_EQ(window->FActivePage, window->lstView);
                ASSERT_NE(window->FToolApp, nullptr);
                EXPECT_EQ(window->FViewList, window->FToolApp->ViewList);
                EXPECT_TRUE(PumpWithIdle([&] { return window->lstView->Items().Count() == 6; })) << "the six fans";
                EXPECT_TRUE(ToolHeaderShows(*window));
                auto* fans = dynamic_cast<TToolSubApp_Fans*>(dynamic_cast<TToolApp_Tarn*>(window->FToolApp.data())->SubApp.get());
                ASSERT_NE(fans, nullptr);
                // "Testen..." offers the fans of the interface besides "<Geen>".
                EXPECT_TRUE(PumpWithIdle([&] {
                    fans->FillFanNumberChoice(fans->Frame->cbFanNr);
                    return fans->Frame->cbFanNr->Items().Count() == 7;
                })) << "the six fans offered for a test";
                break;
            }
            }
            EXPECT_TRUE(window->FActivePage == nullptr || window->FActivePage->isVisibleTo(window));
            EXPECT_EQ(OtherPagesShown(*window).join(QLatin1Char(' ')), QString());
        }
}

} // namespace
