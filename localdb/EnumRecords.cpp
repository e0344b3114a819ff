#include "localdb/EnumRecords.h"

#include "localdb/SysDB.h"

#include <algorithm>

bool TEnumRecord::NamesText(std::int32_t id) const
{
    for (int i = 0; i < Items.Count(); ++i)
        if (static_cast<const TEnumItemRecord*>(Items.Get(i))->NamesText(id))
            return true;
    return false;
}

QString TEnumRecord::GetItemName(std::uint32_t value) const
{
    for (int i = 0; i < Items.Count(); ++i)
        if (static_cast<std::uint32_t>(Item(i)->ID) == value)
            return Item(i)->Text;
    QString name;
    if (value >= 65501 && value <= 65535)
        name = SysDB->GetParCodeName(value - 65501);
    if (name.isEmpty() && value >= 65501 && value <= 65535)
        name = QString::number(value);
    return name;
}

std::uint16_t TEnumRecord::GetMinItemID() const
{
    std::uint16_t lowest = 0xFFFF;
    for (int i = 0; i < Items.Count(); ++i)
        lowest = std::min(lowest, static_cast<std::uint16_t>(Item(i)->ID));
    return lowest;
}

std::uint16_t TEnumRecord::GetMaxItemID() const
{
    std::uint16_t highest = 0;
    for (int i = 0; i < Items.Count(); ++i)
        highest = std::max(highest, static_cast<std::uint16_t>(Item(i)->ID));
    return highest;
}

void TEnumRecord::SetKind(std::int32_t kind)
{
    if (kind == Kind)
        return;
    Kind = kind;
    BuildItemsText();
}

void TEnumRecord::BuildItemsText()
{
    constexpr std::int32_t BitSet = 2;
    ItemsText.clear();
    for (int i = 0; i < Items.Count(); ++i) {
        const TEnumItemRecord* item = Item(i);
        if (!ItemsText.isEmpty())
            ItemsText += QLatin1Char(',');
        if (Kind == BitSet && (item->ID & 0x8000) != 0)
            ItemsText += QStringLiteral("\"!%1=%2\"").arg(item->ID & 0x7FFF).arg(item->Text);
        else
            ItemsText += QStringLiteral("\"%1=%2\"").arg(item->ID).arg(item->Text);
    }
}
