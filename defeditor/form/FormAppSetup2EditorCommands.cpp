// Commands on the editor as a whole: telling the program that definitions changed, copying a grid
// into a workbook, clearing the changed marks of the definitions, and closing the floating memo
// editor when the window loses the activation.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/DrawGridExcelExport.h"
#include "localdb/SysDB.h"
#include "platform/ui/PopupComponent.h"

#include <QEvent>
#include <QMenu>
#include <QPlainTextEdit>

#include <exception>
#include <functional>
#include <utility>

namespace {

// Hands the window's loss of activation to the window.
class TDeactivationWatch : public QObject {
public:
    TDeactivationWatch(QWidget* window, std::function<void()> deactivated)
        : QObject(window), deactivated(std::move(deactivated))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowDeactivate)
            deactivated();
        return false;
    }

private:
    std::function<void()> deactivated;
};

} // namespace

void TfrmAppSetup::WatchDeactivation()
{
    FDeactivationWatch = new TDeactivationWatch(this, [this] { FormDeactivate(); });
}

void TfrmAppSetup::btnUpdateViewerClick()
{
    NotifyEvent(0, ApplicationChannel, DefinitionsChangedCode, 0);
}

void TfrmAppSetup::mnuToExcelClick()
{
    auto* grid = qobject_cast<TVuskDrawGrid*>(PopupComponent(*mnuEdit));
    // The menu copies the plain list grids only, as the grid shows them.
    if (!grid || grid->metaObject() != &TVuskDrawGrid::staticMetaObject)
        return;
    try {
        ExportDrawGridToExcel(grid);
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}

void TfrmAppSetup::mnuResetChangedFlagsClick()
{
    if (!SysDB)
        return;
    try {
        SysDB->ResetChangedFlags();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}

void TfrmAppSetup::FormDeactivate()
{
    if (QWidget::mouseGrabber() == txtAppMemo)
        txtAppMemo->releaseMouse();
    txtAppMemo->hide();
}
