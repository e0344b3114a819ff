// The parameter selector in the main window's side panel, beside a desktop that enters its
// selector mode.
#include "tests/app/MainWindowFixtures.h"

#include "app/core/ParameterSelector.h"
#include "app/mainwindow/MainForm.h"
#include "views/desktop/FormDesktop.h"
#include "views/desktop/FrameConfigParSelector.h"

#include <QLabel>

namespace {

using SelectorSidePanel = MainWindowFixture;

TEST_F(SelectorSidePanel, TheMainWindowShowsTheOneSelectorAndTheDesktopEntersSelectorMode)
{
    RegisterDesktopView();
    RegisterParSelectorView();
    TfrmMain& main = MakeForm();
    AddServerNode(0x10001); // a station with a server: no new-server wizard at start
    main.show();
    auto* desktop = dynamic_cast<TfrmDesktop*>(ShowViewerForm(TfrmDesktop::DesktopViewID));
    ASSERT_NE(desktop, nullptr);

    IParameterSelector* asked = GetParSelector();
    auto* selector = dynamic_cast<TfrmParSelector*>(asked);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(FindViewerObjectDef(IParameterSelector::SelectorViewID)->Instance.data(), selector);
    EXPECT_TRUE(main.PanelConfig->isAncestorOf(selector));
    EXPECT_TRUE(selector->isVisibleTo(&main));
    EXPECT_EQ(main.labConfigTitle->text(), VuskCore->GetText(2403));
    EXPECT_TRUE(desktop->SelectorMode()) << "told by the main window";
    EXPECT_EQ(GetParSelector(), asked) << "one selector";

    // Freed, it leaves the registry: the next request makes a new one.
    delete selector;
    EXPECT_EQ(FindViewerObjectDef(IParameterSelector::SelectorViewID)->Instance.data(), nullptr);
    EXPECT_NE(GetParSelector(), nullptr);
}

} // namespace
