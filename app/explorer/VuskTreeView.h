#pragma once
#include "app/explorer/ExplorerNode.h"
#include "platform/ui/DragManager.h"

#include <QTreeWidget>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QMenu;
class QPainter;

// The explorer's tree control: one item per shown node, the node in the item's user data.
class TVuskTreeView : public QTreeWidget, public ui::DragClient {
public:
    // Attach modes of moves.
    enum : std::int32_t { amAddChild = 2, amAddChildFirst = 3, amInsert = 4 };
    // The selection broadcast to every form: wParam 200, lParam the node.
    static constexpr std::uintptr_t SelectionChangedParam = 200;

    explicit TVuskTreeView(QWidget* owner = nullptr);
    ~TVuskTreeView() override;

    static TBaseNode* NodeOf(const QTreeWidgetItem* item);

    TRootNode* Root() const { return root; }
    TVuskTreeNodes* GetTopLevelNodes() const { return root->Children.get(); }
    int AddNode(TVuskTreeNodes* children, TBaseNode* node) { return children->InsertNode(node, nullptr); }

    // Update bracket: brackets nest; painting and notifications wait for the outermost to close.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return updateDepth != 0; }
    class TUpdateBracket {
    public:
        explicit TUpdateBracket(TVuskTreeView* tree) : tree(tree) { tree->BeginUpdate(); }
        ~TUpdateBracket() { tree->EndUpdate(); }
        TUpdateBracket(const TUpdateBracket&) = delete;
        TUpdateBracket& operator=(const TUpdateBracket&) = delete;

    private:
        TVuskTreeView* tree;
    };

    const TKindSet& VisibleKinds() const { return visibleKinds; }
    void SetVisibleKinds(const TKindSet& kinds);
    const std::vector<TBaseNode*>& HiddenSelections() const { return hiddenSelections; }

    void Rebuild();
    void SyncItems(TVuskTreeNodes* nodes, QTreeWidgetItem* parentItem);
    void RestoreExpanded(QTreeWidgetItem* first);
    void SetExpandedRecursive(TBaseNode* node, bool expanded);
    TBaseNode* FindNextNode(TBaseNode* start, bool forward, const QString& text) const;

    // Items.
    // A new item of the node under the parent (null = top level) before `before`, or last.
    QTreeWidgetItem* MakeItem(TBaseNode* node, QTreeWidgetItem* parentItem, QTreeWidgetItem* before);
    // The same at a position among the parent's items (their count = last).
    QTreeWidgetItem* MakeItemAt(TBaseNode* node, QTreeWidgetItem* parentItem, int index);
    // Moves the item relative to the target (null target = top level), keeping its expansion.
    void MoveItem(QTreeWidgetItem* item, QTreeWidgetItem* target, std::int32_t attachMode);
    // The caption's part of a row, and the glyph cell that ends 2 pixels left of it.
    QRect TextRect(QTreeWidgetItem* item) const;
    QRect GlyphCell(QTreeWidgetItem* item) const;
    void RepaintGlyph(QTreeWidgetItem* item);
    // Whether the item's row is in view: the tree shown, the row not hidden, under open parents and
    // not scrolled away. Animations tick only for such rows.
    bool RowOnScreen(QTreeWidgetItem* item) const;
    void RepaintItem(QTreeWidgetItem* item);
    int GlyphSize() const { return itemSize == 0 ? 16 : 20; }
    // 1 large, 0 small, 2 while switching.
    std::int32_t ItemSize() const { return itemSize; }
    bool ImagesChanging() const { return imagesChanging; }
    // Switches between large and small items and keeps the choice for the user.
    void ToggleItemSize();
    void RepaintVisibleItems();
    // Display options read by the painters.
    bool ShowAclId() const { return showAclId; }
    bool IsEditingItem(const QTreeWidgetItem* item) const
    {
        return state() == QAbstractItemView::EditingState && currentItem() == item;
    }
    void SetShowAclId(bool show);
    bool AlarmSummaryFlag() const { return alarmSummary; }
    void SetAlarmSummaryFlag(bool flag);

    // Animation. A tick reaches the animated nodes whose rows are in view and those with a change
    // to show out of view (`TBaseNode::HasChangeOutOfView`): its cost follows what changes on
    // screen, not the size of the tree nor how many of its nodes carry an alarm.
    void AddAnimated(TBaseNode* node);
    void RemoveAnimated(TBaseNode* node);
    bool AnimationRunning() const { return animationTimer != 0; }
    // Starts the animation again when a node has something to animate; the main window asks
    // once a second, so a blink or a connecting glyph starts within that time.
    void WakeAnimation();
    const std::vector<TBaseNode*>& AnimatedNodes() const { return animatedNodes; }
    void AnimationStep();
    // A node whose shown state may have changed: it ticks wherever its row is while it has a
    // change to show out of view (an indicator to switch, which rings the alarms tab's bell), and
    // no longer once its picture shows it.
    void FollowChange(TBaseNode* node);
    // The nodes that show an alarm indicator now; the nodes tell when theirs comes and goes.
    void SetSignalling(TBaseNode* node, bool on);
    bool AnyNodeSignalling() const { return !signallingNodes.empty(); }

    // Popup commands.
    QMenu* PopupMenu() const { return popupMenu; }
    QMenu* TasksMenu() const { return tasksMenu; }
    QAction* MakeCommandItem(const TNodeCommand& command);
    std::int32_t AppendCommandItem(QAction* item);
    const std::vector<QAction*>& CommandItems() const { return commandItems; }
    // Runs the update handler of every command item that has one (before the popup shows).
    void UpdateCommandItems();

    // Popup menu and commands.
    void DoContextPopup(const QPoint& position);
    // The owner drawing of every popup item: the plain menu item, with an arrow for a submenu.
    static void MenuItemDraw(QAction* item, QPainter& canvas, const QRect& rect, bool selected);
    static void MenuItemMeasure(QAction* item, int& width, int& height);
    static void SetOwnerDrawHandlers(QAction* item);
    void FillNewMenu(const TKindSet& kinds);
    // Makes a node of the item's kind ("GroupIndex") below the popup node or the root.
    void NewNodeClick(QAction* item);
    void DeleteNode(TBaseNode* node, bool save);
    void TreeEdited(QTreeWidgetItem* item, QString text);
    void RetranslatePopupMenu();
    QMenu* NewMenu() const { return newMenu; }
    TBaseNode* PopupNode() const { return popupNode; }
    // Set by a node's CreateNew for the follow-up it wants.
    bool EditNewCaption = false;
    bool OpenNewNode = false;
    enum : std::uint8_t { BusyCreating = 1, BusyDeleting = 2, BusyMoving = 4 };
    std::uint8_t BusyFlags() const { return busyFlags; }
    bool DeleteConfirmed() const { return deleteConfirmed; }

    // Dragging nodes within the tree and objects from other controls onto nodes.
    void DragStart(ui::TDragObject*& dragObject) override;
    void DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept) override;
    void DragDropWidget(QObject* source, const QPoint& pos) override;
    void DragEnd(QObject* target, const QPoint& pos) override;
    void NotifyNodeMoved(TBaseNode* node);
    void AutoScrollTick(std::int32_t timerId, std::int32_t value, std::int32_t flags);
    std::int32_t AutoScrollTimer() const { return autoScrollTimer; }
    bool AutoScrollUp() const { return autoScrollUp; }

    // The user's arrangement of servers and folders, kept in the registry.
    void SaveStructure();
    void LoadStructure();

    // A destroyed node leaves every list and field of the tree.
    void ForgetNode(TBaseNode* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;

private:
    // Adds a node of the kind under the parent and lets it make itself; nullptr when it would not.
    TBaseNode* AddNewNode(std::int32_t kind, TBaseNode* parent);
    // Runs the animation timer exactly while a node animates.
    void UpdateAnimationTimer();
    bool AnyNodeAnimating() const;
    // The nodes one tick reaches: those with a change to show out of view, then the animated ones
    // of the rows in view.
    std::vector<TBaseNode*> DueNodes() const;
    // The rows in view from the top, and whether a row shows above another. Neither asks Qt for a
    // row's place: it finds the top row's only by a walk of every row once it last looked below.
    std::vector<QTreeWidgetItem*> RowsInView() const;
    // The rows at the top and the bottom edge of the view; the last null when the rows end above it.
    std::pair<QTreeWidgetItem*, QTreeWidgetItem*> EndRowsInView() const;
    bool RowAbove(QTreeWidgetItem* row, QTreeWidgetItem* other) const;
    void ItemExpandedChanged(QTreeWidgetItem* item, bool expanded);
    void CurrentChanged(QTreeWidgetItem* item);
    void ApplyAltToggle(QMouseEvent* event);
    void ApplyItemSize(std::int32_t size);
    void BuildFixedItems();
    struct THit {
        QTreeWidgetItem* item = nullptr;
        bool leftOfItem = false;    // on the expand button or the indentation
        bool onIndentation = false; // left of the expand button
    };
    THit HitAt(const QPoint& position) const;
    void UpdateAutoScroll(int y);
    void StopAutoScroll();
    void StartDragOnPress(QMouseEvent* event);
    void FreeCommandItems();
    void RenameClick(QAction*);
    void RenameUpdate(QAction* item);
    void DeleteClick(QAction*);
    void DeleteUpdate(QAction* item);
    void SortByNameClick(QAction*);
    void SortUpdate(QAction* item);
    void LargeItemsClick(QAction*);
    void LargeItemsUpdate(QAction* item);
    void ShowAclIdClick(QAction*);
    void ShowAclIdUpdate(QAction* item);
    void PropertiesClick(QAction*);
    void PropertiesUpdate(QAction* item);
    void ReadItemSize();
    void SetActionUpdateHandler(QAction* item, const TCommandEvent& update);

    std::vector<QAction*> commandItems;
    std::map<QAction*, TCommandEvent> updateHandlers;
    std::int32_t itemSize = 1;
    TBaseNode* lastToggled = nullptr;
    std::vector<TBaseNode*> hiddenSelections;
    TRootNode* root = nullptr;
    std::vector<TBaseNode*> animatedNodes;
    std::unordered_map<TBaseNode*, std::size_t> animatedIndex; // its place in animatedNodes
    std::unordered_set<TBaseNode*> changingNodes; // animated, with a change to show out of view
    std::unordered_set<TBaseNode*> signallingNodes;
    std::int32_t updateDepth = 0;
    TKindSet visibleKinds;
    QMenu* popupMenu = nullptr;
    QMenu* tasksMenu = nullptr;
    QMenu* newMenu = nullptr;
    TBaseNode* popupNode = nullptr;
    std::uint8_t busyFlags = 0;
    bool deleteConfirmed = false;
    bool autoScrollUp = false;
    std::int32_t autoScrollTimer = 0;
    int animationTimer = 0;
    bool destroying = false;
    bool imagesChanging = false;
    bool showAclId = false;
    bool alarmSummary = false;
};
