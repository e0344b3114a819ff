#pragma once
#include "model/ParValue3.h"

#include <QByteArray>
#include <cstdint>

class TKPTObject;
class TImplScadaGroupItem;
class TScadaGroupItem;
class TServerHandlerParameters;
class TVuskClient;

// The "Default Alarm Config" file (.kptcs): one tree whose node 1 names the kind, node 2 holds the
// format version (1) and every node 3 one 16-byte record of an alarm's settings: target number,
// code, level, delay, cycle count and cycle period.
namespace alarmcfgfile {

inline constexpr char Kind[] = "DefaultAlarmConfig";
constexpr std::uint16_t Version = 1;
constexpr int RecordSize = 16;

struct TRecord {
    std::uint32_t TargetNumber = 0;
    std::uint16_t Code = 0;
    std::uint16_t Level = 0;
    std::uint16_t Delay = 0;
    std::uint16_t CycleCount = 0;
    std::uint16_t CyclePeriod = 0;

    QByteArray Encode() const;
    static TRecord Decode(const std::uint8_t* bytes);
};

// Node 1 as 8-bit text; empty when missing.
QByteArray FileKind(const TKPTObject& tree);
// Node 2 as an unsigned 16-bit number; 0 when missing.
std::uint16_t FileVersion(const TKPTObject& tree);
// A new tree with the kind and the version.
void WriteHeader(TKPTObject& tree);

} // namespace alarmcfgfile

// The record of an alarm line in the file: the first 16-byte record of that target number and code;
// none for a version other than 1.
bool FindAlarmConfigRecord(const TKPTObject& tree, std::uint16_t version, std::int32_t code,
                           const bkv::parvalue::TParValue3& target, alarmcfgfile::TRecord& record);
// The group's value of the parameter while the previous value of a chain is valid, else that one.
bkv::parvalue::TParValue3 GetParValueIfValid(TScadaGroupItem* group, std::uint32_t number,
                                             const bkv::parvalue::TParValue3& previous);
// Whether the parameter can hold `value` within the limits the session's level gives it; true for
// a parameter the group has no definition of.
bool ParValueWithinLimits(TVuskClient* session, TScadaGroupItem* group, std::uint32_t number, double value);
// Adds a change of the parameter to the pending set when its valid current value differs from
// `value` and the session may write it; true when a change was added.
bool AddParChangeIfDifferent(TVuskClient* session, TScadaGroupItem* group, std::uint32_t number,
                             std::uint32_t userId, double value);
// The same with a ready value, which travels unchanged; only its own validity is tested.
bool AddParValueIfDifferent(TVuskClient* session, TScadaGroupItem* group, std::uint32_t number,
                            std::uint32_t userId, const bkv::parvalue::TParValue3& value);
