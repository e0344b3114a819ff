#pragma once
#include "model/ParValue3.h"

#include <cstdint>

class TDefParameter;

// What the value helpers and the report lookups read of a connection's parameter groups. The
// client's group model implements these; tests use small fakes.

// One SCADA group of a CAN terminal.
class IScadaGroupItem {
public:
    virtual ~IScadaGroupItem() = default;

    virtual std::uint32_t ScadaGroupID() const = 0;
    virtual std::uint32_t GroupDefinitionID() const = 0;
    // The position of the group within its terminal; the instance number is index + 1.
    virtual std::uint16_t Index() const = 0;
    // The group's value of that parameter number; all zeros when it has none.
    virtual void GetParValue(std::uint32_t parNumber, bkv::parvalue::TParValue3& out) const = 0;
    // The definition with that ParID from the group's definition list; the database's fallback
    // record for unknown parameters when the list lacks it.
    virtual const TDefParameter* GetDefParameter(std::uint32_t parId) const = 0;
};

// The groups of one CAN terminal.
class IScadaGroupsList {
public:
    virtual ~IScadaGroupsList() = default;

    virtual std::uint32_t TerminalID() const = 0;
    virtual std::int32_t Count() const = 0;
    // 0 <= index < Count().
    virtual IScadaGroupItem* GetGroup(std::int32_t index) const = 0;
};

// The group lists of one connection, one per CAN terminal.
class IScadaClientParameters {
public:
    virtual ~IScadaClientParameters() = default;

    virtual std::int32_t Count() const = 0;
    // 0 <= index < Count().
    virtual IScadaGroupsList* GetGroupsListAt(std::int32_t index) const = 0;
};
