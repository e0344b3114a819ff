// The properties dialog around a hosted settings panel: its page menu, its layout and the three
// ways it closes.
#include "tests/app/ContentFixtures.h"

#include "app/core/EventChannels.h"
#include "controls/VuskButton.h"
#include "controls/VuskSimpleMenu.h"
#include "sessionui/PanelCanServer.h"
#include "sessionui/TerminalListBox.h"
#include "views/desktop/FormProperties.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>

namespace {

// A settings panel with pages (or none) that records what the dialog asks of it.
class TTestPanel : public QFrame, public IMessageForm {
public:
    explicit TTestPanel(bool withPages)
        : messages([this](unsigned m, sys::WParam w, sys::LParam l) -> sys::LResult {
              // Recorded before it is answered, so a message that gets 0 counts as well. The
              // handler reads the panel's fields when a message arrives, so the tab widget made
              // later in the constructor and a closeAnswer changed in mid-test both take effect.
              received.push_back({m, w, l});
              // The page question. The tab widget travels back as a QObject pointer inside the
              // result, and a panel without pages answers null, which arrives as 0.
              if (m == sys::WM_APP + 402 && w == 10)
                  return reinterpret_cast<sys::LResult>(static_cast<QObject*>(pages));
              if (m == sys::WM_APP + 402 && w == 9)
                  return closeAnswer;
              return m == sys::WM_APP + 417 ? 77 : 0;
          })
    {
        if (!withPages)
            return;
        pages = new QTabWidget(this);
        // The captions are text numbers that the dialog turns into words: 15202 becomes "VOD SCADA
        // Server" and 1626 "Terminal time". A caption that is no number still gets an entry,
        // reading "[ERROR!]".
        for (const char* caption : {"15202", "1625", "no number", "1626"})
            pages->addTab(new QWidget, QString::fromLatin1(caption));
        pages->setTabVisible(1, false); // hidden before hosting: no entry
        pages->setCurrentIndex(2);
    }
    sys::MessageTarget& Messages() override { return messages; }
    // Matches the message and its first parameter; l is left out of the comparison, so calls that
    // differ in it count together.
    int Count(unsigned message, sys::WParam w) const
    {
        return static_cast<int>(std::count_if(received.begin(), received.end(),
                                              [&](const auto& r) { return r.m == message && r.w == w; }));
    }

    struct TReceived {
        unsigned m;
        sys::WParam w;
        sys::LParam l;
    };
    std::vector<TReceived> received;
    QTabWidget* pages = nullptr;
    // Answer to the close question (402 with 9): 0 lets the close button finish, 1 keeps the
    // dialog open.
    sys::LResult closeAnswer = 0;

private:
    sys::MessageTarget messages;
};

class PropertiesDialog : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        dialog = std::make_unique<TfrmProperties>(nullptr);
    }
    void TearDown() override
    {
        // The dialog goes first and takes the hosted panel along as its child, while what the base
        // fixture set up still exists.
        dialog.reset();
        PanelFixture::TearDown();
    }
    void Host(TTestPanel* panel, sys::LParam mode = 0)
    {
        // Hosting makes the dialog the panel's parent, which is why the tests create panels with
        // new and do not delete them.
        SendFormMessage(dialog.get(), sys::WM_APP + 415, reinterpret_cast<sys::WParam>(panel), mode);
    }
    QStringList MenuTexts() const
    {
        QStringList texts;
        for (int i = 0; i < dialog->mnuPages->MenuItems().Count(); ++i)
            texts << dialog->mnuPages->MenuItems().Strings(i);
        return texts;
    }
    std::unique_ptr<TfrmProperties> dialog;
};

TEST_F(PropertiesDialog, PagesBecomeAMenuUnderTheLogo)
{
    EXPECT_EQ(TfrmProperties::PagesPanelTop(13), 76);
    auto* panel = new TTestPanel(true);
    Host(panel, 3);
    EXPECT_EQ(panel->received.front().l, 3) << "the mode goes on with the page question";
    EXPECT_EQ(MenuTexts(), (QStringList{"VOD SCADA Server", "[ERROR!]", "Terminal time"}));
    EXPECT_EQ(dialog->mnuPages->SelectedIndex(), 1) << "the active page's entry";
    // Once hosted, the menu replaces the tab bar: every tab is hidden, including those that got an
    // entry.
    for (int i = 0; i < panel->pages->count(); ++i)
        EXPECT_FALSE(panel->pages->isTabVisible(i)) << i;
    const int top = TfrmProperties::PagesPanelTop(QFontMetrics(dialog->font()).height());
    // The panel keeps 4 pixels at the left and 8 in all across the width. With a font 13 high, top
    // is 76 and the height 378 - 41 - 76 - 8 = 253.
    EXPECT_EQ(panel->geometry(), QRect(4, top, 573 - 8, 378 - 41 - top - 8));
    EXPECT_EQ(panel->parentWidget(), dialog.get());

    // Menu entries and page numbers differ: page 1 was hidden and got no entry, so entry 2 stands
    // for page 3. The click handler has to map one to the other.
    dialog->mnuPages->SetSelectedIndex(2);
    dialog->mnuPagesClick();
    EXPECT_EQ(panel->pages->currentIndex(), 3);
    EXPECT_EQ(SendFormMessage(dialog.get(), sys::WM_APP + 417, 5, 6), 77) << "data passes on to the panel";
    dialog->show();
    SavePicture(dialog->grab().toImage(), "properties-pages");
}

TEST_F(PropertiesDialog, APanelWithoutPagesSitsBelowTheHeaderAlone)
{
    auto* panel = new TTestPanel(false);
    Host(panel);
    // Without a page menu the top is a fixed 60; with one, a font 13 high would give 76.
    EXPECT_EQ(panel->y(), 60);
    EXPECT_TRUE(dialog->mnuPages->isHidden());
    // The message carries the rectangle's address and gives edges, not a size: 610 - 10 = 600 wide
    // and 420 - 20 = 400 high.
    rtl::TRect bounds{10, 20, 610, 420};
    SendFormMessage(dialog.get(), sys::WM_APP + 520, reinterpret_cast<sys::WParam>(&bounds), 0);
    EXPECT_EQ(dialog->size(), QSize(600, 400));
}

TEST_F(PropertiesDialog, CloseAsksThePanelEscapeAndALockDoNot)
{
    auto* panel = new TTestPanel(true);
    Host(panel);
    dialog->show();
    panel->closeAnswer = 1;
    dialog->cmdClose->click();
    EXPECT_TRUE(dialog->isVisible()) << "the panel keeps it open";
    panel->closeAnswer = 0;
    dialog->cmdClose->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(panel->Count(sys::WM_APP + 402, 9), 2);

    // The same dialog is shown again after each close and the panel's record runs on, so the
    // counts below cover the whole test.
    dialog->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, so the event may live on
    // the stack and the result can be checked at once.
    QApplication::sendEvent(dialog.get(), &escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_EQ(panel->Count(sys::WM_APP + 402, 9), 2) << "Escape asks nothing";

    dialog->show();
    NotifyEvent(0, 1, 9, 0); // the viewer is locked
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 2);
    // One in the whole test: of the three ways to close, a single one sent the panel this message.
    EXPECT_EQ(panel->Count(sys::WM_APP + 418, 0), 1);
}

// A server node's properties against the fake server: the real server panel in the real dialog.
class ServerProperties : public ContentFixture {
protected:
    // Opens the node's properties and, once the dialog runs, reads its page menu and closes it.
    QStringList ShowAndClose(const char* picture)
    {
        QStringList menu;
        // ShowProperties runs the dialog modally and returns after it closes, so the reading is
        // queued beforehand and happens inside the dialog's own event loop. The locals captured by
        // reference are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TfrmProperties*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (int i = 0; i < dialog->mnuPages->MenuItems().Count(); ++i)
                menu << dialog->mnuPages->MenuItems().Strings(i);
            // Every field, button and picture of the shown page gets at least the height it needs.
            if (QTabWidget* pages = dialog->HostedPages())
                for (QWidget* part : pages->currentWidget()->findChildren<QWidget*>())
                    if (part->isVisibleTo(dialog) && part->minimumSizeHint().isValid() &&
                        !qobject_cast<QComboBox*>(part->parentWidget())) // a box's own editor fits its frame
                        EXPECT_GE(part->height(), part->minimumSizeHint().height())
                            << part->metaObject()->className() << " in " << part->parentWidget()->metaObject()->className();
            SavePicture(dialog->grab().toImage(), picture);
            // Ends the modal loop; without this click ShowProperties would not return.
            dialog->cmdClose->click();
        });
        server->ShowProperties();
        return menu;
    }
};

TEST_F(ServerProperties, TheServerPanelShowsItsPagesAsAMenuInBothLanguages)
{
    RegisterPropertiesView();
    RegisterPanelCanServer();
    ASSERT_TRUE(Connect({SitesRecord(1, 0, "Main")}, {}, {{4, "Kas 4"}}));
    const QStringList english = ShowAndClose("server-properties-en");
    // The size is asserted first, and then the first two entries alone are compared, so pages
    // further down the menu do not matter here.
    ASSERT_GE(english.size(), 2);
    EXPECT_EQ(english.mid(0, 2), (QStringList{"VOD SCADA Server", "Access codes"}));
    // Language 1 is Dutch and 2 English. The properties are opened anew after the switch, so the
    // captions are looked up again in the new language.
    core->SetLanguage(1);
    const QStringList dutch = ShowAndClose("server-properties-nl");
    ASSERT_GE(dutch.size(), 2);
    EXPECT_EQ(dutch.mid(0, 2), (QStringList{"VOD SCADA Server", "Toegang codes"}));
    core->SetLanguage(2);
}

// The back-up and restore commands show the parameter page alone, whole, under its menu entry.
TEST_F(ServerProperties, TheBackupAndRestoreCommandsShowTheParameterPageWhole)
{
    RegisterPropertiesView();
    RegisterPanelCanServer();
    ASSERT_TRUE(Connect({SitesRecord(1, 0, "Main")}, {}, {{4, "Kas 4"}}));
    // Back-up is page 1 of the server's parameter pages, restore page 2.
    for (const std::int32_t page : {1, 2}) {
        QStringList menu;
        QSize shownPage;
        bool listShown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TfrmProperties*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (int i = 0; i < dialog->mnuPages->MenuItems().Count(); ++i)
                menu << dialog->mnuPages->MenuItems().Strings(i);
            // If the panel is of another type or another page is current, shownPage stays an
            // invalid size with height -1 and listShown stays false, so the checks after the loop
            // fail.
            if (auto* panel = dynamic_cast<TPanelCanServer*>(dialog->HostedView());
                panel && dialog->HostedPages()->currentWidget() == panel->tabExport) {
                shownPage = panel->tabExport->isVisibleTo(dialog) ? panel->tabExport->size() : QSize();
                listShown = panel->lstTerminals->isVisibleTo(dialog) && !panel->lstTerminals->size().isEmpty();
            }
            SavePicture(dialog->grab().toImage(), "server-parameter-page");
            dialog->cmdClose->click();
        });
        server->ShowParameterPage(page);
        EXPECT_EQ(menu, QStringList{QStringLiteral("Import/Export parameters")});
        // A child widget that no layout has touched is 30 pixels high in Qt, so more than 100
        // shows that the page was really laid out.
        EXPECT_GT(shownPage.height(), 100) << "the page laid out in the dialog";
        EXPECT_TRUE(listShown) << "the terminals' list shown";
    }
}

} // namespace
