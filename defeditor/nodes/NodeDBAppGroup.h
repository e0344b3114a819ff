#pragma once
#include "app/explorer/ExplorerNode.h"

#include <cstdint>
#include <vector>

class QAction;
class TDefAppGroup;

// One application group of an application (its rows of one OriginalID, one per version range),
// showing the row that covers the application's selected version: a group (kind 64), a folder
// (65) or a sub-application link (67).
class TNodeDBAppGroup : public TBaseNode {
public:
    explicit TNodeDBAppGroup(TBaseNode* parent);
    ~TNodeDBAppGroup() override;

    // Adds a row (when given and new) and selects the current row again.
    void AddRecord(TDefAppGroup* record);
    // With a row: AddRecord; without: gives every row back (nothing else changes).
    void SetRecord(TDefAppGroup* record);
    void SetVersion(std::uint32_t version);
    void UpdateCaption();

    std::uint32_t Version() const { return version; }
    TDefAppGroup* CurrentRecord() const { return current; }
    const std::vector<TDefAppGroup*>& Records() const { return records; }

    bool IsVisible() override;
    bool CanAcceptChild(TBaseNode* dragged) override;
    void AdjustAccept(TBaseNode* dragged, bool& accept) override;
    bool DropObject(void* dragObject) override;
    void DragOverObject(void* dragObject, bool& accept) override;
    bool CreateNew() override;
    void DrawExtras(QPainter& canvas, QRect& glyph, QRect& row) override;

    void DeleteGroup(TBaseNode* node, bool& allowed);
    void RenameGroup(TBaseNode* node, QString& text);
    void ExportMenuClick(QAction* sender);
    void ExportMenuState(QAction* action);

private:
    void SelectCurrent();
    void TakeLookOf(const TDefAppGroup& first);
    bool CreateGroup(TDefAppGroup& record);
    bool CreateFolder(TDefAppGroup& record);

    std::vector<TDefAppGroup*> records; // one reference each
    std::uint32_t version = 0;
    TDefAppGroup* current = nullptr;
    bool editable = false;
};
