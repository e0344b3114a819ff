#pragma once
#include <cstdint>

class TObjectPerFormRecord;

// The keys a binding writes into a control's object record; the caller posts the record.
// A scada group: its terminal and group (the group id twice, as older readers look for both).
void WriteParameterBinding(TObjectPerFormRecord& record, std::uint32_t terminal, std::uint32_t groupID);
// A parameter chosen from a group: the group's keys and the parameter id.
void WriteParameterChoice(TObjectPerFormRecord& record, std::uint32_t terminal, std::uint32_t groupID,
                          std::uint32_t parID);
// The form a click region opens.
void WriteFormLink(TObjectPerFormRecord& record, std::int32_t formID);
