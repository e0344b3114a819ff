#pragma once
#include "app/explorer/ExplorerNode.h"

#include <cstdint>

// A folder of the user's own in which server connections and further folders are grouped (kind
// 2). Its ID always carries the user-list bit; the low 16 bits number the registry value
// "ServerFolder<n>" below the user's "General\Explorer" key that keeps its name. Deleting a folder
// keeps what it holds: the children move up one level.
class TNodeServerFolder : public TBaseNode {
public:
    static constexpr std::int32_t NodeKind = 2;
    static constexpr std::int32_t UserListBit = 0x10000;

    explicit TNodeServerFolder(TBaseNode* parent);

    void UpdateImage() override;
    // Numbers the folder and takes its stored name, when there is one.
    void SetID(std::int32_t number) override;
    void ExpandedChanged() override { UpdateImage(); }
    // Moves a folder made inside a server beside it, numbers it and stores its name; false when the
    // name cannot be stored.
    bool CreateNew() override;
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;

    // Handlers of the base.
    void Delete(TBaseNode* node, bool& allow);
    void Rename(TBaseNode* node, QString& text);

    // The registry value that keeps the name.
    QString ValueName() const;

private:
    bool StoreName(const QString& name);
};
