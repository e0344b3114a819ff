#pragma once
#include "client/DBNotificationList.h"
#include "foundation/SmallValueHelpers.h"
#include "platform/rtl/DateTime.h"

#include <vector>

// One parameter of a definition group as pushed to the server.
struct TParDefEntry {
    std::uint32_t EntryID = 0;
    std::uint32_t VersionBegin = 0;
    std::uint32_t VersionEnd = 0;
    std::uint32_t ParID = 0;
    std::uint16_t PN = 0;
    std::uint32_t Mask = 0; // only the low 16 bits travel
    std::uint32_t Typedef = 0;
    double Factor = 0;
    std::uint16_t Flags = 0;
};

// One definition group of server table 21: its stamp and its parameters.
class TParDefGroupRecord : public TDBRecord {
public:
    std::vector<TParDefEntry> Entries;
    rtl::TDateTime DefStamp = 0;

    void ClearItems() { Entries.clear(); }
    void AddItem(std::uint32_t entryID, TVersionRange versions, std::uint32_t parID, std::uint16_t pn,
                 std::uint32_t mask, std::uint32_t typedefNumber, double factor, std::uint16_t flags);
};

// The parameter definitions pushed to the server, served from full version 146.16; every content
// is the whole table.
class TParDefinitionList : public TDBNotificationList {
public:
    static constexpr std::uint16_t DefinitionsTableID = 21;

    explicit TParDefinitionList(TScadaConnection* connection);

    TParDefGroupRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TParDefGroupRecord*>(TDBNotificationList::FindByID(id));
    }

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void Subscribe() override;
};
