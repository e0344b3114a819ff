#pragma once
#include "platform/rtl/Method.h"

#include <QString>

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QImage;
class QPainter;
class QRect;
class QTreeWidgetItem;
class TBaseNode;
class TVuskTreeView;

// Bit k stands for node kind k.
using TKindSet = std::bitset<256>;

using TNodeDeleteEvent = rtl::TMethod<void(TBaseNode* node, bool& allow)>;
using TNodeRenameEvent = rtl::TMethod<void(TBaseNode* node, QString& text)>;
using TNodeEvent = rtl::TMethod<void()>;
using TCommandEvent = rtl::TMethod<void(QAction* sender)>;

// One popup command of a node (or of the tree itself).
struct TNodeCommand {
    std::int32_t CommandID = 0;     // orders the command and chooses its menu; low byte = group index
    std::int32_t CaptionTextID = 0; // also kept in the item's "Tag"
    TCommandEvent OnClick;
    TCommandEvent OnUpdate;
};

// The children of a node in display order; owns them.
class TVuskTreeNodes {
public:
    explicit TVuskTreeNodes(TBaseNode* owner);
    ~TVuskTreeNodes();
    TVuskTreeNodes(const TVuskTreeNodes&) = delete;
    TVuskTreeNodes& operator=(const TVuskTreeNodes&) = delete;

    TBaseNode* Owner() const { return owner; }
    int Count() const { return static_cast<int>(entries.size()); }
    TBaseNode* GetNode(int index) const { return entries[static_cast<std::size_t>(index)]; }
    int IndexOf(const TBaseNode* node) const;
    TBaseNode* First();
    TBaseNode* Next();
    void ClearNodes();
    // compare < 0 puts a before b.
    void SortNodes(const std::function<int(TBaseNode* a, TBaseNode* b)>& compare);
    // Places the node before the sibling (appended when the sibling is not here) and makes the
    // items of its shown subtree; a node already here keeps its place. Returns its index.
    int InsertNode(TBaseNode* node, TBaseNode* sibling);
    // Removes and destroys the node (with its host group when it was the group's last member) and
    // notifies a structure change; returns the answer of that notification.
    std::int32_t RemoveNode(TBaseNode* node, bool save);

    // Plain list edits: the parent follows an added entry, nothing else happens.
    void Insert(int index, TBaseNode* node);
    void Add(TBaseNode* node) { Insert(Count(), node); }
    void Extract(TBaseNode* node);
    void Move(int from, int to);

private:
    TBaseNode* owner;
    int iteration = 0;
    std::vector<TBaseNode*> entries;
};

class TBaseNode {
public:
    explicit TBaseNode(TBaseNode* parent);
    virtual ~TBaseNode();
    TBaseNode(const TBaseNode&) = delete;
    TBaseNode& operator=(const TBaseNode&) = delete;

    // Actions of CanDo.
    enum : std::int32_t {
        actDelete = 0, actCreate = 1, actRename = 2, actAcceptDrop = 3, actDrag = 4,
        actProperties = 5, actSort = 6, actShowAclId = 7
    };
    // Notification codes and directions.
    enum : std::int32_t { ncStructure = 1, ncSelected = 2, ncCollapsed = 3, ncExpanded = 4 };
    enum : std::int32_t { ndUp = 1, ndDown = 2 };

    virtual void UpdateImage() {}
    virtual bool CanDo(std::int32_t action);
    virtual void BeforePopup() {}
    virtual void Open() {}
    virtual bool CanAcceptChild(TBaseNode*) { return true; }
    // An object dragged in from another control (the running drag's object, may be null).
    virtual bool DropObject(void* /*dragObject*/) { return true; }
    virtual void DragOverObject(void* /*dragObject*/, bool& /*accept*/) {}
    virtual void AdjustAccept(TBaseNode* /*dragged*/, bool& /*accept*/) {}
    virtual void GetCreatableKinds(TKindSet& kinds) { kinds = CreatableKinds; }
    virtual std::int32_t ShowAclId() { return 0; }
    virtual bool IsVisible() { return Visible; }
    virtual void SetID(std::int32_t id);
    virtual void SetParent(TBaseNode* parent);
    virtual void SetVisible(bool visible) { Visible = visible; }
    virtual void AnimationTick(std::int32_t /*position*/) {}
    // Whether the next ticks would change what the node shows; the tree stops ticking once no
    // animated node does.
    virtual bool IsAnimating() { return true; }
    // Whether the node has a change to show even while its row is out of view (an indicator to
    // switch, which rings the alarms tab's bell): the tree ticks it there until it answers no.
    // A node tells the tree when the answer may have changed (`ShownStateChanged`).
    virtual bool HasChangeOutOfView() { return false; }
    virtual void ExpandedChanged() {}
    virtual bool CreateNew() { return false; }
    virtual void DrawExtras(QPainter& /*canvas*/, QRect& /*glyph*/, QRect& /*row*/) {}
    virtual std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction);
    virtual void PostChanges() {}

    TNodeCommand* NewMenuCommand(std::int32_t commandId, std::int32_t captionTextId, TCommandEvent onClick,
                                 TCommandEvent onUpdate);
    std::int32_t AddMenuCommand(std::int32_t commandId, std::int32_t captionTextId, TCommandEvent onClick,
                                TCommandEvent onUpdate);
    void SetAnimated(bool on);
    void ShownStateChanged();

    // Structure.
    void MoveNode(TBaseNode* target, std::int32_t attachMode);
    bool SortChildren();
    void NotifyChildren(std::int32_t code, TBaseNode* subject, std::int32_t param);
    void SetTreeNode(QTreeWidgetItem* item);
    QTreeWidgetItem* GetTreeNode() const { return Item; }

    // Appearance.
    void SetCaption(const QString& text);
    void SetCaptionTextID(std::int32_t textId);
    void RefreshCaption();
    void SetState(std::int32_t state);
    void Repaint();
    void Select();

    void SetFilter(TBaseNode* filter); // on the root
    TBaseNode* Filter() const { return reinterpret_cast<TBaseNode*>(Data); }

    bool HasAncestor(const TBaseNode* other) const;
    bool HasAncestorOfKind(std::int32_t kind) const;
    bool HasDescendant(const TBaseNode* other) const { return other && other->HasAncestor(this); }
    std::int32_t NumberChildren(bool userList);

    QString Caption;
    bool Expanded = false;
    const QImage* Image = nullptr;
    std::int32_t StateNumber = -1;
    std::vector<std::unique_ptr<TNodeCommand>> Commands;
    TKindSet CreatableKinds;
    std::int32_t ID = 0;
    std::int32_t Kind = 0;
    TNodeDeleteEvent OnDelete;
    TNodeRenameEvent OnRename;
    TNodeEvent OnProperties;
    TNodeEvent OnSort;
    std::int32_t Opacity = 255;
    TBaseNode* Parent = nullptr;
    std::int32_t CaptionTextID = 0;
    TVuskTreeView* Tree = nullptr;
    QTreeWidgetItem* Item = nullptr;
    bool Visible = true;
    bool Animated = false;
    std::unique_ptr<TVuskTreeNodes> Children;
    std::intptr_t Data = 0;
};

// The invisible root of every explorer tree; its children are the top-level nodes.
class TRootNode : public TBaseNode {
public:
    explicit TRootNode(TVuskTreeView* tree);
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;
};

// A node class by reference: makes a node of its class below the parent.
using TNodeClass = std::function<TBaseNode*(TBaseNode* parent)>;

// Builds a node of class T whose own SetParent has run before anything else uses the node.
template <typename T>
TNodeClass NodeClassOf()
{
    return [](TBaseNode* parent) -> TBaseNode* {
        auto* node = new T(parent);
        node->SetParent(parent);
        return node;
    };
}

struct TNodeTypeEntry {
    TNodeClass NodeClass;
    std::int32_t CaptionTextID = 0;
    void (*TickRoutine)() = nullptr;
};

TNodeTypeEntry* RegisterNodeType(std::int32_t kind, TNodeClass nodeClass, std::int32_t captionTextId);
// The entry of a kind (read only after start-up).
const TNodeTypeEntry& NodeTypeEntry(std::int32_t kind);
TBaseNode* CreateNodeOfClass(const TNodeClass& nodeClass, TBaseNode* parent);

void SetSubtreeOpacity(TBaseNode* node, bool full);
TBaseNode* GetSelectedNode(TVuskTreeView* tree);
