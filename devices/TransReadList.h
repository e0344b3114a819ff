#pragma once
#include "controls/VuskDrawGridList.h"

#include <cstdint>

class TExBaseDevice;
class TVuskClient;
class TVuskDrawGrid;

// One register the transparent page reads over and over: its device (held by counted reference
// while listed), its address and the last value read.
struct TTransReadItem {
    TVuskClient* Client = nullptr;
    TExBaseDevice* Device = nullptr;
    std::uint32_t Address = 0; // PN in bits 0-15, function 16-23, segment 24-31
    std::uint16_t Index = 0;
    std::uint16_t Value = 0;
    std::uint32_t Key = 0;
    std::uint32_t RequestID = 0;
    // The last read failed: the value shown is the last good one.
    bool Failed = false;
    // Answered while its page was replaced: the next read waits until the page is shown again.
    bool Resting = false;

    bool SameAs(const TTransReadItem& other) const
    {
        return Index == other.Index && Address == other.Address && Device == other.Device &&
               Client == other.Client && Key == other.Key;
    }
};

// The page's list of polled registers as rows of its grid; an entry that leaves the list is freed.
class TTransReadList : public TVuskDrawGridList {
public:
    explicit TTransReadList(TVuskDrawGrid* grid);
    ~TTransReadList() override;

    TTransReadItem* Item(int index) const { return static_cast<TTransReadItem*>(Get(index)); }

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};
