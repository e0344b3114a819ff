#pragma once
#include <cstdint>
#include <vector>

class TDefParameter;
class TImplScadaGroupItem;
class TParPerFormRecordEx;
class TTableSubGrid;

enum TGridRowKind : std::int32_t { rkPPF = 0, rkParameter = 1, rkGroup = 2 };

// One entry of a row's groups: per group column the instance the column's group holds of the
// row's definition, a sub-grid over several instances, or nothing.
class TGroupsPerRowEntry {
public:
    TGroupsPerRowEntry() = default;
    TGroupsPerRowEntry(TImplScadaGroupItem* group) : group(group) {}
    TGroupsPerRowEntry(TTableSubGrid* subGrid) : subGrid(subGrid) {}

    TImplScadaGroupItem* Group() const { return group; }
    TTableSubGrid* SubGrid() const { return subGrid; }
    bool IsNull() const { return !group && !subGrid; }

private:
    TImplScadaGroupItem* group = nullptr;
    TTableSubGrid* subGrid = nullptr;
};

// The groups a row shows, one entry per group column; shared by a group row and the rows under
// it through a reference count.
class TGroupsPerRowList {
public:
    std::int32_t RefCount = 1;

    int Count() const { return static_cast<int>(entries.size()); }
    void Add(TGroupsPerRowEntry entry) { entries.push_back(entry); }
    // Null outside the list.
    TGroupsPerRowEntry GetItem(int index) const
    {
        return index >= 0 && index < Count() ? entries[static_cast<std::size_t>(index)] : TGroupsPerRowEntry();
    }
    TImplScadaGroupItem* GetGroup(int index) const { return GetItem(index).Group(); }
    void SetItem(int index, TGroupsPerRowEntry entry) { entries[static_cast<std::size_t>(index)] = entry; }
    // Moves the entry at `from` to `to`; nothing outside the list.
    void Move(int from, int to);
    bool Contains(const TTableSubGrid* subGrid) const;

    void AddRef() { ++RefCount; }
    // Drops one reference; the last one releases the sub-grids it holds and frees the list.
    void Release();

private:
    std::vector<TGroupsPerRowEntry> entries;
};

// One row of the main grid.
struct TGridRowInfo {
    TGridRowKind Kind = rkPPF;
    std::int32_t Level = 0;
    TGridRowInfo* Parent = nullptr;
    std::uint16_t ExpandKind = 0; // 0 no, 1 expandable, 2 a reference back to a group open above
    bool Expanded = false;
    bool HasChildren = false;
    bool CaptionClipped = false;
    // rkPPF: the parameter record; the others: the shared groups list.
    TParPerFormRecordEx* Record = nullptr;
    TGroupsPerRowList* Groups = nullptr;
    // rkPPF: index in the filtered view; rkParameter: its definition; rkGroup: group definition id.
    std::int32_t Index = 0;
    const TDefParameter* Parameter = nullptr;
    std::uint32_t GroupDefID = 0;
    const TDefParameter* VersionParameter = nullptr;
    bool SingleDefinition = false;
};

// The rows in display order, bound to the main grid as its row objects.
class TGridRowInfoList {
public:
    TGridRowInfoList() = default;
    ~TGridRowInfoList() { Clear(); }
    TGridRowInfoList(const TGridRowInfoList&) = delete;
    TGridRowInfoList& operator=(const TGridRowInfoList&) = delete;

    int Count() const { return static_cast<int>(rows.size()); }
    // Null outside the list.
    TGridRowInfo* GetRow(int index) const
    {
        return index >= 0 && index < Count() ? static_cast<TGridRowInfo*>(rows[static_cast<std::size_t>(index)]) : nullptr;
    }
    int IndexOf(const TGridRowInfo* row) const;
    // Takes the row over.
    void Add(TGridRowInfo* row) { rows.push_back(row); }
    void Move(int from, int to);
    // Frees the row at `index` after releasing its groups list.
    void Delete(int index);
    // Frees every row, last first.
    void Clear();
    // The definition a row shows: Key of a parameter row, the record's of a form row, none else.
    static const TDefParameter* GetDefParameter(const TGridRowInfo* row);

    // What the grid's SetRowList binds.
    std::vector<void*>* Vector() { return &rows; }

private:
    std::vector<void*> rows;
    mutable std::size_t lastFound = 0;
};

// A pair (group definition id, instance); instance 0 stands for any instance.
struct TRefGroup {
    std::uint32_t GroupDefID = 0;
    std::uint32_t Instance = 0;
};

class TRefGroupList {
public:
    const TRefGroup* Find(std::uint32_t groupDefId, std::uint32_t instance) const;
    void FindOrAdd(std::uint32_t groupDefId, std::uint32_t instance);
    int Count() const { return static_cast<int>(items.size()); }

private:
    std::vector<TRefGroup> items;
};

// A cursor over the sub-grids of one row's groups.
class TSubGridIterator {
public:
    void Init(const TGridRowInfo* row);
    bool Next();
    TTableSubGrid* Current() const;
    TTableSubGrid* GetAt(int position) const;
    int Index() const { return index; }

private:
    int index = -1;
    int count = 0;
    const TGridRowInfo* row = nullptr;
};
