#include "app/core/ActiveModalHost.h"

#include <QApplication>
#include <QDialog>

bool CancelActiveModalHost()
{
    // The cast gives null both when no modal widget is active and when it is not a dialog; dialogs
    // of another name stay open.
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || modal->objectName() != QLatin1String("frmModal"))
        return false;
    modal->reject();
    return true;
}
