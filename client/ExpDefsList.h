#pragma once
#include "client/DBNotificationList.h"

// One row of an export definition (server table 22): one parameter to export.
class TExpDefRecord : public TDBRecord {
public:
    std::uint32_t ExpDefID = 0;
    std::uint32_t TerminalID = 0;
    std::uint32_t ScadaGroupID = 0;
    std::uint32_t ParID = 0;
    std::int32_t Options = 0;
};

// The rows of one export definition. A list made for a new definition (0) takes the number the
// server gives with the first row posted.
class TExpDefsList : public TDBNotificationList {
public:
    static constexpr std::uint16_t ExpDefsTableID = 22;

    TExpDefsList(TScadaConnection* connection, std::uint32_t expDefID);

    std::uint32_t ExpDefID = 0;

    TExpDefRecord* FindByID(std::int32_t id) const { return static_cast<TExpDefRecord*>(TDBNotificationList::FindByID(id)); }
    TExpDefRecord* FindRow(std::uint32_t terminalID, std::uint32_t scadaGroupID, std::uint32_t parID) const;

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void Subscribe() override;

protected:
    void OnPosted(TDBRecord* record, std::int32_t first, std::int32_t second) override;

private:
    void SetExpDefID(std::uint32_t id);
};
