/*
 * Keeps the one registered main window link as a bare pointer; with none registered, the lookups
 * answer null or false instead of failing.
 */
#include "app/core/MainWindowLink.h"

#include <QWidget>

namespace {
IMainWindowLink* mainWindowLink = nullptr;
}

IMainWindowLink* MainWindowLink()
{
    return mainWindowLink;
}

void SetMainWindowLink(IMainWindowLink* link)
{
    mainWindowLink = link;
}

QWidget* MainFormWidget()
{
    return mainWindowLink ? mainWindowLink->MainForm() : nullptr;
}

bool IsMdiChild(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && mainWindowLink && mainWindowLink->MdiChildren().contains(widget);
}
