#pragma once
#include <QWidget>

#include <functional>

class QPushButton;

// The panel a wait on the server shows once it has taken a second: what it waits for and a
// cancel button. It is a window of its own over the main form, which the wait has disabled, so
// its button stays usable; over a modal dialog it stands over the dialog, which would otherwise
// take its clicks. Cancel ends the wait and says so in a popup message.
class TWaitPanel : public QWidget {
public:
    explicit TWaitPanel(std::function<void()> cancel);

    // The hook the nested waits call (sys::ModalWait::PanelHook): shows a panel and returns what
    // takes it away again.
    static std::function<void()> Show(std::function<void()> cancel);

    QPushButton* cmdCancel = nullptr;

private:
    void cmdCancelClick();
    // The wait ended: a late click must not reach it.
    void Disarm() { cancel = nullptr; }

    std::function<void()> cancel;
};
