/*
 * Runs the wizard that makes a new form: the user picks a kind, names it, goes through any steps
 * that kind brings along, and the finish adds the record to the session's forms list. The host
 * drives it by messages to WndProc, and the session and record must have arrived by
 * SetFormClientMessage before the finish, which is otherwise abandoned. Choosing a kind creates
 * its own page as SubPage and moves that page's visible sheets in among this wizard's. Stepping
 * back to the choice frees them again, so another kind can bring its own.
 */
#include "reports/wizards/WizardNewForm.h"

#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskListBox.h"
#include "gfx/ResourceImages.h"
#include "platform/ui/Canvas.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <optional>

namespace {

constexpr std::int32_t FormCaptionTextID = 14003;
constexpr int PlainStep = 0;
// On this step Next hands the command to SubPage instead of changing sheets itself.
constexpr int FurtherPageStep = 99;
constexpr int GlyphSize = 20;
constexpr int TextIndent = 30;

// The Forms record's type of a form shown by that view; none leaves the opener's type.
std::optional<std::uint16_t> FormTypeOfView(std::int32_t viewId)
{
    // Two views can share a type: 100 and 201 both give 1. For a view not listed, Finish leaves
    // FormType untouched.
    switch (viewId) {
    case 100:
    case 201: return 1;
    case 101:
    case 202: return 0;
    case 103: return 6;
    case 204: return 4;
    default: return std::nullopt;
    }
}

constexpr std::int32_t SynopticViewID = 204;

} // namespace

// One kind of form of the list: its view definition's line and its glyph (the core's, not owned).
struct TwizNewForm::TKindEntry : public rtl::TObject {
    std::int32_t ViewID = 0;
    QString Explanation;
    // May be null, in which case the row is drawn with its text alone.
    const QImage* Glyph = nullptr;
    TViewClass Page;
};

TwizNewForm::TwizNewForm(QObject* owner) : TWizardNamedPage(owner)
{
    setObjectName(QStringLiteral("wizNewForm"));
    tabForm = WizardPages->AddSheet(14000, ChooseStep);
    lab14004 = AddLabel(tabForm, "lab14004", 14004, {16, 12, 497, 28});
    lab14005 = AddLabel(tabForm, "lab14005", 14005, {16, 44, 300, 16}, true);
    lstForms = AddChoiceList(tabForm, "lstForms", {16, 64, 481, 120});
    lstForms->OnDrawItem = {this, &TwizNewForm::lstFormsDrawItem};
    // Mouse events reach the viewport while key events reach the list itself, so both need the
    // filter.
    lstForms->viewport()->installEventFilter(this);
    lstForms->installEventFilter(this);
    labExplain = AddLabel(tabForm, "labExplain", 0, {16, 190, 481, 57});
    BuildNameAndFinishSheets(14001, 14002);
    WizardPages->SetActivePageIndex(0);
    if (VuskCore)
        VuskCore->TranslateComponents(this);
}

TwizNewForm::~TwizNewForm()
{
    // The rows hold raw pointers to the entries in kinds, so they are dropped before those entries
    // are destroyed.
    lstForms->Items().Clear();
}

sys::LResult TwizNewForm::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == SetFormClientMessage) {
        Session = reinterpret_cast<TVuskClient*>(wParam);
        NewForm = reinterpret_cast<TFormsRecord*>(lParam);
        return 1;
    }
    if (message == wizard::PageRequestMessage && wParam == wizard::InitialiseCode) {
        Initialise();
        return 1;
    }
    if (message == wizard::CommandMessage) {
        switch (wParam) {
        case wizard::NextCode: Next(); return 0;
        case wizard::BackCode: Back(); return 0;
        // Unlike Next and Back, the finish returns its result, which tells the host whether a form
        // was made.
        case wizard::FinishCode: return Finish();
        default: break;
        }
    }
    return TWizardPage::WndProc(message, wParam, lParam);
}

void TwizNewForm::Initialise()
{
    ReportBounds(tabForm, tabFinish);
    SetHostCaption(FormCaptionTextID);
    FillKindList();
    if (lstForms->Items().Count() > 0) {
        lstForms->SetItemIndex(0);
        // Setting the index in code brings no mouse or key release, so the explanation is filled
        // in by hand.
        lstFormsClick();
    }
}

void TwizNewForm::FillKindList()
{
    // Rows go before the entries they point to; the other order would leave them dangling for a
    // moment.
    lstForms->Items().Clear();
    kinds.clear();
    for (TWizardListLine& line : WizardListLines()) {
        auto kind = std::make_unique<TKindEntry>();
        kind->ViewID = line.ViewID;
        kind->Explanation = line.Description;
        // A kind's glyph may come in sizes of its own, as the explorer's form glyphs do.
        kind->Glyph = GetResourceImage(line.Glyph, GlyphSize, GlyphSize);
        kind->Page = std::move(line.Page);
        // The row keeps the bare address. Moving the unique_ptr into kinds afterwards doesn't move
        // the entry, so the address stays valid.
        lstForms->Items().AddObject(line.Caption, kind.get());
        kinds.push_back(std::move(kind));
    }
}

const TwizNewForm::TKindEntry* TwizNewForm::SelectedKind() const
{
    const int index = lstForms->GetItemIndex();
    return index < 0 ? nullptr : static_cast<const TKindEntry*>(lstForms->Items().Objects(index));
}

// ---- list ----

void TwizNewForm::lstFormsClick()
{
    if (const TKindEntry* kind = SelectedKind())
        labExplain->setText(kind->Explanation);
}

void TwizNewForm::lstFormsDblClick()
{
    SendToHost(wizard::CommandMessage, wizard::NextCode, 0);
}

void TwizNewForm::lstFormsDrawItem(QWidget*, int index, const rtl::TRect& rect, unsigned)
{
    ui::TCanvas* canvas = lstForms->Canvas();
    if (!canvas || index < 0 || index >= lstForms->Items().Count())
        return;
    canvas->FillRect(rect);
    // The glyph covers 4 to 24 pixels from the row's left edge, so text starting at 30 leaves a
    // gap of 6.
    rtl::TRect text{rect.Left + TextIndent, rect.Top, rect.Right, rect.Bottom};
    canvas->DrawText(lstForms->Items().Strings(index), text, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
    const auto* kind = static_cast<const TKindEntry*>(lstForms->Items().Objects(index));
    if (kind && kind->Glyph) {
        QPainter& painter = canvas->Painter();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(rect.Left + 4, rect.Top + 2, GlyphSize, GlyphSize), *kind->Glyph);
        painter.restore();
    }
}

bool TwizNewForm::eventFilter(QObject* watched, QEvent* event)
{
    // A release is used because the press has already changed the selection by then. The event is
    // still passed on to the base class.
    if (watched == lstForms->viewport() && event->type() == QEvent::MouseButtonDblClick)
        lstFormsDblClick();
    else if ((watched == lstForms->viewport() && event->type() == QEvent::MouseButtonRelease) ||
             (watched == lstForms && event->type() == QEvent::KeyRelease))
        lstFormsClick();
    return TWizardNamedPage::eventFilter(watched, event);
}

// ---- steps ----

void TwizNewForm::Next()
{
    // Read before the switch, which may change the active sheet; LinkBack needs the index of the
    // sheet being left.
    const int old = WizardPages->ActivePageIndex();
    switch (ActiveStep()) {
    case PlainStep:
        ActivateNextSheet();
        break;
    case ChooseStep:
        // With no kind selected the wizard stays where it is.
        if (const TKindEntry* kind = SelectedKind()) {
            BuildFurtherSteps(*kind);
            WizardPages->SetActiveSheet(tabFormName);
            txtFormName->setFocus();
        }
        break;
    case NameStep:
        NextFromName();
        break;
    case FurtherPageStep:
        SendFormMessage(SubPage, wizard::CommandMessage, wizard::NextCode, 0);
        break;
    default:
        break;
    }
    LinkBack(old);
}

void TwizNewForm::Back()
{
    // The step is tested after going back, so the further steps are dropped on arrival at the
    // choice, not while moving among later sheets.
    GoBack();
    if (ActiveStep() != ChooseStep)
        return;
    if (SubPage) {
        FreeFurtherSteps();
        SendToHost(wizard::CommandMessage, wizard::StepsChangedCode, 0);
    }
    WizardPages->SetActivePageIndex(0);
}

void TwizNewForm::BuildFurtherSteps(const TKindEntry& kind)
{
    if (!kind.Page)
        return;
    auto* page = qobject_cast<QWidget*>(kind.Page.Create(QCoreApplication::instance()));
    if (!page)
        return;
    page->setParent(this);
    page->hide();
    SubPage = page;
    // The page gets the session but a zero record; the record follows with StoreFormMessage once
    // it has been added.
    SendFormMessage(page, SetFormClientMessage, reinterpret_cast<sys::WParam>(Session), 0);
    TWizardPageControl* theirs = nullptr;
    for (QObject* child : page->children())
        if (auto* pages = dynamic_cast<TWizardPageControl*>(child))
            theirs = pages;
    // A page without a page control adds no steps but remains SubPage, so it is still told to
    // store at the finish.
    if (!theirs)
        return;
    int at = tabFormName->PageIndex() + 1;
    // Collected first, because moving a sheet out while counting through its control would shift
    // the indexes and skip sheets.
    std::vector<TWizardSheet*> steps;
    for (int i = 0; i < theirs->SheetCount(); ++i)
        if (theirs->Sheet(i)->TabVisible)
            steps.push_back(theirs->Sheet(i));
    for (TWizardSheet* sheet : steps) {
        // With the name sheet at index 1, two visible sheets land at 2 and 3, and whatever
        // followed the name sheet comes after them.
        TWizardPageControl::MoveSheet(sheet, WizardPages, at++);
        sheet->TabVisible = false;
        movedSheets.emplace_back(sheet);
    }
    SendToHost(wizard::CommandMessage, wizard::StepsChangedCode, 0);
}

void TwizNewForm::FreeFurtherSteps()
{
    // The moved sheets now sit in this wizard's control, so they are deleted one by one as well as
    // the page they came from.
    for (const QPointer<TWizardSheet>& sheet : movedSheets)
        delete sheet.data();
    movedSheets.clear();
    delete SubPage.data();
}

sys::LResult TwizNewForm::Finish()
{
    const TKindEntry* kind = SelectedKind();
    TFormsList* forms = Session && Session->Tables ? Session->Tables->Forms.get() : nullptr;
    if (!kind || !NewForm || !forms)
        return wizard::FinishAbandon;
    NewForm->Caption = txtFormName->text();
    // The forms list names a form after this property when the server sends the form back.
    NewForm->Properties.SetValue(QStringLiteral("Caption"), NewForm->Caption);
    NewForm->ViewerID = kind->ViewID;
    // View 103, for example, stores ViewerID 103 and FormType 6; view 204 stores type 4 and also
    // gets a BackgroundID.
    if (const std::optional<std::uint16_t> type = FormTypeOfView(kind->ViewID)) {
        NewForm->FormType = *type;
        if (kind->ViewID == SynopticViewID)
            NewForm->Properties.SetValue(QStringLiteral("BackgroundID"), QStringLiteral("-1"));
    }
    // An id of 0 means the record was not added. The page is then not asked to store anything,
    // though NewForm already carries the new caption and view.
    const std::int32_t id = forms->AddRecord(NewForm);
    if (id == 0)
        return wizard::FinishAbandon;
    // Sent after the add because the page needs the new form's id.
    if (SubPage)
        SendFormMessage(SubPage, wizard::StoreFormMessage, reinterpret_cast<sys::WParam>(NewForm), id);
    return chkAutoOpen->isChecked() ? wizard::FinishDone : wizard::FinishDoneQuietly;
}
