#pragma once
#include "reports/wizards/WizardNamedPage.h"

class QLabel;
class TNodeRecord;
class TVuskListBox;

// The wizard page that creates a report (view 6): it offers the standard reports that fit the
// server's installation, takes a name, and stores the choice in the report's node record, which
// the opener hands it after the dialog.
class TwizNewReport : public TWizardNamedPage {
public:
    explicit TwizNewReport(QObject* owner);

    TWizardSheet* tabReport = nullptr;
    QLabel* lab15304 = nullptr;
    QLabel* lab15305 = nullptr;
    TVuskListBox* lstReports = nullptr;
    QLabel* labExplain = nullptr;

    // The report kind of the selected entry; 0 for none.
    int SelectedReportKind() const;

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override;

private:
    void FillReportList();
    void Initialise();
    void Next();
    // 1 when the record took the choice and the server accepted it, else 0 after a popup.
    sys::LResult StoreChoice(TNodeRecord* record);
};
