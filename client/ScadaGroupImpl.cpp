#include "client/ScadaGroupImpl.h"

#include "client/ImplMenuItem.h"
#include "client/ImplScadaGroupItem.h"
#include "platform/sys/Beep.h"

TBaseScadaGroupImpl::TBaseScadaGroupImpl(TScadaConnection* connection, TImplScadaGroupItem* group)
    : connection(connection), group(group)
{
}

std::int64_t TBaseScadaGroupImpl::GetGroupNumber() const
{
    return std::int64_t(group ? group->Index() : 0) + 1;
}

std::int32_t TBaseScadaGroupImpl::GetParNumber(std::int32_t n) const
{
    if (n < 1 || n > GetParNumberCount())
        return -1;
    return ParNumbers[static_cast<std::size_t>(n - 1)];
}

TScadaGroupImpl::TScadaGroupImpl(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TBaseScadaGroupImpl(connection, group)
{
}

TScadaGroupImpl::~TScadaGroupImpl()
{
    // The system's default beep: a plain tone through the platform's speaker hook.
    if (Mark != ValidMark)
        sys::Beep(800, 200);
    for (auto& object : OwnedItems)
        object.reset();
    OwnedItems.clear();
}

std::vector<TImplMenuItem*> TScadaGroupImpl::MenuItems() const
{
    std::vector<TImplMenuItem*> items;
    for (const auto& object : OwnedItems)
        if (auto* item = dynamic_cast<TImplMenuItem*>(object.get()))
            items.push_back(item);
    return items;
}
