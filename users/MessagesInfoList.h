#pragma once
#include "controls/VuskDrawGridList.h"

#include <cstdint>

class TChatMessageRecord;
class TChatMessagesList;
class TUserGroupsList;

// One shown chat message: a counted reference to its record, and whether the message is
// addressed to the user personally (not to everybody).
struct TMessageRow {
    TChatMessageRecord* Record = nullptr;
    bool Personal = false;
};

// The rows of the chat grid: the messages of the session's chat list that one tab shows, in the
// chat list's order (newest first).
class TMessagesInfoList : public TVuskDrawGridList {
public:
    static constexpr int ModeNew = 0;
    static constexpr int ModeLogbook = 1;
    static constexpr int ModeOwn = 2;
    static constexpr int ModeOther = 3;

    ~TMessagesInfoList() override;

    int Mode = ModeNew;
    TChatMessagesList* Source = nullptr;
    TUserGroupsList* UserGroups = nullptr;
    std::int64_t UserID = -1;
    std::int64_t SessionID = -1;
    std::uint32_t LastReadID = 0;

    void Rebuild();
    TMessageRow* RowAt(int index) const { return static_cast<TMessageRow*>(Get(index)); }

protected:
    void Notify(void* item, rtl::TListNotification action) override;
};
