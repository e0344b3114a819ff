#pragma once
#include "client/TerminalDeviceData.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/OrderedIDList.h"
#include "protocol/ScadaConnection.h"
#include "protocol/ScadaReply.h"
#include "protocol/ScadaTerminalReplica.h"

#include <cstdint>
#include <memory>
#include <vector>

class TKPTNode;
struct TBusRequestItem;

// Called once with the request, whether it was done, and the value read (writes: the low 16 bits
// of the reply word; failures: a code where one is known).
using TBusRequestCallback = rtl::TMethod<void(TBusRequestItem* item, bool done, std::uint32_t value)>;

// A queued bus register request waiting for its reply.
struct TBusRequestItem {
    static constexpr std::uint32_t KindRead = 0;
    static constexpr std::uint32_t KindWrite = 1;

    std::uint32_t Sequence = 0;
    std::uint32_t Kind = KindRead;
    std::uint32_t TerminalID = 0;
    std::uint8_t ExtraByte = 0;
    std::uint8_t AddressLow = 0;
    std::uint8_t AddressHigh = 0xFF; // 0xFF: no high byte
    std::uint32_t Register = 0;
    std::uint16_t Word = 0;
    std::uint16_t WriteValue = 0;
    std::int32_t RetryCount = 0;
    TBusRequestCallback Callback;
};

// The client's copy of the CAN terminals a server reaches, each with the devices on its bus:
// an ordered list of `TTerminalDeviceData` kept current by the server's terminal messages. One
// per connection, made by the connection's owner and handed to it (`CanTerminals`). Main thread
// only.
class TVuskClientCanTerminals : public TOrderedIDList, public TScadaTerminalReplica {
public:
    static constexpr std::uint32_t AllTerminals = 0xFFFFFFFF;

    explicit TVuskClientCanTerminals(TScadaConnection* connection);
    ~TVuskClientCanTerminals() override;

    // The replica a connection holds, or null.
    static TVuskClientCanTerminals* Of(const TScadaConnection* connection);

    virtual TTerminalDeviceData* CreateItem();

    // Starts loading the terminal list in the form the server's protocol speaks.
    void RequestTerminals() override;

    TTerminalDeviceData* FindTerminal(std::uint32_t terminal);
    TDeviceData* FindDevice(TDevicesList* devices, std::uint32_t terminal, std::uint16_t address);
    TTerminalDeviceData* TerminalAt(int index) const
    {
        return static_cast<TTerminalDeviceData*>(static_cast<rtl::TObject*>(Get(index)));
    }
    // Marks the terminal list loaded (once per connect the connection hears of it) or not.
    void SetLoaded(bool loaded);
    // Asks the server for the device list of one terminal, or of all (`AllTerminals`).
    void RequestDevices(std::uint32_t terminal);

    // ---- bus registers ('B'1) ----
    // Synchronous: the caller waits (the modal wait of the connection).
    bool SendBusWrite(std::uint32_t callerWord, std::uint32_t terminal, std::uint16_t value, std::uint32_t word,
                      std::uint32_t reg, std::uint8_t addressHigh, std::uint8_t addressLow, std::uint8_t extra);
    bool ReadBusWord(std::uint32_t callerWord, std::uint32_t terminal, std::uint16_t& value, std::uint32_t word,
                     std::uint32_t reg, std::uint8_t addressHigh, std::uint8_t addressLow, std::uint8_t extra);
    // Writes a parameter of the terminal itself, always in the form that carries segment,
    // function and index.
    bool WriteTerminalValue(std::uint32_t terminal, std::uint8_t deviceType, std::uint16_t value, std::uint16_t parNumber,
                            std::uint8_t segment, std::uint8_t function, std::uint16_t index);
    bool SendBusCommand8(std::uint32_t terminal, std::uint8_t extra, std::uint16_t value, std::uint16_t b,
                         std::uint16_t c, std::uint16_t d, std::uint8_t e);
    // (address high byte * 256 + 1) when done, else 0.
    std::int32_t SendBusCommand1(std::uint32_t callerWord, std::uint32_t terminal, std::uint16_t wordD3D4,
                                 std::uint16_t wordD1D2, std::uint8_t addressHigh, std::uint8_t addressLow,
                                 std::uint8_t extra);
    // Queued: the answer comes to `callback`; a busy bus is asked again up to five times. The
    // result is the request's sequence number, 0 when it was not sent.
    std::uint32_t QueueRequest(std::uint32_t terminal, std::uint8_t addressLow, const TBusRequestCallback& callback,
                               std::uint32_t word, std::uint32_t reg, std::uint8_t extra, std::uint8_t addressHigh);
    std::uint32_t QueueWriteRequest(std::uint32_t terminal, std::uint8_t addressLow,
                                    const TBusRequestCallback& callback, std::uint16_t value, std::uint32_t word,
                                    std::uint32_t reg, std::uint8_t extra, std::uint8_t addressHigh);
    // Drops the waiting requests of this callback; it is not called for them. Owners call it
    // before they go.
    void CancelRequests(const TBusRequestCallback& callback);
    void OnRequestReply(TScadaConnection* connection, TScadaReply* reply, std::uint32_t sequence);

    // ---- terminal commands and info writes ----
    // How the last waited terminal command or bus message came out, for those that tell the
    // engineer why a command failed.
    // WaitRunning: not sent, as another synchronous wait of the connection still ran.
    enum class TOutcome : std::uint8_t { Done, Refused, NoAnswer, WaitRunning };
    TOutcome LastOutcome() const { return FLastOutcome; }
    bool SendTerminalCommand(std::uint32_t terminal, std::uint8_t command, bool wait, std::uint16_t a,
                             std::uint16_t b);
    // Mask 4 writes the name, 16 the short name (which wins over the name), 8 the tag-6 value.
    bool WriteTerminalInfo(const TTerminalDeviceData* record, std::uint32_t mask);
    bool WriteTerminalName(std::uint32_t terminal);
    bool WriteTerminalShortName(std::uint32_t terminal);
    bool WriteTerminalTag6(std::uint32_t terminal);
    // The server's connection to a terminal: disabled it stays away (state 1) until enabled
    // again, when the server looks for it anew. Both from protocol 141; true when done.
    static bool EnableConnection(TTerminalDeviceData* record);
    static bool DisableConnection(TTerminalDeviceData* record);

    // ---- message handlers and request callbacks ----
    void OnDeviceListShort(TScadaConnection* connection, TScadaReply* reply, std::uint32_t terminal);
    void OnDeviceListTree(TScadaConnection* connection, TScadaReply* reply, std::uint32_t terminal);
    void OnDeviceListTree(TScadaConnection* connection, TScadaReply* reply);
    void OnBusEvent(TScadaConnection* connection, TScadaReply* reply);
    void OnTerminalEvent(TScadaConnection* connection, TScadaReply* reply);
    void OnTerminalClock(TScadaConnection* connection, TScadaReply* reply);
    void OnTableStart(TScadaConnection* connection, TScadaReply* reply);
    void OnTableRows(TScadaConnection* connection, TScadaReply* reply);
    void OnTableEnd(TScadaConnection* connection, TScadaReply* reply);
    void OnTerminalCount(TScadaConnection* connection, TScadaReply* reply, std::uint32_t value);
    void OnTerminalRecord(TScadaConnection* connection, TScadaReply* reply, std::uint32_t value);
    void OnTerminalTree(TScadaConnection* connection, TScadaReply* reply, std::uint32_t value);

    // Delay before a terminal that came online is asked for its record again.
    int TerminalRecheckMs = 750;
    // How often an unreadable terminal list is asked for again before the session goes on
    // without terminals.
    int TerminalTreeRetries = 2;

    // Fields.
    std::vector<std::unique_ptr<TBusRequestItem>> PendingBusRequests;
    std::uint32_t LastSequence = 0;
    TScadaConnection* Connection = nullptr;
    std::int32_t InfoRepliesLeft = 0;
    bool Loaded = false;

private:
    static void OnConnectionEvent(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);
    void OnRecheckTimer(std::int32_t timerID, std::int32_t terminal, std::int32_t flags);
    TTimerCallback RecheckCallback() { return TTimerCallback(this, &TVuskClientCanTerminals::OnRecheckTimer); }

    std::uint16_t Protocol() const;
    // The terminal with this number, made and inserted when it is missing; taken out of the
    // unconfirmed items of a running refresh.
    TTerminalDeviceData* ConfirmTerminal(std::uint32_t terminal);
    // The bus flag of a device list reply, for terminals of firmware generation 400 and above.
    void ApplyBusFlag(TTerminalDeviceData* terminal, std::uint16_t flagWord);
    struct DeviceRecord {
        std::uint16_t Address;
        std::uint8_t DeviceType;
        std::uint8_t DeviceFlags;
        std::uint16_t ModelWord;
        std::uint16_t ModelWord2;
        std::uint16_t Word2;
        std::uint32_t Version;
        bool Tree;
        std::uint16_t Word3;
        std::uint32_t Word4;
        QString Name;
    };
    void ApplyDeviceRecord(TTerminalDeviceData* terminal, const DeviceRecord& record);
    void ApplyDeviceFields(TBaseDeviceData* device, const DeviceRecord& record);
    void ApplyTerminalNode(TTerminalDeviceData* terminal, const TKPTNode& node);
    void ApplyStatusRecord(TTerminalDeviceData* terminal, const std::uint8_t* record);
    void CompleteLoading();
    // Asks for the terminal list in its tree form ('c'14 or 'c'21).
    void RequestTerminalTree();
    // A terminal list that cannot be read: told once, asked again a few times, and then the
    // session goes on without terminals rather than waiting for ever.
    void TerminalTreeUnreadable();
    // Ends a refresh the loading opened, keeping the items it had not confirmed.
    void AbandonLoading();
    void RemoveTableHandlers();
    std::uint32_t QueueItem(std::uint32_t kind, std::uint32_t terminal, std::uint8_t addressLow,
                            std::uint8_t addressHigh, const TBusRequestCallback& callback, std::uint16_t value,
                            std::uint32_t word, std::uint32_t reg, std::uint8_t extra);
    // Sends a waiting item; on success it waits in `PendingBusRequests` (and `item` is empty).
    bool SendItem(std::unique_ptr<TBusRequestItem>& item);
    // Sends a bus message and waits; true for a done answer (code 10 or 12), whose word is
    // stored in `readValue` when asked for.
    bool SendBusAndWait(const std::vector<std::uint8_t>& message, std::uint16_t* readValue = nullptr);
    // How a waited message that brought no answer came out.
    TOutcome Unanswered() const;

    // The table handlers are registered under this token so they can be removed on their own.
    int TableHandlersToken = 0;
    // A refresh bracket that the loading opened and has not closed yet.
    bool LoadingRefresh = false;
    int TreeRequestsLeft = 0;
    TOutcome FLastOutcome = TOutcome::Done;
};
