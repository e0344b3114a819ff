/*
 * Runs the wizard for a new form from the first step to Finish and compares the result with the
 * records in the server's tables. Each test first registers its steps with WhenWizardShows and
 * then calls New, which brings up the wizard and answers with the new node, or null when nothing
 * came of it. Values needed afterwards are copied to variables outside the lambda, as the page
 * does not outlast the wizard. A form leaves two linked records, the form itself and its node, and
 * the tests follow LinkValue from one to the other.
 */
#include "tests/support/TestViews.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/NodesList.h"
#include "controls/VuskButton.h"
#include "controls/VuskListBox.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardNewForm.h"
#include "reports/wizards/WizardPageControl.h"
#include "tests/reports/WizardRecordFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QtEndian>

namespace {

// A kind whose own page adds two steps (a third stays its own) and takes the new form's selections.
class TStepsPage : public TWizardPage {
public:
    // Two sheets are visible and become extra steps of the wizard. The third is hidden and so must
    // not be taken over.
    explicit TStepsPage(QObject* owner) : TWizardPage(owner)
    {
        WizardPages->AddSheet(14050, 0);
        WizardPages->AddSheet(14051, 0);
        WizardPages->AddSheet(3103, 0)->TabVisible = false;
    }
    // Static so that the test can read it after the wizard has freed the page. It stays 0 until
    // the message arrives.
    static inline int stored = 0;

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override
    {
        // Keeps the number sent along with the message, which the test compares with the new
        // form's LinkValue, and still passes the message on to the base class.
        if (message == wizard::StoreFormMessage)
            stored = static_cast<int>(lParam);
        return TWizardPage::WndProc(message, wParam, lParam);
    }
};

class NewFormPage : public WizardRecordFixture {
protected:
    // Gives null if the wizard runs another page, so the first test asserts it before use.
    static TwizNewForm* PageOf(TfrmWizard2005& wizard) { return wizard.findChild<TwizNewForm*>(); }
    static QStringList Kinds(TwizNewForm* page)
    {
        QStringList kinds;
        for (int i = 0; i < page->lstForms->Items().Count(); ++i)
            kinds << page->lstForms->Items().Strings(i);
        return kinds;
    }
    // Looks among the main window's open child windows for a view with ID 103. Null means that no
    // desktop is open, which the tests use as proof in both directions.
    TTestForm* Desktop() const
    {
        for (QWidget* child : serverMainWindow->MdiChildren())
            if (auto* desktop = dynamic_cast<TTestForm*>(child); desktop && desktop->ViewID() == 103)
                return desktop;
        return nullptr;
    }
};

} // namespace

TEST_F(NewFormPage, ASynopticFormReachesTheServerWithItsNodeAndOpens)
{
    TNodeHost* host = Start(TNodeHost::UserForms);
    // Filled while the wizard is open and checked after New has returned.
    QStringList kinds;
    QString explanation;
    WhenWizardShows([&](TfrmWizard2005& wizard) {
        TwizNewForm* page = PageOf(wizard);
        ASSERT_NE(page, nullptr);
        kinds = Kinds(page);
        explanation = page->labExplain->text();
        // The desktop and table kinds show their explorer glyphs, which come in sizes of their
        // own (the graph and picture glyphs come with their views, which this suite leaves out).
        const QImage shot = page->lstForms->viewport()->grab().toImage();
        for (const QString& kind : {CoreText(3008), CoreText(14050)}) {
            const int i = kinds.indexOf(kind);
            ASSERT_GE(i, 0) << kind.toStdString();
            // A square of 20 by 20 pixels at the start of the item's row. A blank square has one
            // colour and a flat sign two, so more than two colours mean that a real glyph was
            // drawn.
            const QRect glyph(page->lstForms->ItemRect(i).topLeft() + QPoint(4, 2), QSize(20, 20));
            QSet<QRgb> colours;
            for (int y = glyph.top(); y <= glyph.bottom(); ++y)
                for (int x = glyph.left(); x <= glyph.right(); ++x)
                    colours.insert(shot.pixel(x, y));
            EXPECT_GT(colours.size(), 2) << kind.toStdString();
        }
        EXPECT_EQ(wizard.windowTitle(), CoreText(14003));
        // The list is sorted by text, so the kind is looked up by its caption and not by a fixed
        // index.
        page->lstForms->SetItemIndex(kinds.indexOf(CoreText(2601)));
        // A double-click on the kind moves on as Next does.
        const QPoint at = page->lstForms->ItemRect(page->lstForms->GetItemIndex()).center();
        // Goes to the viewport, the widget in which a scrolling list receives its mouse events,
        // with the position in the viewport's own coordinates.
        QMouseEvent press(QEvent::MouseButtonDblClick, at, page->lstForms->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page->lstForms->viewport(), &press);
        EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabFormName);
        EXPECT_EQ(wizard.StepList().size(), 3) << "the synoptic kind adds no steps";
        // The name is still empty, so Next must stay on the same sheet and say why in a popup.
        wizard.cmdNext->click();
        EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabFormName) << "no name, no next step";
        EXPECT_TRUE(PopupTexts().contains(CoreText(15020)));
        page->txtFormName->setText(QStringLiteral("Plattegrond kas"));
        wizard.cmdNext->click();
        EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabFinish);
        SavePicture(wizard.grab().toImage(), "wizard-new-form-finish");
        wizard.cmdFinish->click();
    });
    auto* form = dynamic_cast<TNodeForm*>(New(host, TNodeForm::NodeKind));
    ASSERT_NE(form, nullptr);
    QStringList expected{CoreText(3008), CoreText(14100), CoreText(14050), CoreText(2601)};
    // Sorted here by the same rule as the list, so the check does not depend on how the texts
    // happen to fall in the language in use.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(kinds, expected) << "sorted: desktop, graph, table and synoptic forms";
    EXPECT_EQ(explanation, CoreText(3001)) << "the first kind is chosen at the start";
    EXPECT_EQ(form->Caption, "Plattegrond kas");
    std::optional<fake::TreeNode> stored = ServerRecord(TFormsList::FormsTableID, form->LinkValue);
    ASSERT_TRUE(stored.has_value());
    // The 16-bit number at offset 4 of a form record is its kind: 4 for a synoptic form here, 6
    // for a desktop and 0 for a table in the tests below.
    EXPECT_EQ(qFromLittleEndian<quint16>(stored->payload.constData() + 4), 4);
    EXPECT_TRUE(ServerRecordText(TFormsList::FormsTableID, form->LinkValue, 1).contains("BackgroundID=-1"));
    std::optional<fake::TreeNode> nodeRecord = ServerRecord(TNodesList::NodesTableID, form->ID);
    ASSERT_TRUE(nodeRecord.has_value());
    EXPECT_EQ(qFromLittleEndian<quint16>(nodeRecord->payload.constData() + 8), 10);
    // The node record carries the form's id at offset 10, which is what ties the two records
    // together.
    EXPECT_EQ(qFromLittleEndian<quint32>(nodeRecord->payload.constData() + 10), static_cast<quint32>(form->LinkValue));
    EXPECT_NE(Desktop(), nullptr) << "opened at once";
}

TEST_F(NewFormPage, WithoutOpeningTheFormIsStoredOnlyAndARefusedFormLeavesNothing)
{
    TNodeHost* host = Start(TNodeHost::UserForms);
    // Chooses no kind, so the one selected at the start is used: the first in the list, a desktop
    // form. The box for opening is set on the last step, just before Finish.
    auto fill = [](TfrmWizard2005& wizard, bool open) {
        TwizNewForm* page = PageOf(wizard);
        wizard.cmdNext->click();
        page->txtFormName->setText(QStringLiteral("Overzicht"));
        wizard.cmdNext->click();
        page->chkAutoOpen->setChecked(open);
        wizard.cmdFinish->click();
    };
    WhenWizardShows([&](TfrmWizard2005& wizard) { fill(wizard, false); });
    auto* desktop = dynamic_cast<TNodeForm*>(New(host, TNodeForm::NodeKind));
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(Desktop(), nullptr) << "stored, not opened";
    std::optional<fake::TreeNode> stored = ServerRecord(TFormsList::FormsTableID, desktop->LinkValue);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(qFromLittleEndian<quint16>(stored->payload.constData() + 4), 6) << "a desktop form";

    // Counted after the first form is stored and before the refusal is set, so any record or node
    // left behind by the second run shows up as a difference.
    const std::size_t forms = tables.Records(TFormsList::FormsTableID).size();
    const int nodes = host->Children->Count();
    tables.Refuse(5);
    WhenWizardShows([&](TfrmWizard2005& wizard) { fill(wizard, true); });
    EXPECT_EQ(New(host, TNodeForm::NodeKind), nullptr) << "refused: ends as cancelled, the record freed";
    EXPECT_EQ(tables.Records(TFormsList::FormsTableID).size(), forms);
    EXPECT_EQ(host->Children->Count(), nodes);
}

TEST_F(NewFormPage, BackToTheKindsFreesTheStepsAKindAdded)
{
    TViewerObjectDef* table = FindViewerObjectDef(202);
    ASSERT_NE(table, nullptr);
    // The definition is shared by the whole program, so its page is remembered here and put back
    // below.
    const TViewClass before = table->WizardPage;
    table->WizardPage = {[](QObject* owner) -> QObject* { return new TStepsPage(owner); }, false};
    TNodeHost* host = Start(TNodeHost::UserForms);
    QStringList steps;
    WhenWizardShows([&](TfrmWizard2005& wizard) {
        TwizNewForm* page = PageOf(wizard);
        const QStringList kinds = Kinds(page);
        ASSERT_TRUE(kinds.contains(CoreText(14050)));
        page->lstForms->SetItemIndex(kinds.indexOf(CoreText(14050)));
        wizard.cmdNext->click();
        steps = wizard.StepList();
        // The page's own three sheets plus the two visible ones of the added page; the hidden one
        // is not counted.
        EXPECT_EQ(page->WizardPages->SheetCount(), 5);
        wizard.cmdBack->click();
        // Going back must free the added page together with its steps, or choosing a kind again
        // would add them a second time.
        EXPECT_TRUE(page->SubPage.isNull());
        EXPECT_EQ(wizard.StepList().size(), 3);
        page->lstForms->SetItemIndex(kinds.indexOf(CoreText(14050)));
        wizard.cmdNext->click();
        page->txtFormName->setText(QStringLiteral("Tabel"));
        // Three times Next: from the name to the two added steps and then to the finish.
        wizard.cmdNext->click();
        wizard.cmdNext->click();
        wizard.cmdNext->click();
        EXPECT_EQ(page->WizardPages->ActiveSheet(), page->tabFinish);
        wizard.cmdFinish->click();
    });
    auto* form = dynamic_cast<TNodeForm*>(New(host, TNodeForm::NodeKind));
    // Put back before the first assertion that could end the test, so that later tests find the
    // table kind as it was.
    table->WizardPage = before;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(steps, (QStringList{CoreText(14000), CoreText(14001), CoreText(14050), CoreText(14051), CoreText(14002)}));
    EXPECT_EQ(TStepsPage::stored, form->LinkValue) << "the kind's page stores its choices for the new form";
    std::optional<fake::TreeNode> stored = ServerRecord(TFormsList::FormsTableID, form->LinkValue);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(qFromLittleEndian<quint16>(stored->payload.constData() + 4), 0) << "a table form";
}
