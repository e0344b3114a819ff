#pragma once
#include <QObject>
#include <QPointer>

// Shows a registered view modally and returns its modal result: a dialog runs its own loop; any
// other window is made application-modal and waited for until it is hidden (result 2, cancel).
int ShowViewModal(QObject* view);

// Shows a view window and makes it the active one.
void BringViewToFront(QObject* view);

// Frees a view made for one command when the command ends, also when it raises; a view that went
// meanwhile is not freed twice.
class TViewOwner {
public:
    explicit TViewOwner(QObject* view) : view(view) {}
    ~TViewOwner() { delete view.data(); }
    TViewOwner(const TViewOwner&) = delete;
    TViewOwner& operator=(const TViewOwner&) = delete;
    QObject* get() const { return view.data(); }

private:
    QPointer<QObject> view;
};
