// The definitions database as the value model's provider of definitions.

#include "localdb/SysDB.h"

#include "localdb/ContentTypes.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefParCode.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/DeviceRecords.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableUnits.h"

#include <QStringList>

#include <algorithm>

namespace {

// The bit of a bit-set item and whether the item names the bit's inverted form.
struct TItemBit {
    std::uint16_t Mask;
    bool Inverted;
};

TItemBit BitOf(std::uint16_t itemID)
{
    return {static_cast<std::uint16_t>(1u << ((itemID - 1u) & 15u)), (itemID & 0x8000) != 0};
}

// The names of the items of `enumeration` that the bits select, within `filter` when it is not
// empty.
QStringList SelectedItems(const TEnumRecord& enumeration, std::uint16_t bits, const std::vector<std::uint16_t>& filter)
{
    QStringList names;
    for (int i = 0; i < enumeration.Items.Count(); ++i) {
        const TEnumItemRecord* item = enumeration.Item(i);
        const auto id = static_cast<std::uint16_t>(item->ID);
        if (item->Text.isEmpty())
            continue;
        if (!filter.empty() && std::find(filter.begin(), filter.end(), id) == filter.end())
            continue;
        const TItemBit bit = BitOf(id);
        if (((bits & bit.Mask) != 0) != bit.Inverted)
            names << item->Text;
    }
    return names;
}

} // namespace

std::uint8_t TSysDB::TypedefToContentType(std::uint16_t typedefWord) const
{
    return ::TypedefToContentType(typedefWord);
}

QString TSysDB::GetParCodeName(std::uint32_t n) const
{
    const TDefParCode* code = FindParCode(n);
    if (code && code->Enabled)
        return code->Text;
    return QStringLiteral("ParCode: %1").arg(n);
}

QString TSysDB::EnumItemText(std::uint16_t enumId, std::uint16_t item) const
{
    const auto* enumeration = static_cast<const TEnumRecord*>(Enums->FindByID(enumId));
    if (!enumeration)
        return {};
    const TEnumItemRecord* found = enumeration->FindItem(item);
    QString text = found ? found->Text : QString();
    if (text.isEmpty() && item >= 65501)
        text = GetParCodeName(item - 65501u);
    return text.isEmpty() ? QString::number(item) : text;
}

QString TSysDB::EnumTextByName(const QString& name, std::int32_t index) const
{
    for (int i = 0; i < Enums->Count(); ++i) {
        const auto* enumeration = static_cast<const TEnumRecord*>(Enums->Get(i));
        if (enumeration->Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (index >= 0 && index < enumeration->Items.Count())
            return enumeration->Item(index)->Text;
        return {};
    }
    return {};
}

QString TSysDB::BinaryBitsText(std::uint16_t enumId, std::uint16_t bits, const std::vector<std::uint16_t>& filter) const
{
    const auto* enumeration = static_cast<const TEnumRecord*>(Enums->FindByID(enumId));
    if (!enumeration)
        return QStringLiteral("Enum not found!");
    const QStringList names = SelectedItems(*enumeration, bits, filter);
    if (bits == 0 && names.isEmpty())
        return EnumItemText(enumId, 0);
    return names.join(QStringLiteral("\r\n"));
}

std::int32_t TSysDB::BinaryBitsCount(std::uint16_t enumId, std::uint16_t bits,
                                     const std::vector<std::uint16_t>& filter) const
{
    const auto* enumeration = static_cast<const TEnumRecord*>(Enums->FindByID(enumId));
    if (bits == 0 || !enumeration || enumeration->Items.Count() == 0)
        return 1;
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(SelectedItems(*enumeration, bits, filter).size()));
}

TDefParameterFields TSysDB::ParameterFields(const TDefParameter& def) const
{
    TDefParameterFields fields;
    fields.Factor = def.Factor;
    fields.Typedef = def.Typedef;
    fields.Options = def.Options;
    fields.EnumID = static_cast<std::uint16_t>(def.FK_EnumID);
    fields.SystemUnitID = static_cast<std::uint32_t>(def.SystemUnitID);
    fields.Mask = def.Mask;
    fields.ParID = def.ParID;
    fields.PN = def.PN;
    fields.Class = def.Class;
    fields.GroupKey = static_cast<std::uint32_t>(def.FK);
    fields.SystemUnitQuantityID = def.SystemUnit ? def.SystemUnit->FK_QuantityID : 0;
    fields.UserPrivilege = def.UserPrivilege;
    fields.Minimum = def.GetMinimum();
    fields.Maximum = def.GetMaximum();
    return fields;
}

std::uint8_t TSysDB::GetContentType(const TDefParameter& def) const
{
    return def.GetContentType();
}

void TSysDB::GetDisplayFormatForUnit(const TDefParameter& def, std::uint16_t unitId, TValueDisplayFormat& out) const
{
    def.GetDisplayFormatForUnit(unitId, out);
}

std::optional<double> TSysDB::UnitFactor(std::uint32_t unitId) const
{
    const auto* unit = static_cast<const TDefUnit*>(Units->FindByID(static_cast<std::int32_t>(unitId)));
    if (!unit)
        return std::nullopt;
    return unit->Factor;
}

QString TSysDB::SystemUnitText(const TDefParameter& def) const
{
    return def.SystemUnit ? def.SystemUnit->GetUnitText() : QString();
}

std::uint16_t TSysDB::ResolveUnitID(const TDefParameter& def, std::uint16_t unitId) const
{
    return def.ResolveUnitID(unitId);
}

void TSysDB::GetViewDisplayFormat(const TDefParameter& def, TValueDisplayFormat& out) const
{
    def.GetViewDisplayFormat(out);
}

QString TSysDB::GetCaption(const TDefParameter& def) const
{
    // The record looks its caption up once and keeps it; that is its only change.
    return const_cast<TDefParameter&>(def).GetCaption();
}

const TDefParameter* TSysDB::FindDefParameter(std::uint32_t groupKey, std::uint32_t parId, std::int32_t& count) const
{
    count = 0;
    return ::FindDefParameter(static_cast<std::int32_t>(groupKey), parId, &count);
}

QString TSysDB::UnitText(const TDefUnit& unit) const
{
    return unit.GetUnitText();
}

const TDefUnit* TSysDB::GetQuantitySystemUnit(std::uint16_t quantity) const
{
    return ::GetQuantitySystemUnit(quantity);
}

const TEnumRecord* TSysDB::FindEnumByName(const QString& name) const
{
    return Enums->FindByName(name);
}

std::int32_t TSysDB::EnumMinItemID(const TEnumRecord& record) const
{
    return record.GetMinItemID();
}

std::int32_t TSysDB::EnumMaxItemID(const TEnumRecord& record) const
{
    return record.GetMaxItemID();
}

QString TSysDB::FormatAlarmText(const TDefAlarm& alarm, std::uint16_t info) const
{
    return alarm.FormatAlarmText(info);
}

const TDeviceRecord* TSysDB::FindDeviceRecord(std::int32_t deviceType) const
{
    if (const auto* device = static_cast<const TDeviceRecord*>(Devices->FindByID(deviceType)))
        return device;
    return UnknownDevice;
}

const TDeviceVersionRecord* TSysDB::FindDeviceVersion(const TDeviceRecord& device, std::uint16_t version) const
{
    return device.FindVersion(version);
}

std::int32_t TSysDB::DeviceRecordType(const TDeviceRecord& device) const
{
    return device.ID;
}

QString TSysDB::DeviceRecordName(const TDeviceRecord& device) const
{
    return device.Name;
}

std::uint32_t TSysDB::DeviceVersionWord(const TDeviceVersionRecord& version) const
{
    return version.Version;
}

std::int64_t TSysDB::ValueToRaw(const TDefParameter& def, const bkv::parvalue::TParValue3& value) const
{
    return static_cast<std::int64_t>(def.ValueToRaw(value));
}
