#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace BrakvelControls {
class TBrakvelControl;
}

// One tile of a control application: its control (owned), the key it stands for and its place on
// the host raster's grid of cells.
class TBaseComponentItem {
public:
    // The key of the application's shared alarm tile.
    static constexpr std::intptr_t AlarmTileKey = -1;

    TBaseComponentItem(std::intptr_t key, BrakvelControls::TBrakvelControl* control);
    ~TBaseComponentItem();
    TBaseComponentItem(const TBaseComponentItem&) = delete;
    TBaseComponentItem& operator=(const TBaseComponentItem&) = delete;

    std::intptr_t Key = 0;
    BrakvelControls::TBrakvelControl* Control = nullptr;
    std::int32_t ColSpan = 0;
    std::int32_t RowSpan = 0;
    std::int32_t Col = 0;
    std::int32_t Row = 0;

    void SetVisible(bool visible);
    // The control exists and it and all its parents are visible.
    bool IsShowing() const;
};

// The tiles of an application in insertion order; owns them.
class TBaseComponentList {
public:
    using TCompare = std::function<int(const TBaseComponentItem*, const TBaseComponentItem*)>;

    int Count() const { return static_cast<int>(items.size()); }
    TBaseComponentItem* GetItem(int index) const { return items[static_cast<std::size_t>(index)].get(); }
    TBaseComponentItem* FindByKey(std::intptr_t key) const;
    TBaseComponentItem* Add(std::unique_ptr<TBaseComponentItem> item);
    // Frees the item with that key and its control; false when there is none.
    bool Remove(std::intptr_t key);
    // Orders the items by the comparison (negative: the first goes before the second).
    void Sort(const TCompare& compare);

private:
    std::vector<std::unique_ptr<TBaseComponentItem>> items;
};
