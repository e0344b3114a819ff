/*
 * Keeps a wizard page's sheets in a page control that a host can take over, and answers the host's
 * messages about it. The page itself stays hidden; once the host has asked for the control through
 * WndProc and become its parent, Host finds it there, and captions and bounds go to it. Moving
 * between sheets works on indices: LinkBack records where a sheet was entered from, and GoBack
 * reads that record.
 */
#include "reports/wizards/WizardPage.h"

#include "app/core/VuskCore.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Returns the control under its own type, so the Add methods can create and place it in one
// expression. A tag of 0 leaves the property unset, as AddEdit relies on.
template <typename Control>
Control* Place(Control* control, const char* name, std::int32_t tag, const QRect& bounds)
{
    control->setObjectName(QLatin1String(name));
    if (tag != 0)
        control->setProperty("Tag", tag);
    control->setGeometry(bounds);
    return control;
}

void SetBold(QWidget* control)
{
    QFont font = control->font();
    font.setBold(true);
    control->setFont(font);
}

} // namespace

TWizardPage::TWizardPage(QObject* owner)
    : QFrame(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    WizardPages = new TWizardPageControl(this);
    ownPages = WizardPages;
    // A page is never seen itself: the host shows its page control.
    hide();
}

// The guarded pointer turns null if the host's destruction has already deleted the control, so it
// is not deleted twice.
TWizardPage::~TWizardPage()
{
    // The host holds the page control as its child, but the page owns it.
    delete ownPages.data();
}

sys::LResult TWizardPage::WndProc(unsigned message, sys::WParam wParam, sys::LParam)
{
    // The pointer travels as a QObject, so the receiver has to cast it back from that type.
    if (message == wizard::PageRequestMessage && wParam == wizard::PageControlCode)
        return reinterpret_cast<sys::LResult>(static_cast<QObject*>(WizardPages));
    if (message == wizard::CommandMessage && wParam == wizard::BackCode)
        GoBack();
    return 0;
}

QWidget* TWizardPage::Host() const
{
    QWidget* parent = WizardPages->parentWidget();
    return parent == this ? nullptr : parent;
}

sys::LResult TWizardPage::SendToHost(unsigned message, sys::WParam wParam, sys::LParam lParam) const
{
    return SendFormMessage(Host(), message, wParam, lParam);
}

void TWizardPage::ReportBounds(const TWizardSheet* first, const TWizardSheet* last) const
{
    SendToHost(wizard::BoundsMessage, reinterpret_cast<sys::WParam>(first), reinterpret_cast<sys::LParam>(last));
}

void TWizardPage::SetHostCaption(std::int32_t textID) const
{
    if (QWidget* host = Host())
        host->setWindowTitle(CoreText(textID));
}

void TWizardPage::GoBack()
{
    if (TWizardSheet* active = WizardPages->ActiveSheet())
        WizardPages->SetActivePageIndex(active->Tag);
}

// Compares first because Next may have stayed on its sheet, and a sheet linked to itself would
// leave Back without effect. Going from 0 to 2 sets Tag 0 on sheet 2.
void TWizardPage::LinkBack(int old)
{
    if (WizardPages->ActivePageIndex() != old)
        WizardPages->ActiveSheet()->Tag = old;
}

// On the last sheet the page control ignores the request: with 3 sheets, 2 + 1 = 3 is outside and
// changes nothing.
void TWizardPage::ActivateNextSheet()
{
    WizardPages->SetActivePageIndex(WizardPages->ActivePageIndex() + 1);
}

int TWizardPage::ActiveStep() const
{
    const TWizardSheet* active = WizardPages->ActiveSheet();
    return active ? active->ImageIndex : -1;
}

QLabel* TWizardPage::AddLabel(QWidget* sheet, const char* name, std::int32_t tag, const QRect& bounds, bool bold)
{
    auto* label = Place(new QLabel(sheet), name, tag, bounds);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold)
        SetBold(label);
    return label;
}

QLineEdit* TWizardPage::AddEdit(QWidget* sheet, const char* name, const QRect& bounds)
{
    return Place(new QLineEdit(sheet), name, 0, bounds);
}

QCheckBox* TWizardPage::AddCheckBox(QWidget* sheet, const char* name, std::int32_t tag, const QRect& bounds, bool bold)
{
    auto* box = Place(new QCheckBox(sheet), name, tag, bounds);
    if (bold)
        SetBold(box);
    return box;
}

QRadioButton* TWizardPage::AddRadioButton(QWidget* sheet, const char* name, std::int32_t tag, const QRect& bounds)
{
    return Place(new QRadioButton(sheet), name, tag, bounds);
}
