/*
 * Keeps the steps of a wizard page as a stack of sheets and lets them move between stacks. A sheet
 * finds its stack through its parent widget, so its index follows wherever it is inserted.
 */
#include "reports/wizards/WizardPageControl.h"

TWizardSheet::TWizardSheet(TWizardPageControl* pages, const QString& caption, int imageIndex)
    : QWidget(pages), Caption(caption), ImageIndex(imageIndex)
{
}

TWizardPageControl* TWizardSheet::PageControl() const
{
    return dynamic_cast<TWizardPageControl*>(parentWidget());
}

int TWizardSheet::PageIndex() const
{
    const TWizardPageControl* pages = PageControl();
    return pages ? pages->indexOf(const_cast<TWizardSheet*>(this)) : -1;
}

TWizardPageControl::TWizardPageControl(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("WizardPages"));
}

TWizardSheet* TWizardPageControl::AddSheet(std::int32_t captionTextID, int imageIndex)
{
    // The caption is the number as text, so id 15006 becomes "15006" and still has to be turned
    // into a name for display.
    auto* sheet = new TWizardSheet(this, QString::number(captionTextID), imageIndex);
    addWidget(sheet);
    return sheet;
}

TWizardSheet* TWizardPageControl::Sheet(int index) const
{
    return dynamic_cast<TWizardSheet*>(widget(index));
}

void TWizardPageControl::SetActivePageIndex(int index)
{
    if (index >= 0 && index < count())
        setCurrentIndex(index);
}

void TWizardPageControl::SetActiveSheet(TWizardSheet* sheet)
{
    if (sheet && indexOf(sheet) >= 0)
        setCurrentWidget(sheet);
}

// The sheet leaves its old stack first; removeWidget does not delete it, and insertWidget then
// makes the target its parent.
void TWizardPageControl::MoveSheet(TWizardSheet* sheet, TWizardPageControl* target, int index)
{
    if (TWizardPageControl* source = sheet->PageControl())
        source->removeWidget(sheet);
    target->insertWidget(index, sheet);
}
