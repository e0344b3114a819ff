/*
 * Enters the definitions window in the view registry, with a function that makes it on demand, and
 * links four explorer node kinds to their node classes and caption texts.
 */
#include "defeditor/form/AppSetupKinds.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/ExplorerNode.h"
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/NodeDBAppGroup.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "localdb/SysDB.h"

namespace {

constexpr std::int32_t EditorViewCaption = 1209;
constexpr std::int32_t NoDefinitionsText = 99765;

} // namespace

void RegisterAppSetupKinds()
{
    TViewerObjectDef& entry = RegisterViewerObject(
        TfrmAppSetup::ViewID, {[](QObject* owner) -> QObject* {
                                   // The database is tested when the window is opened, not at
                                   // registration. The window's constructor uses SysDB without a
                                   // test, so without one the user gets a message and the caller
                                   // null.
                                   if (!SysDB) {
                                       ShowMessageText(CoreText(NoDefinitionsText));
                                       return nullptr;
                                   }
                                   return new TfrmAppSetup(owner);
                               },
                               true});
    entry.CaptionTextID = EditorViewCaption;
    entry.Glyph = QStringLiteral("MENUGLYPH_DATABASE");
    RegisterNodeType(EditorNodeKind::Application, NodeClassOf<TNodeDBApplication>(), 2822);
    RegisterNodeType(EditorNodeKind::Device, NodeClassOf<TNodeDBDevice>(), 2894);
    // Groups and folders use the same node class; only the registered kind and caption tell them
    // apart.
    RegisterNodeType(EditorNodeKind::Group, NodeClassOf<TNodeDBAppGroup>(), 2827);
    RegisterNodeType(EditorNodeKind::Folder, NodeClassOf<TNodeDBAppGroup>(), 2830);
}
