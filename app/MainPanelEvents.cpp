/*
 * Sorts filtered events by the widget they were sent to and calls the matching handler of the main
 * window. The filter is a child of the window and reads the window's widget pointers afresh for
 * each event, so it needs no state but the form. Most events are only observed and still reach
 * their widget; a left release on a search arrow and the tree's tooltip request are consumed.
 */
#include "app/MainPanelEvents.h"

#include "app/MainForm.h"
#include "app/VuskTreeView.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>

TMainPanelEvents::TMainPanelEvents(TfrmMain* form) : QObject(form), form(form) {}

bool TMainPanelEvents::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == form->PanelExplorer) {
        if (type == QEvent::Resize)
            form->PanelExplorerResize();
    } else if (watched == form->PanelConfig) {
        if (type == QEvent::Resize)
            form->PlaceConfigControl();
    } else if (watched == form->edtTreeSearch) {
        if (type == QEvent::FocusIn)
            form->edtTreeSearchEnter();
        else if (type == QEvent::FocusOut)
            form->edtTreeSearchExit();
        else if (type == QEvent::KeyPress)
            form->edtTreeSearchKeyDown(static_cast<QKeyEvent*>(event));
    } else if (watched == form->imgSearchDown || watched == form->imgSearchUp) {
        // Other mouse buttons fall through to the default handling. Both arrows share one handler,
        // which gets the clicked label to tell them apart.
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            form->imgSearchDownClick(watched);
            return true;
        }
    } else if (TVuskTreeView* tree = form->ExplorerTree(); tree && watched == tree->viewport()) {
        if (type == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            form->ExplorerTreeMouseMove(at.x(), at.y());
        } else if (type == QEvent::ToolTip) {
            // The tree's hint is its own, not an item's.
            const QString hint = tree->toolTip();
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, tree);
            // Consuming the request keeps the item view from answering it with an item's tooltip.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
