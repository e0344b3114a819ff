// The set-up window's pages and the controller's tools walked in each language as the engineer
// walks them: a terminal with its application set-up, a board's transparent page, the controller
// and its fan interface. No text shown may be one of the other language's texts only, also when
// the language is switched while the window is open; the window's own captions and its log
// menu are texts of the language shown, and so is every word of the developer's debug page.
#include "ToolSubAppFixture.h"

#include "controls/BrakvelTaskBox.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"
#include "controls/VuskToolbar.h"
#include "app/core/LanguagesList.h"
#include "client/VuskClient.h"
#include "devices/DeviceHeaderText.h"
#include "devices/FrameDeviceTransparent.h"
#include "devices/fans/ToolSubApp_Fans.h"
#include "devices/mpbus/ToolSubApp_MPBus.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "devices/tools/ToolApp_Tarn.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMdiSubWindow>
#include <QTabBar>

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The texts of the text database by language.
std::map<int, std::set<QString>> TextsByLanguage()
{
    std::map<int, std::set<QString>> texts;
    QFile file(QStringLiteral(ZUR_APPDB_TEXTS));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 3)
            texts[fields[1].toInt()].insert(QString::fromUtf8(fields[2]).trimmed());
    }
    return texts;
}

// The captions the window gives itself: its title, its toolbar buttons and its log menu.
QStringList OwnCaptions(TfrmSystemSetup2& window)
{
    QStringList captions{window.windowTitle()};
    for (TVuskToolbar* bar : {window.tbMainDeviceInfo, window.tbDeviceInfo})
        for (int i = 0; i < bar->Buttons().Count(); ++i)
            captions << bar->Buttons().GetItem(i)->Caption;
    for (QAction* item : window.mnuAppLog->actions())
        if (!item->isSeparator())
            captions << item->text();
    return captions;
}

// The texts of the visible widgets below `root`.
QStringList WidgetTexts(QWidget& root)
{
    QStringList shown;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            shown << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            shown << box->title();
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                shown << tabs->tabText(i);
        else if (auto* menu = dynamic_cast<TVuskSimpleMenu*>(widget))
            for (int i = 0; i < menu->MenuItems().Count(); ++i)
                shown << menu->MenuItems().Strings(i);
    }
    return shown;
}

// What the window shows now: its visible widgets' texts, its tasks and its device header.
QStringList ShownTexts(TfrmSystemSetup2& window)
{
    QStringList shown = WidgetTexts(window);
    for (int i = 0; i < window.boxTasks->Items().Count(); ++i)
        shown << window.boxTasks->Items().Strings(i);
    shown << OwnCaptions(window);
    if (window.FDevice) {
        const TDeviceHeaderText header = DeviceHeaderText(*window.FDevice, 30);
        for (const QString& line : header.Left)
            shown << line.section(QLatin1Char(':'), 0, 0) + QStringLiteral(": %1");
        for (const QString& line : header.Right)
            shown << line.section(QLatin1Char(':'), 0, 0) + QStringLiteral(": %1");
    }
    return shown;
}

class SetupLanguageWalk : public ToolSubAppFixture, public ::testing::WithParamInterface<int> {
protected:
    // Every text shown that only the other language has, with where it showed.
    void Collect(TfrmSystemSetup2& window, const char* where)
    {
        const std::set<QString>& own = texts[GetParam()];
        const std::set<QString>& other = texts[GetParam() == 1 ? 2 : 1];
        for (const QString& text : ShownTexts(window)) {
            const QString trimmed = text.trimmed();
            if (trimmed.size() > 2 && other.count(trimmed) && !own.count(trimmed))
                foreign << QStringLiteral("%1: \"%2\"").arg(QLatin1String(where), trimmed);
        }
    }

    // Chooses the language in the status bar's language menu, as the user does.
    void SwitchLanguage(int language)
    {
        for (QAction* item : form->mnuLanguages->actions())
            if (const auto* record = static_cast<TLanguageRec*>(item->property("Language").value<void*>());
                record && record->ID == language)
                item->trigger();
        PumpFor(20);
    }
    // A button of the page toolbar, as the engineer clicks it.
    static void Press(TfrmSystemSetup2& window, const TVuskToolbarItem* button)
    {
        for (int i = 0; i < window.tbDeviceInfo->Buttons().Count(); ++i)
            if (window.tbDeviceInfo->Buttons().GetItem(i) == button)
                window.tbDeviceInfoClickItem(window.tbDeviceInfo, i);
    }
    // The controller with its fan and MP-Bus interfaces, a terminal's application set-up and a
    // board's transparent page, each collected where it shows.
    void Walk(TfrmSystemSetup2& window)
    {
        TNodeDevice* controller = DeviceNode(Bus::ControllerTerminal, NoSub | Bus::ControllerA);
        Select(controller);
        TNodeList interfaces;
        ASSERT_TRUE(PumpWithIdle([&] {
            interfaces.clear();
            FindNodesOfKind(controller, interfaces, TNodeDeviceInterface::NodeKind, false);
            return interfaces.size() == 5;
        })) << "the controller's interfaces to be listed";
        Collect(window, "controller");
        Select(interfaces[0]);
        ASSERT_TRUE(PumpWithIdle([&] { return window.lstView->Items().Count() == 6; })) << "the fans to be listed";
        Collect(window, "fan interface");
        Select(interfaces[2]);
        PumpWithIdle([&] { return window.lstView->Items().Count() == 4; });
        Collect(window, "MP-Bus interface");

        Select(TerminalNode(1));
        PumpWithIdle([&] { return window.FPageAppSetup && window.FPageAppSetup->isVisible(); });
        Collect(window, "terminal");

        Select(DeviceNode(1, NoSub | 13));
        Press(window, window.FBtnTransparent);
        ASSERT_TRUE(PumpWithIdle([&] { return window.FPageTransparent && window.FPageTransparent->isVisible(); }))
            << "the transparent page to show";
        Collect(window, "transparent page");

        // The debug page is the developer's: at that level every word it shows is of the window's
        // language.
        session->Session->Level = session->Session->MaxLevel = TVuskClient::DeveloperLevel;
        Select(DeviceNode(Bus::ControllerTerminal, NoSub | Bus::ControllerA));
        Press(window, window.FBtnDebug);
        ASSERT_TRUE(PumpWithIdle([&] { return window.FPageDebug && window.FPageDebug->isVisible(); }))
            << "the debug page to show";
        Collect(window, "debug page");
        const std::set<QString>& own = texts[GetParam()];
        for (const QString& text : WidgetTexts(*window.FPageDebug)) {
            bool number = false;
            text.toLongLong(&number);
            if (!text.trimmed().isEmpty() && !number && !own.count(text.trimmed()))
                foreign << QStringLiteral("debug page: \"%1\" is no text of the language").arg(text);
        }
    }

    std::map<int, std::set<QString>> texts = TextsByLanguage();
    QStringList foreign;
};

TEST_P(SetupLanguageWalk, NoPageOrToolShowsATextOfTheOtherLanguage)
{
    ASSERT_FALSE(texts[1].empty()) << "the text database to be read";
    ASSERT_TRUE(Start());
    ASSERT_TRUE(VuskCore->SetLanguage(GetParam()));
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    window->resize(1280, 900);
    ASSERT_NO_FATAL_FAILURE(Walk(*window));

    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QLatin1Char('\n')).toStdString();
}

// The engineer walks every page in one language, switches from the status bar's menu with the
// window open and walks again: every page made before the switch follows it.
TEST_P(SetupLanguageWalk, FollowsALanguageSwitchWithTheWindowOpen)
{
    ASSERT_TRUE(Start());
    const int other = GetParam() == 1 ? 2 : 1;
    SwitchLanguage(other);
    ASSERT_EQ(VuskCore->tblAppTexts.LanguageID(), other) << "the language menu to switch";
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    window->resize(1280, 900);
    ASSERT_NO_FATAL_FAILURE(Walk(*window));
    foreign.clear();
    // The fan interface is the one chosen when the language changes.
    TNodeDevice* controllerNode = DeviceNode(Bus::ControllerTerminal, NoSub | Bus::ControllerA);
    TNodeList interfaces;
    FindNodesOfKind(controllerNode, interfaces, TNodeDeviceInterface::NodeKind, false);
    ASSERT_EQ(interfaces.size(), 5u);
    Select(interfaces[0]);
    auto* controller = dynamic_cast<TToolApp_Tarn*>(window->FToolApp.data());
    ASSERT_NE(controller, nullptr);
    auto* fans = dynamic_cast<TToolSubApp_Fans*>(controller->SubApp.get());
    ASSERT_NE(fans, nullptr);

    SwitchLanguage(GetParam());
    ASSERT_EQ(VuskCore->tblAppTexts.LanguageID(), GetParam()) << "the language menu to switch";
    // The fan interface's header paints its counters' captions in the language chosen last.
    EXPECT_EQ(fans->CachedTexts[0], VuskCore->GetText(5200));
    Select(DeviceNode(1, NoSub | 13));
    Collect(*window, "transparent page after the switch");
    ASSERT_NO_FATAL_FAILURE(Walk(*window));
    // The transparent page's number formats keep their captions.
    auto* transparent = dynamic_cast<TfrmDeviceTransparent*>(window->FPageTransparent);
    ASSERT_NE(transparent, nullptr);
    EXPECT_EQ(transparent->pmnHex->text(), QStringLiteral("Hex"));
    EXPECT_TRUE(texts[GetParam()].count(transparent->pmnDecimal->text())) << transparent->pmnDecimal->text().toStdString();
    for (const QString& caption : OwnCaptions(*window))
        if (!texts[GetParam()].count(caption.trimmed()))
            foreign << QStringLiteral("own caption: \"%1\"").arg(caption);

    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QLatin1Char('\n')).toStdString();
}

// Top right the engineer's name as the server holds it, in the status bar his level: neither is a
// text of the other language only, and the level follows a switch to the other language.
TEST_P(SetupLanguageWalk, TheMainWindowNamesTheEngineerAndHisLevelInTheLanguageChosen)
{
    ASSERT_TRUE(Start());
    const int other = GetParam() == 1 ? 2 : 1;
    for (int language : {GetParam(), other}) {
        if (VuskCore->tblAppTexts.LanguageID() != language)
            SwitchLanguage(language);
        ASSERT_EQ(VuskCore->tblAppTexts.LanguageID(), language) << "the language menu to switch";
        const QString level = form->VuskStatusBar1->Panels().GetItem(3)->Caption();
        EXPECT_EQ(level, VuskCore->GetText(127)) << "in language " << language;
        for (const QString& shown : {form->lblUsername->text(), level})
            EXPECT_FALSE(texts[language == 1 ? 2 : 1].count(shown) && !texts[language].count(shown))
                << shown.toStdString() << " in language " << language;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupLanguageWalk, ::testing::Values(1, 2));

} // namespace
