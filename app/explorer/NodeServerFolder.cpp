/*
 * Keeps a user's folder in the tree in step with the one registry value that holds its name.
 * CreateNew numbers the folder through SetID and then writes the caption, while SetID reads a name
 * already stored under that number back into the caption. Rename and Delete, hooked up in the
 * constructor, rewrite or remove the value. All of them reach it through ValueName, which is built
 * from the ID, so the number has to be right before a name is stored or removed.
 */
#include "app/explorer/NodeServerFolder.h"

#include "app/core/SettingsRegistry.h"
#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/ServerRegistryValues.h"
#include "app/explorer/VuskTreeView.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/Utf8AnsiText.h"

#include <optional>

TNodeServerFolder::TNodeServerFolder(TBaseNode* parent) : TBaseNode(parent)
{
    Kind = NodeKind;
    SetCaptionTextID(NewFolderTextID);
    CreatableKinds.set(TNodeServer::NodeKind);
    CreatableKinds.set(NodeKind);
    OnDelete = TNodeDeleteEvent(this, &TNodeServerFolder::Delete);
    OnRename = TNodeRenameEvent(this, &TNodeServerFolder::Rename);
    UpdateImage();
}

void TNodeServerFolder::UpdateImage()
{
    // A folder without a tree takes the 20-pixel image; 16 is used only when its tree reports an
    // item size of 0.
    const int size = !Tree || Tree->ItemSize() != 0 ? 20 : 16;
    Image = GetResourceImage(QLatin1String(Expanded ? "TREEVIEW_FOLDERGR_O" : "TREEVIEW_FOLDERGR_C"), size, size);
    SetState(Expanded ? OpenState : ClosedState);
}

QString TNodeServerFolder::ValueName() const
{
    // The mask drops the user-list bit: ID 0x10003 gives "ServerFolder3".
    return QStringLiteral("ServerFolder") + QString::number(ID & 0xFFFF);
}

void TNodeServerFolder::SetID(std::int32_t number)
{
    // Setting the bit twice does no harm: 3 and 0x10003 both end up as 0x10003. ValueName below
    // already needs the new ID.
    TBaseNode::SetID(number | UserListBit);
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenGeneralSettingsKey(registry, ExplorerKey(), true))
        return;
    TRegistryKeyCloser closer(registry);
    rtl::Variant value;
    if (!ReadRegistryValue(registry, ValueName(), value))
        return;
    // The stored value may be text or a number; 42 becomes the caption "42". A value of another
    // type leaves the caption as it was.
    if (const QString* text = value.TryGet<QString>())
        SetCaption(rtl::DecodeUtf8AsAnsi(*text));
    else if (const std::int32_t* integer = value.TryGet<std::int32_t>())
        SetCaption(QString::number(*integer));
}

// Names are stored as the bytes of their UTF-8 form, which SetID decodes again.
bool TNodeServerFolder::StoreName(const QString& name)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenGeneralSettingsKey(registry, ExplorerKey(), true))
        return false;
    TRegistryKeyCloser closer(registry);
    WriteRegistryValue(registry, ValueName(), TOleString{name});
    return true;
}

bool TNodeServerFolder::CreateNew()
{
    if (Parent && Parent->Kind == TNodeServer::NodeKind && Parent->Parent)
        MoveNode(Parent->Parent, TVuskTreeView::amAddChild);
    // Numbered before the name is stored, since StoreName writes under the number. SetID may also
    // have replaced the caption with a name found there, and then that one is written back.
    if (Tree)
        SetID(Tree->Root()->NumberChildren(true));
    if (!StoreName(Caption))
        return false;
    if (Tree)
        Tree->EditNewCaption = true;
    return true;
}

std::int32_t TNodeServerFolder::Notify(std::int32_t code, TBaseNode* subject, std::int32_t param,
                                       std::int32_t direction)
{
    if ((code == ncCollapsed || code == ncExpanded) && subject == this)
        ExpandedChanged();
    return TBaseNode::Notify(code, subject, param, direction);
}

void TNodeServerFolder::Rename(TBaseNode*, QString& text)
{
    if (!text.isEmpty() && text != Caption)
        StoreName(text);
}

void TNodeServerFolder::Delete(TBaseNode*, bool& allow)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    const QString key = GetRegKeyViewer(sys::HKEY_CURRENT_USER) + QStringLiteral("\\General\\") + ExplorerKey();
    if (registry && registry->KeyExists(key) && OpenGeneralSettingsKey(registry, ExplorerKey(), true)) {
        TRegistryKeyCloser closer(registry);
        registry->DeleteValue(ValueName());
    }
    // Lives until the method returns, so all the moves below fall within it; a folder without a
    // tree does without.
    std::optional<TVuskTreeView::TUpdateBracket> bracket;
    if (Tree)
        bracket.emplace(Tree);
    // Each move takes the first child away, so index 0 is the next one until none is left. A
    // folder without a parent has no place to send them and skips the loop.
    while (Parent && Children->Count() > 0)
        Children->GetNode(0)->MoveNode(Parent, TVuskTreeView::amAddChild);
    allow = true;
}
