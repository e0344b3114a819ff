/*
 * Stores bindings as decimal text under fixed keys in a record's properties.
 */
#include "views/synoptic/LayoutRecordKeys.h"

#include "client/ObjectsPerFormList.h"

// Leaves Parameter.ParID untouched, so a parameter chosen earlier stays in the record.
void WriteParameterBinding(TObjectPerFormRecord& record, std::uint32_t terminal, std::uint32_t groupID)
{
    record.Properties.SetValue(QStringLiteral("Parameter.CanID"), QString::number(terminal));
    record.Properties.SetValue(QStringLiteral("Parameter.ScadaGroupID"), QString::number(groupID));
    record.Properties.SetValue(QStringLiteral("Parameter.SysGroupID"), QString::number(groupID));
}

void WriteParameterChoice(TObjectPerFormRecord& record, std::uint32_t terminal, std::uint32_t groupID,
                          std::uint32_t parID)
{
    // Builds on the group binding: terminal 5, group 12 and parameter 340 give CanID=5, both group
    // keys 12 and ParID=340.
    WriteParameterBinding(record, terminal, groupID);
    record.Properties.SetValue(QStringLiteral("Parameter.ParID"), QString::number(parID));
}

void WriteFormLink(TObjectPerFormRecord& record, std::int32_t formID)
{
    record.Properties.SetValue(QStringLiteral("FormID"), QString::number(formID));
}
