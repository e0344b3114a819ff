#include "devices/tools/ToolApp_Default.h"

#include "app/core/ViewRegistry.h"

TToolApp_Default::TToolApp_Default(QObject* owner) : TBaseToolApp(owner)
{
    NodeKinds.set(FolderNodeKind);
    NodeKinds.set(InterfaceNodeKind);
}

void RegisterDeviceTools()
{
    RegisterViewerObject(TToolApp_Default::FallbackViewID, {[](QObject* owner) -> QObject* { return new TToolApp_Default(owner); }, false});
}
