#pragma once
#include <QList>

class QFont;
class QObject;
class QWidget;
class TVuskClient;

// What the core's shared panels need of the main window: the form itself (owner and parent of the
// popup strip and the progress panel, the login panel's frame of reference), its MDI children in
// index order (the views the registry asks), and the shared caption font it makes. The main
// window registers itself; without one the panels find no main form.
class IMainWindowLink {
public:
    virtual ~IMainWindowLink() = default;
    virtual QWidget* MainForm() = 0;
    virtual QList<QWidget*> MdiChildren() = 0;
    // An MDI child form made by a view class joins the main window here.
    virtual void AddMdiChild(QWidget* form) = 0;
    virtual void MaximizeMdiChild(QWidget* form) = 0;
    // The MDI child that has the focus among the views, or null.
    virtual QWidget* ActiveMdiChild() { return nullptr; }
    // The session of the main window's active connection, or null.
    virtual TVuskClient* ActiveConnection() { return nullptr; }
    // The 12-point caption font the floating panels draw with; null while it does not exist.
    virtual const QFont* SharedCaptionFont() = 0;
};

IMainWindowLink* MainWindowLink();
void SetMainWindowLink(IMainWindowLink* link);
// The main window's form, or null.
QWidget* MainFormWidget();
bool IsMdiChild(QObject* object);
