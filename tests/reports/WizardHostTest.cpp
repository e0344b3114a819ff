/*
 * Drives the wizard dialog with a scripted page and checks the enabled buttons, the step texts,
 * the active sheet and the modal result. Open builds a dialog and hands it a page by message;
 * clicks, keys and station events then go to the dialog, which sends the page command messages
 * that the page records and answers. RunModal runs such actions inside exec and reports how the
 * dialog ended. The current dialog and page are fixture members, so a further Open in the same
 * test replaces both.
 */
#include "app/core/EventChannels.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskListBox.h"
#include "reports/wizards/FormWizard2005.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPage.h"
#include "reports/wizards/WizardPageControl.h"
#include "tests/app/PanelFixtures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <vector>

namespace {

// A page of `steps` sheets that answers Finish with `finishAnswer` and keeps the commands it got.
class TTestWizardPage : public TWizardPage {
public:
    TTestWizardPage(QObject* owner, int steps) : TWizardPage(owner)
    {
        // Captions are text numbers counting up from 14000, which is why the tests expect
        // CoreText(14000), CoreText(14001) and so on in the step list.
        for (int i = 0; i < steps; ++i)
            WizardPages->AddSheet(14000 + i, 0);
    }
    sys::LResult finishAnswer = wizard::FinishDone;
    std::vector<sys::WParam> commands;
    // Makes the host busy inside Next until the host forwards a cancel.
    bool busyOnNext = false;

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override
    {
        if (message == wizard::PageRequestMessage && wParam == wizard::InitialiseCode) {
            ReportBounds(WizardPages->Sheet(0), WizardPages->Sheet(WizardPages->SheetCount() - 1));
            return 1;
        }
        if (message != wizard::CommandMessage)
            return TWizardPage::WndProc(message, wParam, lParam);
        // Recorded before any handling, so a Next that a busy page ignores would still show up.
        commands.push_back(wParam);
        if (wParam == wizard::NextCode) {
            if (busyOnNext)
                return 0;
            // LinkBack needs the sheet being left, so its index has to be read before the move;
            // afterwards the active index is that of the new sheet.
            const int old = WizardPages->ActivePageIndex();
            ActivateNextSheet();
            LinkBack(old);
        }
        if (wParam == wizard::FinishCode)
            return finishAnswer;
        return TWizardPage::WndProc(message, wParam, lParam);
    }
};

// Adds nothing but a type of its own, to show that the host's key handling goes by exact class and
// not by inheritance.
class TListBoxSubclass : public TVuskListBox {
public:
    using TVuskListBox::TVuskListBox;
};

class WizardHost : public PanelFixture {
protected:
    TTestWizardPage* Open(int steps)
    {
        host = std::make_unique<TfrmWizard2005>(nullptr);
        page = new TTestWizardPage(host.get(), steps);
        SendFormMessage(host.get(), wizard::AddPageMessage, reinterpret_cast<sys::WParam>(page), 0);
        return page;
    }
    // The modal result after `act` runs inside the shown dialog; -1 when the dialog stayed open.
    int RunModal(const std::function<void()>& act)
    {
        int result = -1;
        // exec blocks, so the action is queued first and runs once the dialog's event loop starts.
        // If the action has closed the dialog, its result stands; otherwise done(99) ends exec,
        // and 99 is turned into -1 below.
        QTimer::singleShot(0, host.get(), [&] {
            act();
            if (host->isVisible())
                host->done(99);
        });
        result = host->exec();
        return result == 99 ? -1 : result;
    }
    std::vector<bool> Enabled() const
    {
        return {host->cmdBack->isEnabled(), host->cmdNext->isEnabled(), host->cmdFinish->isEnabled(),
                host->cmdCancel->isEnabled()};
    }
    void Press(QWidget* target, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }

    std::unique_ptr<TfrmWizard2005> host;
    TTestWizardPage* page = nullptr;
};

} // namespace

TEST_F(WizardHost, TheButtonsFollowTheActiveSheet)
{
    Open(1);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true})) << "one sheet: finish at once";

    Open(3);
    EXPECT_EQ(host->StepList().size(), 3);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, false, true}));
    host->cmdNext->click();
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, true}));
    host->cmdNext->click();
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, true, true}));
    host->cmdBack->click();
    host->cmdBack->click();
    EXPECT_EQ(page->WizardPages->ActivePageIndex(), 0);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(WizardHost, FinishEndsByThePagesAnswer)
{
    // Pairs of the page's answer and the modal result, -1 being a dialog that stays open. Answers
    // 2 and 4 both keep it open, but 2 leaves Finish enabled while 4 leaves all four buttons
    // disabled.
    const std::vector<std::pair<sys::LResult, int>> cases{{0, 1}, {1, 2}, {3, 6}, {2, -1}, {4, -1}};
    for (const auto& [answer, result] : cases) {
        Open(1)->finishAnswer = answer;
        EXPECT_EQ(RunModal([&] { host->cmdFinish->click(); }), result) << "answer " << answer;
        if (answer == 2) {
            EXPECT_TRUE(host->cmdFinish->isEnabled()) << "stays with the buttons as before";
        }
        if (answer == 4) {
            EXPECT_EQ(Enabled(), (std::vector<bool>(4, false)));
        }
    }
}

TEST_F(WizardHost, EnterAndEscapeActAsTheEnabledButtonsUnlessAListOrComboBoxHasThem)
{
    Open(2);
    TWizardSheet* sheet = page->WizardPages->Sheet(0);
    auto* list = new TVuskListBox(sheet);
    auto* combo = new TVuskComboBox(sheet);
    auto* subclass = new TListBoxSubclass(sheet);
    auto* edit = new QLineEdit(sheet);

    // Had the host acted on these keys, Enter would have moved on to sheet 1 and Escape would have
    // ended the dialog with a result other than -1.
    EXPECT_EQ(RunModal([&] {
                  Press(list, Qt::Key_Return);
                  Press(combo, Qt::Key_Escape);
                  Press(combo, Qt::Key_Return);
              }),
              -1);
    EXPECT_EQ(page->WizardPages->ActivePageIndex(), 0) << "the exact classes keep Enter and Escape";

    // The same dialog is run again and keeps its sheet, so this Enter leaves sheet 1 active, the
    // last of two, for the next check.
    EXPECT_EQ(RunModal([&] { Press(subclass, Qt::Key_Return); }), -1);
    EXPECT_EQ(page->WizardPages->ActivePageIndex(), 1) << "a subclass does not: Enter went on";
    EXPECT_EQ(RunModal([&] { Press(edit, Qt::Key_Return); }), 1) << "Enter on the last sheet finishes";

    Open(2);
    page->busyOnNext = true;
    SendFormMessage(host.get(), wizard::CommandMessage, wizard::BusyCode, 1);
    EXPECT_EQ(RunModal([&] { Press(host->cmdCancel, Qt::Key_Return); }), -1);
    EXPECT_TRUE(page->commands.empty()) << "Enter starts nothing while only Cancel may act";
    EXPECT_EQ(RunModal([&] { Press(host->cmdCancel, Qt::Key_Escape); }), -1);
    EXPECT_EQ(page->commands, std::vector<sys::WParam>{wizard::CancelBusyCode});
}

TEST_F(WizardHost, ABusyPageKeepsTheDialogOpenAndHearsTheCancel)
{
    Open(2);
    SendFormMessage(host.get(), wizard::CommandMessage, wizard::BusyCode, 1);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, true}));
    // Three attempts to leave while busy: none ends the dialog, and two cancels reach the page. It
    // is RunModal's done(99) that ends exec here.
    EXPECT_EQ(RunModal([&] {
                  host->cmdCancel->click();
                  host->close();
                  NotifyEvent(0, 1, 9, 0); // the station locks
              }),
              -1);
    EXPECT_EQ(page->commands, (std::vector<sys::WParam>{wizard::CancelBusyCode, wizard::CancelBusyCode}));

    SendFormMessage(host.get(), wizard::CommandMessage, wizard::BusyCode, 0);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(RunModal([&] { host->close(); }), 2);
    Open(2);
    EXPECT_EQ(RunModal([&] { NotifyEvent(0, 1, 9, 0); }), 2) << "an idle wizard ends when the station locks";
}

TEST_F(WizardHost, TheStepStripListsTheStepsWithTheActiveOneInBold)
{
    for (int language : {1, 2}) {
        core->SetLanguage(language);
        Open(3);
        host->cmdNext->click();
        const QImage three = host->grab().toImage();
        SavePicture(three, language == 1 ? "wizard-steps-nl" : "wizard-steps-en");
        EXPECT_EQ(host->StepList(), (QStringList{CoreText(14000), CoreText(14001), CoreText(14002)}));
        // The band is green with white text across the strip.
        const int bandY = TfrmWizard2005::CaptionHeight - TfrmWizard2005::StripHeight + 12;
        // bandY is 12 pixels below the top of the strip, which fills the last StripHeight pixels
        // of the caption area.
        EXPECT_EQ(three.pixelColor(5, bandY), QColor(146, 192, 31));
        page->WizardPages->AddSheet(14003, 0);
        // The sheet was added straight to the page control, so the host is told to list the steps
        // again.
        SendFormMessage(host.get(), wizard::CommandMessage, wizard::StepsChangedCode, 0);
        EXPECT_EQ(host->StepList().size(), 4);
        EXPECT_EQ(host->StepList().back(), CoreText(14003));
        SavePicture(host->grab().toImage(), language == 1 ? "wizard-steps-added-nl" : "wizard-steps-added-en");
    }
}

TEST_F(WizardHost, ASheetCaptionThatIsNoNumberShowsAsAnError)
{
    // Built by hand instead of through Open, because the caption must be changed before the page
    // is handed to the host.
    host = std::make_unique<TfrmWizard2005>(nullptr);
    page = new TTestWizardPage(host.get(), 2);
    page->WizardPages->Sheet(1)->Caption = QStringLiteral("Naam");
    SendFormMessage(host.get(), wizard::AddPageMessage, reinterpret_cast<sys::WParam>(page), 0);
    // The error text takes the place of the bad step alone; sheet 0 keeps its own.
    EXPECT_EQ(host->StepList(), (QStringList{CoreText(14000), CoreText(3103)}));
}
