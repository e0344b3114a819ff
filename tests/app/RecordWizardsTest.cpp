/*
 * Tests the wizards through which the explorer creates forms and export definitions and opens
 * reports. A scripted page is registered in place of the real one, answers the wizard's messages
 * and notes what it received in a script shared with the test. Wizards are modal and block the
 * caller, so a timer set up by AnswerWizards presses their buttons from inside the event loop. The
 * order is therefore Start, then the page registration, then AnswerWizards, and only then New or
 * Open. TearDown puts the registered views back.
 */
#include "app/core/MessageDialogs.h"
#include "app/core/MessageForm.h"
#include "tests/support/TestViews.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "reports/wizards/WizardPageControl.h"
#include "tests/app/RecordFixtures.h"

#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QLabel>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <deque>
#include <functional>

namespace {

// The page recognises requests by these numbers alone; one that does not match ends in the default
// branch of WndProc and is answered with 0.
constexpr unsigned BindMessage = sys::WM_APP + 407;
constexpr unsigned SelectionMessage = sys::WM_APP + 402;
constexpr unsigned PageMessage = sys::WM_APP + 414;
constexpr unsigned ControlMessage = sys::WM_APP + 421;
constexpr unsigned BoundsMessage = sys::WM_APP + 404;

// A wizard page that finishes with `finish` (0: finished, 3: stored only), fills a new form
// record it is bound to, and answers the new Nodes record with `recordAnswer`.
class TTestPage : public QFrame, public IMessageForm {
public:
    // Lives in the test fixture and not in the page, so the answers can be set before a wizard
    // exists and the notes read after it has closed.
    struct TScript {
        sys::LResult finish = 0;
        sys::LResult recordAnswer = 1;
        std::vector<std::pair<unsigned, sys::WParam>> seen;
        TNodeRecord* record = nullptr; // gone once a refused record is dropped
        std::int32_t recordKind = -1;   // its kind, read while it was there
        sys::LParam editRecord = 0;
    };
    // The registry creates pages with nothing but an owner, so the script cannot be handed over in
    // the constructor. UseTestPage sets the pointer, and it has to be set before a page gets its
    // first message, as WndProc uses it without a check.
    static inline TScript* script = nullptr;

    explicit TTestPage(QObject* owner)
        : QFrame(qobject_cast<QWidget*>(owner)),
          messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
    {
        // The frame becomes the parent of the page control, and Qt deletes it together with the
        // frame.
        pages = new TWizardPageControl(this);
        pages->AddSheet(3103, 0);
    }
    sys::MessageTarget& Messages() override { return messages; }

private:
    // Answers as a real page would, but with the values of the script. Bind, page and control-3
    // messages are noted in the order they arrive, which the definition test compares as a whole.
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
    {
        // The host's own page controls (421 with 1 and 2) are not the explorer's.
        if (message == BindMessage || message == PageMessage || (message == ControlMessage && wParam == 3))
            script->seen.emplace_back(message, wParam);
        switch (message) {
        case BindMessage:
            // A form record comes along only when a new form is made; for other kinds the pointer
            // is null and nothing is filled in. ID 60 and "Boiler" turn up later as the node's
            // link value and caption.
            if (auto* form = reinterpret_cast<TFormsRecord*>(lParam)) {
                form->ID = 60;
                form->Caption = QStringLiteral("Boiler");
                form->SetFormType(0);
            }
            return 1;
        // With 0 the message brings the record to edit, whose address is kept for comparison; with
        // 1 it is merely noted.
        case PageMessage:
            if (wParam == 0)
                script->editRecord = lParam;
            return 1;
        // Selection 7 is the question whether the wizard may end: 0 means finished, 3 stored only.
        // Other selections get 0.
        case SelectionMessage: return wParam == 7 ? script->finish : 0;
        case ControlMessage:
            // Converted to QObject first, so the number carries the address of the QObject base
            // and can be turned back into a QObject pointer.
            if (wParam == 2)
                return reinterpret_cast<sys::LResult>(static_cast<QObject*>(pages));
            if (wParam == 1)
            {
                // One step, first and last: Finish at once.
                const auto sheet = reinterpret_cast<sys::WParam>(pages->Sheet(0));
                // Names the single sheet both as first and as last step, which makes Finish
                // available right away; without it the wizard would not know its bounds.
                SendFormMessage(pages->parentWidget(), BoundsMessage, sheet, static_cast<sys::LParam>(sheet));
            }
            if (wParam == 3) {
                script->record = reinterpret_cast<TNodeRecord*>(lParam);
                // The kind is copied now because the record may be deleted once the answer is 0,
                // after which its pointer must not be followed.
                if (script->record)
                    script->recordKind = script->record->Kind;
                // The name is written only when the record is accepted; the node made from it then
                // shows "Exports".
                if (script->record && script->recordAnswer != 0)
                    script->record->Name = QStringLiteral("Exports");
                return script->recordAnswer;
            }
            return 0;
        default: return 0;
        }
    }
    sys::MessageTarget messages;
    TWizardPageControl* pages = nullptr;
};

class RecordWizards : public RecordFixture {
protected:
    void TearDown() override
    {
        // Overridden views are emptied before the test views are registered again, so no factory
        // for the scripted page is left when the script pointer is cleared.
        for (std::int32_t id : replaced)
            RegisterViewerObject(id, TViewClass{});
        RegisterTestViews();
        TTestPage::script = nullptr;
        RecordFixture::TearDown();
    }
    void UseTestPage(std::int32_t viewId)
    {
        RegisterViewerObject(viewId, {[](QObject* owner) -> QObject* { return new TTestPage(owner); }, false});
        // Remembered for TearDown, which would otherwise leave this view registered for later
        // tests.
        replaced.push_back(viewId);
        TTestPage::script = &script;
    }
    // Each wizard that shows is answered by the next button caption (Finish or Cancel); a
    // Finish that does not end the wizard is followed by Cancel.
    QStringList offered; // the buttons the last wizard showed
    void AnswerWizards(std::deque<QString> buttons)
    {
        // At most one timer may answer wizards. The tree owns the timer, and the guarded pointer
        // turns null if the tree deletes it first, so this delete is harmless then.
        delete driver;
        wizardsSeen.clear();
        QTimer* timer = new QTimer(tree.get());
        driver = timer;
        timer->setInterval(10);
        // The lambda keeps its own copy of the captions and takes one per wizard it meets. Ticks
        // without an active wizard window change nothing, so the timer can be started long before
        // the wizard appears.
        QObject::connect(timer, &QTimer::timeout, tree.get(), [this, timer, buttons]() mutable {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("frmWizard2005"))
                return;
            // Once the captions are used up, further wizards are answered with Cancel, so an
            // unexpected one cannot block the test for good.
            const QString caption = buttons.empty() ? CoreText(10111) : buttons.front();
            if (!buttons.empty())
                buttons.pop_front();
            wizardsSeen << caption;
            titlesSeen << modal->windowTitle();
            for (const QLabel* label : modal->findChildren<QLabel*>())
                if (label->isVisible())
                    textsSeen << label->text();
            offered.clear();
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->isEnabled())
                    offered << button->text();
            // Only what the user can press is clicked.
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->text() == caption && button->isVisible() && button->isEnabled())
                    button->click();
            // A wizard still open after the click, because the button was missing or disabled or
            // did not end it, is rejected so that its modal loop returns.
            if (modal->isVisible())
                static_cast<QDialog*>(modal)->reject();
        });
        timer->start();
    }
    // Creates a node the way a user would, through the host's context menu, and returns the last
    // child if the host gained one. A cancelled or refused creation leaves the count as it was and
    // gives null.
    TBaseNode* New(TNodeHost* host, std::int32_t kind)
    {
        const int before = host->Children->Count();
        QAction item;
        item.setProperty("GroupIndex", kind);
        bool ran = false;
        // Has to be queued before DoContextPopup, which blocks while the menu is open. The action
        // carries just the kind; the host follows from the position at which the menu was opened.
        QTimer::singleShot(0, tree.get(), [&] {
            tree->PopupMenu()->close();
            tree->NewNodeClick(&item);
            ran = true;
        });
        tree->DoContextPopup(tree->visualItemRect(host->Item).center());
        EXPECT_TRUE(ran);
        return host->Children->Count() > before ? host->Children->GetNode(host->Children->Count() - 1) : nullptr;
    }
    // Loads two host records and report 5001 below 120. Started with the user forms host,
    // PlaceRecords therefore adds no child, so the counts in those tests begin at 0.
    TNodeHost* Start(std::int32_t hostNumber)
    {
        SetTables({RecordNode(100, 0, 9, 100), RecordNode(120, 0, 9, 120), RecordNode(5001, 120, 13)});
        node = StartServer();
        TNodeHost* host = AddHost(node, hostNumber);
        PlaceRecords(host);
        tree->show();
        // The host needs a visible row, as the item rectangle New clicks into is empty while the
        // server node is collapsed.
        node->Item->setExpanded(true);
        return host;
    }
    // Looks for an open test form with view number 103 among the main window's child windows; null
    // means that no form was opened.
    TTestForm* Desktop() const
    {
        for (QWidget* child : serverMainWindow->MdiChildren())
            if (auto* desktop = dynamic_cast<TTestForm*>(child); desktop && desktop->ViewID() == 103)
                return desktop;
        return nullptr;
    }

    TTestPage::TScript script;
    std::vector<std::int32_t> replaced;
    QStringList wizardsSeen;
    QStringList titlesSeen;
    QStringList textsSeen;
    QPointer<QTimer> driver;
    TNodeServer* node = nullptr;
};

} // namespace

// Runs the same creation three times: stored only, finished, and cancelled. The first two leave a
// node each, and only the finished one opens its window.
TEST_F(RecordWizards, ANewFormIsStoredAndOpenedOnlyWhenFinished)
{
    TNodeHost* host = Start(TNodeHost::UserForms);
    UseTestPage(10);
    const QString finish = CoreText(3100);

    script.finish = 3; // "stored": kept, not opened
    AnswerWizards({finish});
    auto* form = dynamic_cast<TNodeForm*>(New(host, TNodeForm::NodeKind));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption, "Boiler");
    EXPECT_EQ(form->LinkValue, 60);
    EXPECT_EQ(form->StateNumber, 200) << "the table glyph of its view";
    const TNodeRecord* record = node->Session()->Tables->Nodes->FindByID(form->ID);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Kind, 10);
    EXPECT_EQ(record->RefID, 60u);
    EXPECT_EQ(record->Name, "Boiler");
    EXPECT_EQ(Desktop(), nullptr);
    ASSERT_FALSE(script.seen.empty());
    EXPECT_EQ(script.seen.front().first, BindMessage);
    // The first message a page receives is the binding, with the address of the server node's
    // session as its wParam.
    EXPECT_EQ(script.seen.front().second, reinterpret_cast<sys::WParam>(node->Session()));

    script.finish = 0; // finished: opened at once
    AnswerWizards({finish});
    ASSERT_NE(New(host, TNodeForm::NodeKind), nullptr);
    ASSERT_NE(Desktop(), nullptr);

    AnswerWizards({CoreText(10111)});
    EXPECT_EQ(New(host, TNodeForm::NodeKind), nullptr) << "a cancelled wizard makes nothing";
    // Two children remain from the stored and the finished run; the cancelled one added none.
    EXPECT_EQ(host->Children->Count(), 2);
}

TEST_F(RecordWizards, APageThatNeverFinishesCanOnlyBeCancelled)
{
    TNodeHost* host = Start(TNodeHost::UserForms);
    // A test page in the export page's place: it never lets its wizard finish.
    RegisterViewerObject(12, {[](QObject* owner) -> QObject* { return new TTestFrame(owner, 12, QString()); }, false});
    replaced.push_back(12);
    const std::size_t writes = server.ReceivedWith('t', 6).size();
    AnswerWizards({CoreText(3100)}); // Finish is not offered; the driver then cancels
    EXPECT_EQ(New(host, TNodeExportDef::NodeKind), nullptr);
    // The driver notes the caption it was told to press even if no such button could be clicked,
    // so Finish is listed here while the only button offered was Cancel.
    EXPECT_EQ(wizardsSeen, (QStringList{CoreText(3100)}));
    EXPECT_EQ(offered, QStringList{CoreText(10111)});
    EXPECT_EQ(host->Children->Count(), 0);
    // An equal count shows that a creation that is given up sends no write to the server.
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), writes);
}

TEST_F(RecordWizards, ANewDefinitionStaysOnlyWhenThePageTakesItsRecord)
{
    TNodeHost* host = Start(TNodeHost::UserForms);
    UseTestPage(12);

    script.recordAnswer = 0;
    AnswerWizards({CoreText(3100)});
    EXPECT_EQ(New(host, TNodeExportDef::NodeKind), nullptr);
    // Only the address is checked, because the refused record may already be deleted; its kind was
    // saved while it still existed.
    ASSERT_NE(script.record, nullptr) << "stored on the server all the same";
    EXPECT_EQ(script.recordKind, 14);
    const std::vector<std::pair<unsigned, sys::WParam>> expected{
        {BindMessage, reinterpret_cast<sys::WParam>(node->Session())}, {PageMessage, 1}, {ControlMessage, 3}};
    EXPECT_EQ(script.seen, expected);

    // Taken: the node stays with the record's name and opens its page again at once.
    script = {};
    script.recordAnswer = 1;
    // Finish ends the wizard that creates the definition; Cancel is for the second one, which
    // opens on the new record straight away.
    AnswerWizards({CoreText(3100), CoreText(10111)});
    TBaseNode* made = New(host, TNodeExportDef::NodeKind);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Caption, "Exports");
    EXPECT_EQ(wizardsSeen.size(), 2);
    EXPECT_EQ(script.editRecord, reinterpret_cast<sys::LParam>(script.record));
}

TEST_F(RecordWizards, ADefinitionWhosePageTheProgramLacksSaysSoAndOpensNothing)
{
    TNodeHost* host = Start(TNodeHost::Reports);
    // The next set-up registers the page again.
    FindViewerObjectDef(11)->ViewClass = {};
    QStringList told;
    // Catches the message box and answers OK so that nothing blocks; the runner set before is kept
    // and put back after Open.
    const TDialogRunner previous = SetDialogRunner([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            told << box->text();
        return mrOk;
    });
    // No wizard is expected. If one did open, this would close it instead of letting the test
    // hang, and wizardsSeen would reveal it.
    AnswerWizards({CoreText(10111)});
    TBaseNode* report = FindNodeByData<TNodeReport>(host, 5001);
    ASSERT_NE(report, nullptr);
    report->Open();
    SetDialogRunner(previous);
    EXPECT_EQ(told, QStringList{CoreText(99100).arg(11)});
    EXPECT_TRUE(wizardsSeen.isEmpty()) << "no wizard without its page";
}

TEST_F(RecordWizards, AReportOpensInItsPage)
{
    TNodeHost* host = Start(TNodeHost::Reports);
    UseTestPage(11);
    AnswerWizards({CoreText(10111)});
    TBaseNode* report = FindNodeByData<TNodeReport>(host, 5001);
    ASSERT_NE(report, nullptr);
    // Returns once the driver has cancelled the wizard. By then the page has been handed the
    // address of record 5001 as held in the session's list.
    report->Open();
    EXPECT_EQ(script.editRecord, reinterpret_cast<sys::LParam>(node->Session()->Tables->Nodes->FindByID(5001)));
    EXPECT_FALSE(report->OnProperties.IsEmpty()) << "reports offer their properties";
}
