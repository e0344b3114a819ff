#pragma once
#include "reports/wizards/WizardPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TVuskListBox;
class TWizardSheet;

// The pages that make a named thing (a form, a report): a choice on their first sheet, then the
// name and the finish sheets they share.
class TWizardNamedPage : public TWizardPage {
public:
    static constexpr int ChooseStep = 1;
    static constexpr int NameStep = 2;
    static constexpr int FinishStep = 3;

    explicit TWizardNamedPage(QObject* owner);

    TWizardSheet* tabFormName = nullptr;
    QLabel* lab14006 = nullptr;
    QLabel* lab14007 = nullptr;
    QLineEdit* txtFormName = nullptr;
    TWizardSheet* tabFinish = nullptr;
    QLabel* lab14008 = nullptr;
    QCheckBox* chkAutoOpen = nullptr;

protected:
    // After the page's own first sheet.
    void BuildNameAndFinishSheets(std::int32_t nameCaptionID, std::int32_t finishCaptionID);
    // The owner-drawn list of the first sheet, 24 pixels an entry, sorted by text.
    static TVuskListBox* AddChoiceList(QWidget* sheet, const char* name, const QRect& bounds);
    // The name step: an empty name is refused with a popup and keeps the focus; otherwise on.
    void NextFromName();
};
