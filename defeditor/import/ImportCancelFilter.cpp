/*
 * Sits in front of the application's event delivery from construction to destruction and turns
 * Escape and window closes into one flag, which nothing here resets.
 */
#include "defeditor/import/ImportCancelFilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

TImportCancelFilter::TImportCancelFilter()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

TImportCancelFilter::~TImportCancelFilter()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool TImportCancelFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        requested = true;
        return true;
    }
    if (event->type() == QEvent::Close) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only top-level windows count; a close sent to a child widget passes on. Ignoring the
        // event leaves the window open.
        if (widget && widget->isWindow()) {
            requested = true;
            event->ignore();
            return true;
        }
    }
    return false;
}
