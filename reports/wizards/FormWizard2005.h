#pragma once
#include "app/core/MessageForm.h"
#include "reports/wizards/WizardPageControl.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <vector>

class QLabel;
class QWidget;
class TVuskButton;

// The one modal dialog every wizard runs in (view 3). It hosts one page: it takes the page's
// page control over, shows one sheet at a time between a caption band with the step strip and a
// button bar, and talks to the page only through messages. The opener reads the modal result:
// mrOk done, mrYes done without the follow-up, mrCancel abandoned.
class TfrmWizard2005 : public QDialog, public IMessageForm {
public:
    static constexpr int ClientWidth = 578;
    static constexpr int ClientHeight = 407;
    static constexpr int CaptionHeight = 89;
    static constexpr int StripHeight = 26;
    static constexpr int ButtonBarHeight = 45;

    explicit TfrmWizard2005(QObject* owner);
    ~TfrmWizard2005() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- components ----
    QWidget* panCaption = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* labInfo = nullptr;
    QWidget* boxInfo = nullptr;
    QWidget* Panel2 = nullptr;
    TVuskButton* cmdBack = nullptr;
    TVuskButton* cmdFinish = nullptr;
    TVuskButton* cmdCancel = nullptr;
    TVuskButton* cmdNext = nullptr;

    // ---- state ----
    TWizardPageControl* PageControl() const { return pageControl; }
    const QStringList& StepList() const { return stepList; }
    std::int32_t BusyState() const { return busyState; }
    TWizardSheet* FirstPage() const { return firstPage; }
    TWizardSheet* LastPage() const { return lastPage; }

    // ---- handlers ----
    void cmdBackClick();
    void cmdNextClick();
    void cmdFinishClick();
    void cmdCancelClick();
    void boxInfoPaint();
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);
    void AddPage(QObject* page, sys::LParam value);
    void TakePageControl(TWizardPageControl* pages);
    void ShowPageWithoutSteps(QWidget* page);
    void RebuildStepList();
    void SetBusyState(sys::LParam state);
    void ApplyButtonRule();
    void DisableButtons();
    // Ends as cancelled without asking the page.
    void Abandon();
    void StepCommand(sys::WParam code);
    // Enter and Escape reach the dialog first (the form's key preview).
    bool FormKeyPress(QObject* receiver, QKeyEvent* event, int key);

    sys::MessageTarget messages;
    QPointer<QObject> page;
    QPointer<TWizardPageControl> pageControl;
    QStringList stepList;
    // The page index of each step's sheet: pages may keep sheets off the strip.
    std::vector<int> stepSheets;
    std::int32_t busyState = 0;
    QPointer<TWizardSheet> firstPage;
    QPointer<TWizardSheet> lastPage;
    bool forwardingKey = false;
};
