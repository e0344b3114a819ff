/*
 * Supplies the steps from which the IO list is gathered: captions and kinds from enum items and
 * units, doubt records, further links on existing records and the board type table. Input and
 * output links share one template, which finds the record by address and by the class that
 * IsDigitalForLink derives from the type item or the IO kind. Captions are looked up through the
 * global SysDB and come out empty when it, its enums or the wanted entry is absent.
 */
#include "reports/iolist/IOListGathering.h"

#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"

#include <algorithm>

namespace {

// A selection is final when there is one: an item it does not lead to gives null, even if the
// enumeration holds it. Selected ids unknown to the enumeration are passed over.
const TEnumItemRecord* FindItemByNumber(const TEnumRecord& enumeration, const TDefParameter& definition,
    std::int32_t item)
{
    const std::vector<std::uint16_t> selection = definition.GetEnumSelection();
    if (!selection.empty()) {
        for (std::uint16_t id : selection) {
            const TEnumItemRecord* found = enumeration.FindItem(id);
            if (found && found->ID == item)
                return found;
        }
        return nullptr;
    }
    for (int i = 0; i < enumeration.Items.Count(); ++i) {
        if (enumeration.Item(i)->ID == item)
            return enumeration.Item(i);
    }
    return nullptr;
}

// Type item 0 leaves the class to the record's IO kind; kinds outside the table count as none.
bool KindIsDigital(const IOListPointRecord& record, int kindElement)
{
    // A kind of 7, for example, is looked up as 0. `at` throws if the record has no such element,
    // so the enums must have their full length.
    const std::int32_t kind = record.Enums.at(kindElement).first;
    return IsDigitalIOKind(kind >= 0 && kind < 5 ? kind : 0);
}

// The type item, with items outside the enumeration's range taken as 0.
std::int32_t TypeItem(const IOListPointRecord& record, std::int32_t itemCount)
{
    const std::int32_t item = record.Enums.at(0).first;
    return item >= 0 && item < itemCount ? item : 0;
}

// The class is compared along with the address, since an analog and a digital point may share a
// channel number. Only the first match counts: if it already holds the link, the search ends with
// false and later records are not tried.
template <typename Record>
bool AddPointLink(std::vector<Record>& records, std::int32_t deviceType, std::int32_t connection,
    std::int32_t board, std::int32_t channel, std::int32_t kind, std::int32_t groupIndex, std::int32_t parNumber)
{
    const bool digital = IsDigitalIOKind(kind);
    const IOListLink link{groupIndex, parNumber};
    for (Record& r : records) {
        if (r.DeviceType != deviceType || r.Connection != connection || r.Board != board || r.Channel != channel
            || IsDigitalForLink(r) != digital)
            continue;
        if (std::find(r.Links.begin(), r.Links.end(), link) != r.Links.end())
            return false;
        r.Links.push_back(link);
        return true;
    }
    return false;
}

} // namespace

QString EnumItemCaption(const TDefParameter& definition, std::uint16_t enumId, std::int32_t item)
{
    if (!SysDB || !SysDB->Enums)
        return {};
    // The cast leaves a null result null, so the test can follow it.
    const auto* enumeration = static_cast<const TEnumRecord*>(SysDB->Enums->FindByID(enumId));
    if (!enumeration)
        return {};
    const TEnumItemRecord* found = FindItemByNumber(*enumeration, definition, item);
    return found ? found->Text : QString();
}

QString IOKindText(std::uint16_t kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("Ana Inp");
    case 2:
        return QStringLiteral("Dig Inp");
    case 3:
        return QStringLiteral("Ana Out");
    case 4:
        return QStringLiteral("Dig Out");
    default:
        return {};
    }
}

IOListEnum IOKindFromUnitID(std::uint16_t unitId)
{
    // Unit 156 gives 1, "Ana Inp", and 159 gives 4, "Dig Out". Unit 160 is no IO unit and gives 0
    // with an empty text.
    const std::int32_t kind = IsIOUnit(unitId) ? unitId - UnitAnalogInput + 1 : 0;
    return {kind, IOKindText(static_cast<std::uint16_t>(kind))};
}

IOListDoubtRecord MakeDoubtRecord(std::int32_t deviceType, std::int32_t connection, std::int32_t board,
    std::int32_t channel, std::int32_t unitId, const QString& description, const QString& parameterCaption,
    std::int32_t groupIndex, std::int32_t parNumber)
{
    IOListDoubtRecord r;
    r.DeviceType = deviceType;
    r.Connection = connection;
    r.Board = board;
    r.Channel = channel;
    r.UnitID = unitId;
    r.Description = description;
    r.ParameterCaption = parameterCaption;
    // Starts the list with the reference that caused the record; later references to the same
    // point are appended by the gathering.
    r.Links = {{groupIndex, parNumber}};
    return r;
}

bool IsDigitalForLink(const IOListRecordEx& record)
{
    // Item 6 answers false without a look at the kind, while item 9 is out of range, is read as 0
    // and so leaves the answer to the kind.
    const std::int32_t item = TypeItem(record, 8);
    return item == 0 ? KindIsDigital(record, IOListRecordEx::KindElement) : item == 4;
}

bool IsDigitalForLink(const IOListRecord& record)
{
    // Outputs have a range of 0 to 3: item 2 is digital, 1 and 3 are not, and 5 is read as 0.
    const std::int32_t item = TypeItem(record, 4);
    return item == 0 ? KindIsDigital(record, IOListRecord::KindElement) : item == 2;
}

bool AddInputLink(std::vector<IOListRecordEx>& records, std::int32_t deviceType, std::int32_t connection,
    std::int32_t board, std::int32_t channel, std::int32_t kind, std::int32_t groupIndex, std::int32_t parNumber)
{
    return AddPointLink(records, deviceType, connection, board, channel, kind, groupIndex, parNumber);
}

bool AddOutputLink(std::vector<IOListRecord>& records, std::int32_t deviceType, std::int32_t connection,
    std::int32_t board, std::int32_t channel, std::int32_t kind, std::int32_t groupIndex, std::int32_t parNumber)
{
    return AddPointLink(records, deviceType, connection, board, channel, kind, groupIndex, parNumber);
}

std::vector<IOListBoardType> MakeBoardTypeTable()
{
    std::vector<IOListBoardType> table{
        {4, 8, 3, 2, 16, 8, 8, 8, 8},
        {9, 0, 16, 0, 0, 0, 0, 0, 0},
        {12, 0, 3, 0, 12, 0, 0, 0, 0},
        {14, 0, 2, 2, 10, 0, 0, 0, 0},
        {21, 0, 2, 2, 10, 0, 0, 0, 0},
        {8, 0, 3, 0, 16, 0, 0, 0, 0},
        {5, 0, 16, 0, 0, 0, 0, 0, 0},
        {6, 0, 0, 0, 16, 0, 0, 0, 0},
        {13, 0, 3, 0, 1, 0, 0, 0, 0},
        {20, 4, 2, 0, 2, 2, 2, 4, 4},
    };
    // The board list finds its row by binary search on the device type, so the table must leave
    // here sorted. The rows above may stand in any order.
    std::sort(table.begin(), table.end(),
        [](const IOListBoardType& a, const IOListBoardType& b) { return a.DeviceType < b.DeviceType; });
    return table;
}
