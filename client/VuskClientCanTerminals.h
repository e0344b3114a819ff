#pragma once
// First: the connection's headers take names that Qt's keyword macros would replace.
#include "protocol/ScadaConnection.h"
#include "client/TerminalDeviceData.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/OrderedIDList.h"
#include "protocol/ScadaReply.h"
#include "protocol/ScadaTerminalReplica.h"

#include <cstdint>

class TKPTNode;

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

    // Fields.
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
    // Ends a refresh the loading opened, keeping the items it had not confirmed.
    void AbandonLoading();
    void RemoveTableHandlers();

    // The table handlers are registered under this token so they can be removed on their own.
    int TableHandlersToken = 0;
    // A refresh bracket that the loading opened and has not closed yet.
    bool LoadingRefresh = false;
};
