/*
 * Routes events of watched widgets to the main window's handlers through one event filter, which
 * tells the widgets apart by address, or by type for MDI subwindows. Watch installs the filter and
 * records the object; Detach clears the form pointer and takes the filter off again. Two cases
 * consume their event by returning true, a left release on a search arrow and a tool tip over the
 * tree; the others go on to the widget.
 */
#include "app/mainwindow/MainPanelEvents.h"

#include "app/mainwindow/MainForm.h"
#include "controls/VuskStatusBar.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QMouseEvent>
#include <QToolTip>

#include <utility>

TMainPanelEvents::TMainPanelEvents(TfrmMain* form) : QObject(form), form(form) {}

void TMainPanelEvents::Detach()
{
    // Cleared first, so an event that still arrives stops at the check at the top of eventFilter
    // and reaches no handler.
    form = nullptr;
    // The exchange empties the list, so a second Detach finds nothing to do; the guarded pointers
    // skip objects destroyed in the meantime.
    for (const QPointer<QObject>& watched : std::exchange(watchedObjects, {}))
        if (watched)
            watched->removeEventFilter(this);
}

void TMainPanelEvents::Watch(QObject* watched)
{
    watchedObjects.append(watched);
    watched->installEventFilter(this);
}

void TMainPanelEvents::WatchTreeViewport(QWidget* viewport)
{
    treeViewport = viewport;
    Watch(viewport);
}

bool TMainPanelEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (!form)
        return false;
    const QEvent::Type type = event->type();
    if (watched == form->PanelExplorer) {
        if (type == QEvent::Resize)
            form->PanelExplorerResize();
    } else if (watched == form->VuskStatusBar1) {
        // The window's own resize comes before its layout gives the bar its new width: the panels
        // are laid out again once the bar has it.
        if (type == QEvent::Resize)
            form->FormResize();
    } else if (watched == form->MdiArea) {
        if (type == QEvent::Resize) {
            form->TellViewsTheirRoom();
            form->GiveExplorerWay();
        }
    } else if (qobject_cast<QMdiSubWindow*>(watched)) {
        // The filter sees the request before the subwindow has acted on it, so the call waits for
        // the event loop. With the form as context, Qt drops the call if the form is destroyed
        // first.
        if (type == QEvent::LayoutRequest)
            QTimer::singleShot(0, form, [form = form] { form->GiveExplorerWay(); });
    } else if (watched == form->edtTreeSearch) {
        if (type == QEvent::FocusIn)
            form->edtTreeSearchEnter();
        else if (type == QEvent::FocusOut)
            form->edtTreeSearchExit();
        else if (type == QEvent::KeyPress)
            form->edtTreeSearchKeyDown(static_cast<QKeyEvent*>(event));
    } else if (watched == form->imgSearchDown || watched == form->imgSearchUp) {
        // Both arrows share one handler, which is given the widget so that it can tell them apart.
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            form->imgSearchDownClick(watched);
            return true;
        }
    } else if (watched == treeViewport && treeViewport->parentWidget()) {
        // Compared by address only: the tree may be part-way through its destruction.
        if (type == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            form->ExplorerTreeMouseMove(at.x(), at.y());
        } else if (type == QEvent::ToolTip) {
            // The tree's hint is its own, not an item's.
            QWidget* tree = treeViewport->parentWidget();
            const QString hint = tree->toolTip();
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, tree);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
