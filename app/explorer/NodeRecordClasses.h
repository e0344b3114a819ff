#pragma once
#include "app/explorer/NodeNodeBase.h"

#include <cstdint>

class TNodeHost;

// A folder of the server's Nodes table (kind 12).
class TNodeNodeFolder : public TNodeNodeBase {
public:
    static constexpr std::int32_t NodeKind = 12;

    explicit TNodeNodeFolder(TBaseNode* parent);

    void UpdateImage() override;
    void ExpandedChanged() override { UpdateImage(); }
    bool CreateNew() override;
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override;
    void Delete(TBaseNode* node, bool& ok) override;
    // The sort handler: the tree sorts by name itself; the handler's presence offers it.
    void AllowSorting() {}
};

// A saved form of the server (kind 10): a parameter table, a graph, a synoptic picture or a
// desktop. Opening it brings up the view of its type with the form's record.
class TNodeForm : public TNodeNodeBase {
public:
    static constexpr std::int32_t NodeKind = 10;
    static constexpr std::int32_t DefaultFormCommandID = 111;
    static constexpr std::int32_t DefaultFormTextID = 2039;

    explicit TNodeForm(TBaseNode* parent);
    ~TNodeForm() override;

    void UpdateImage() override;
    void Open() override;
    bool CreateNew() override;
    void Delete(TBaseNode* node, bool& ok) override;
    void SetLink(std::int32_t value) override;

    void ToggleDefaultForm(QAction* sender);
    void UpdateDefaultFormCommand(QAction* item);

private:
    // Frees a form record made for the wizard that the node still owns.
    void DropOwnFormRecord();
    bool ownsFormRecord = false;
};

// A report definition (kind 13).
class TNodeReport : public TNodeNodeBase {
public:
    static constexpr std::int32_t NodeKind = 13;

    explicit TNodeReport(TBaseNode* parent);

    void UpdateImage() override;
    void Open() override;
    bool CreateNew() override;
    void Delete(TBaseNode* node, bool& ok) override;
};

// An export definition (kind 14).
class TNodeExportDef : public TNodeNodeBase {
public:
    static constexpr std::int32_t NodeKind = 14;

    explicit TNodeExportDef(TBaseNode* parent);

    void UpdateImage() override;
    void Open() override;
    bool CreateNew() override;
    void Delete(TBaseNode* node, bool& ok) override;
};
