#pragma once
#include <QObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class TfrmMain;

// Hands the events of the main window's explorer panel, search box, tree area and configuration
// panel to the window's handlers.
class TMainPanelEvents : public QObject {
public:
    explicit TMainPanelEvents(TfrmMain* form);
    // Takes itself off every object it still watches and hands nothing on any more (the window
    // is going).
    void Detach();
    void Watch(QObject* watched);
    // The explorer tree's item area, whose mouse moves and tool tips go to the window.
    void WatchTreeViewport(QWidget* viewport);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmMain* form;
    QPointer<QWidget> treeViewport;
    QList<QPointer<QObject>> watchedObjects;
};
