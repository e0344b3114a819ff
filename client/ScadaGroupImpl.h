#pragma once
#include "platform/rtl/RtlObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QRect;
class TScadaConnection;
class TImplScadaGroupItem;
class TImplMenuItem;
class TParameterInfoList;

// The client-side behaviour of one SCADA group: the root of every implementation. It lists the
// ParIDs it presents, in the order it added them.
class TBaseScadaGroupImpl : public rtl::TObject {
public:
    TBaseScadaGroupImpl(TScadaConnection* connection, TImplScadaGroupItem* group);

    // Called by the group after a batch of new values, while their changed flags are still set.
    virtual void ValuesChanged() {}
    // The low half of the group's index word plus 1.
    virtual std::int64_t GetGroupNumber() const;

    void AddParNumber(std::int32_t parId) { ParNumbers.push_back(parId); }
    // The n-th entry counted from 1; -1 outside 1..count.
    std::int32_t GetParNumber(std::int32_t n) const;
    std::int32_t GetParNumberCount() const { return static_cast<std::int32_t>(ParNumbers.size()); }

    TScadaConnection* Connection() const { return connection; }
    TImplScadaGroupItem* GetGroup() const { return group; }

private:
    std::vector<std::int32_t> ParNumbers;
    TScadaConnection* connection;
    TImplScadaGroupItem* group;
};

// The base of the implementation classes: drawing and editing hooks with neutral defaults, a
// validity mark that catches an object overwritten or destroyed twice, and objects it owns.
class TScadaGroupImpl : public TBaseScadaGroupImpl {
public:
    static constexpr std::uint32_t ValidMark = 0x97532468;

    // What `CheckMultiEdit` answers.
    static constexpr std::int32_t EditTogether = 0;
    static constexpr std::int32_t EditRefused = 1;
    static constexpr std::int32_t EditNoOpinion = 2;

    TScadaGroupImpl(TScadaConnection* connection, TImplScadaGroupItem* group);
    // Destroys the owned objects first to last; a damaged mark beeps once.
    ~TScadaGroupImpl() override;

    virtual std::int32_t CheckMultiEdit(TParameterInfoList& /*selection*/) { return EditNoOpinion; }
    virtual bool PaintGlyph(QPainter& /*painter*/, const QRect& /*rect*/) { return false; }
    virtual bool PaintValue(std::intptr_t /*context*/, QPainter& /*painter*/, const QRect& /*rect*/) { return false; }
    virtual bool HasEditor() { return false; }
    virtual bool EditParameters(TParameterInfoList& /*selection*/) { return false; }

    // Offers a user command by its text id. Nothing keeps or shows offered commands, so the call
    // has no effect and the commands have no routine behind them.
    void RegisterCommand(std::int32_t /*commandId*/) {}

    // Hands an object to the implementation for its lifetime.
    void Own(std::unique_ptr<rtl::TObject> object) { OwnedItems.push_back(std::move(object)); }
    // The owned objects that carry a menu command, in the order they were handed over.
    std::vector<TImplMenuItem*> MenuItems() const;

    std::uint32_t Mark = ValidMark;

private:
    std::vector<std::unique_ptr<rtl::TObject>> OwnedItems;
};
