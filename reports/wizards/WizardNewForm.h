#pragma once
#include "reports/wizards/WizardNamedPage.h"

#include <QPointer>

#include <memory>
#include <vector>

class QImage;
class QLabel;
class TFormsRecord;
class TVuskListBox;
class TWizardSheet;
struct TWizardListLine;

namespace rtl {
struct TRect;
}

// The wizard page that creates a user form (view 10): the user picks a kind of form from the
// view registry, names it and works through the steps the kind's own page adds. Finish adds the
// form to the server's Forms table and hands it to the kind's page.
class TwizNewForm : public TWizardNamedPage {
public:
    explicit TwizNewForm(QObject* owner);
    ~TwizNewForm() override;

    TWizardSheet* tabForm = nullptr;
    QLabel* lab14004 = nullptr;
    QLabel* lab14005 = nullptr;
    TVuskListBox* lstForms = nullptr;
    QLabel* labExplain = nullptr;

    TFormsRecord* NewForm = nullptr;
    // The page of the chosen kind's further steps, while there is one.
    QPointer<QWidget> SubPage;

    // ---- handlers ----
    void lstFormsClick();
    void lstFormsDblClick();
    void lstFormsDrawItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state);

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TKindEntry;

    void Initialise();
    void FillKindList();
    const TKindEntry* SelectedKind() const;
    void Next();
    void Back();
    void BuildFurtherSteps(const TKindEntry& kind);
    void FreeFurtherSteps();
    sys::LResult Finish();

    std::vector<std::unique_ptr<TKindEntry>> kinds;
    // The sheets of `SubPage` that stand among this page's own.
    std::vector<QPointer<TWizardSheet>> movedSheets;
};
