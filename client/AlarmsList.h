#pragma once
#include "client/DBNotificationList.h"
#include "platform/rtl/DateTime.h"

// One stored alarm or event of server table 8.
class TAlarmRecord : public TDBRecord {
public:
    TAlarmRecord() = default;
    ~TAlarmRecord() override;

    std::uint32_t TerminalID = 0;
    std::uint32_t ScadaGroupID = 0;
    std::uint32_t UserID = 0;
    std::uint32_t PackedNumber = 0;
    std::uint16_t State = 0;
    std::uint16_t Word2 = 0;
    std::uint16_t Word3 = 0;
    std::uint16_t Word4 = 0;
    std::uint16_t GroupIndex = 0xFFFF;
    std::uint16_t ParOffset = 0;
    std::uint16_t Word7 = 0;
    rtl::TDateTime Time1 = 0;
    rtl::TDateTime Time2 = 0;
    rtl::TDateTime Time3 = 0;
    // For the extended record; this table never sets it.
    TBaseListItem* ItemRef = nullptr;

    // Stores `value`, marking the record changed when it differs.
    template <typename T>
    void Store(T& field, T value)
    {
        if (field != value)
            Changed = true;
        field = value;
    }
};

// One page of server table 8 (50 records by default), of all alarms or of one selection, with
// the number of records the server holds. Read-only.
class TAlarmsList : public TDBNotificationList {
public:
    static constexpr std::uint16_t AlarmsTableID = 8;

    TAlarmsList(TScadaConnection* connection, bool kindFlag);

    std::uint32_t SelectionKind = 0;
    std::uint32_t SelectionID = 0;
    std::uint32_t PageSize = 50;
    std::uint32_t FirstNumber = 1;
    std::uint8_t Flags = 0;
    std::uint32_t FilterSelectionID = 0;
    std::uint32_t Total = 0;

    TAlarmRecord* FindByID(std::int32_t id) const { return static_cast<TAlarmRecord*>(TDBNotificationList::FindByID(id)); }
    TAlarmRecord* AlarmAt(int index) const { return static_cast<TAlarmRecord*>(RecordAt(index)); }

    // Old state codes (servers before 147.1) as this client knows them.
    static std::uint16_t TranslateState(std::uint16_t code);

    bool PostRecordLegacy(TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void LoadLegacy(TScadaConnection* connection, TScadaReply* reply) override;
    void Subscribe() override;
    void RegisterHandlers() override;
    virtual TAlarmRecord* CreateRecord();
    virtual void LoadLegacy44(TScadaReply* reply);
    virtual void LoadLegacy36(TScadaReply* reply);

protected:
    void OnLoaded(std::uint32_t headerA, std::uint32_t headerB) override;

private:
    // The legacy content's header and records, checked; the record count or 0.
    std::uint32_t LegacyCount(const TScadaReply* reply, std::uint32_t recordSize) const;
    TAlarmRecord* TakeLegacyRecord(std::int32_t id);
};
