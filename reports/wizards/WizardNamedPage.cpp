/*
 * Supplies the name sheet, the finish sheet, a sorted list and the name check to pages that make
 * something. The sheet and control pointers stay null until BuildNameAndFinishSheets has run, so a
 * page calls it before NextFromName, which reads txtFormName.
 */
#include "reports/wizards/WizardNamedPage.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "controls/VuskListBox.h"
#include "reports/wizards/WizardPageControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr std::int32_t EmptyNameTextID = 15020;
constexpr int NameErrorPopup = 3;
constexpr int ChoiceItemHeight = 24;

} // namespace

TWizardNamedPage::TWizardNamedPage(QObject* owner) : TWizardPage(owner)
{
    resize(578, 270);
}

void TWizardNamedPage::BuildNameAndFinishSheets(std::int32_t nameCaptionID, std::int32_t finishCaptionID)
{
    // Each sheet is made before its labels and boxes, which take it as their parent.
    tabFormName = WizardPages->AddSheet(nameCaptionID, NameStep);
    lab14006 = AddLabel(tabFormName, "lab14006", 14006, {16, 12, 497, 41});
    lab14007 = AddLabel(tabFormName, "lab14007", 14007, {16, 68, 120, 16}, true);
    txtFormName = AddEdit(tabFormName, "txtFormName", {140, 64, 225, 22});
    tabFinish = WizardPages->AddSheet(finishCaptionID, FinishStep);
    lab14008 = AddLabel(tabFinish, "lab14008", 14008, {16, 12, 497, 41});
    chkAutoOpen = AddCheckBox(tabFinish, "chkAutoOpen", 14009, {16, 68, 400, 20}, true);
    chkAutoOpen->setChecked(true);
}

TVuskListBox* TWizardNamedPage::AddChoiceList(QWidget* sheet, const char* name, const QRect& bounds)
{
    auto* list = new TVuskListBox(sheet);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(bounds);
    list->SetItemHeight(ChoiceItemHeight);
    list->Font.Name = QStringLiteral("Arial");
    // At 96 dots per inch, 9.75 points are 9.75 * 96 / 72 = 13 pixels.
    list->Font.Size = 9.75; // 13 pixels
    list->SetSorted(true);
    return list;
}

void TWizardNamedPage::NextFromName()
{
    // The return keeps the name sheet active, so the finish sheet is not reached from here without
    // a name.
    if (txtFormName->text().isEmpty()) {
        ShowPopupMessage(CoreText(EmptyNameTextID), NameErrorPopup);
        txtFormName->setFocus();
        return;
    }
    ActivateNextSheet();
}
