#pragma once
#include <QObject>

class TfrmMain;

// Hands the events of the main window's explorer panel, search box, tree area and configuration
// panel to the window's handlers.
class TMainPanelEvents : public QObject {
public:
    explicit TMainPanelEvents(TfrmMain* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmMain* form;
};
