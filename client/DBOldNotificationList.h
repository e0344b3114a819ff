#pragma once
#include "client/DBNotificationList.h"
#include "foundation/BrakvelTimers.h"

// The replica of a table that servers up to protocol 140 still serve through the legacy 'T'
// protocol (forms, groups per form, parameters per form): a field stream of records ('T'3), an
// end of content ('T'1), record deletes and moves ('T'8, 'T'9), and writes answered by 'T'10
// (accepted) or 'T'11 (refused). From protocol 141 it is the plain table replica.
class TDBOldNotificationList : public TDBNotificationList {
public:
    static constexpr std::int32_t LegacyLoadTimerValue = 1;

    explicit TDBOldNotificationList(TScadaConnection* connection);
    ~TDBOldNotificationList() override;

    bool LegacyBatchOpen = false;
    std::uint32_t LegacyBatchCount = 0;
    std::int32_t LegacyLoadTimer = 0;
    // How long a legacy load may take before the list gives up on it; tests shorten it.
    std::uint32_t LegacyLoadTimeoutMs = 30000;

    void RegisterHandlers() override;
    void BeginBatch() override;
    bool CommitBatch() override;
    bool DeleteRecord(TDBRecord* record) override;
    bool MoveRecord(TDBRecord* record, std::uint32_t position);
    // Sends a record message built by the table; outside a legacy batch waits for the answer and
    // gives the new record's ID (inside one `newID` is left as it is).
    bool SendLegacyRecord(const std::uint8_t* message, std::uint32_t length, std::int32_t& newID);
    // `PostRecord` of every record, last to first.
    void PostAllRecords();
    // The rows of a list that was local stored on the server: every record, last to first, posted
    // as a new record (its local number would name another row there) and kept through the
    // batch's refresh until the server's content brings it back with its ID.
    void PostAllRecordsAsNew();

    virtual void RecordMovedLegacy(TDBRecord* record, std::uint32_t position);
    virtual void LoadLegacyField(std::int16_t tableID, std::uint8_t field, const QByteArray& text) = 0;

    // ---- message handlers ----
    void OnLegacyFields(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyEnd(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyDeleted(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyMoved(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyAccepted(TScadaConnection* connection, TScadaReply* reply);
    void OnLegacyRefused(TScadaConnection* connection, TScadaReply* reply);

protected:
    // Sends a legacy subscription; once queued the list awaits content inside a refresh that the
    // end of content closes.
    bool SendLegacySubscription(const std::uint8_t* message, std::uint32_t length);
    void StartLegacyLoadTimer();
    void StopLegacyLoadTimer();
    void OnLegacyLoadTimer(std::int32_t timerID, std::int32_t value, std::int32_t flags);

private:
    bool IsOwnLegacyMessage(const TScadaReply* reply, std::uint32_t length) const;
    void RegisterAnswerHandlers();
    void UnregisterAnswerHandlers();
    // Sends a message whose answer is 'T'10 or 'T'11, with their handlers registered meanwhile.
    bool SendAndWaitAnswer(const std::uint8_t* message, std::uint32_t length);
};
