#include "app/core/ModalViews.h"

#include "platform/sys/ModalWait.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

int ShowViewModal(QObject* view)
{
    if (auto* dialog = qobject_cast<QDialog*>(view))
        return dialog->exec();
    auto* window = qobject_cast<QWidget*>(view);
    if (!window)
        return QDialog::Rejected;
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QPointer<QWidget> watched(window);
    sys::ModalWait::Run([&] { return !watched || !watched->isVisible(); });
    return 2;
}

void BringViewToFront(QObject* view)
{
    if (auto* widget = qobject_cast<QWidget*>(view)) {
        widget->show();
        widget->raise();
        widget->activateWindow();
        // A view of the main window comes up only as its frame becomes the active one, which
        // also brings up its tab.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
    }
}
