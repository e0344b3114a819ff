#include "client/ObjectsPerFormExList.h"

#include "client/CommaOrder.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"

namespace {
const QString SortOrderObjects = QStringLiteral("SortOrderObjects");
constexpr std::int32_t MoveFailedText = 2402;
} // namespace

TObjectsPerFormExList::TObjectsPerFormExList(TScadaConnection* connection, TFormsRecord* form)
    : TObjectsPerFormList(connection, form ? static_cast<std::uint32_t>(form->ID) : 0), form(form)
{
}

void TObjectsPerFormExList::ApplySortOrder()
{
    if (form)
        ApplyCommaOrder(*this, form->Properties.Values(SortOrderObjects),
                        [](void* entry) { return std::int64_t(static_cast<TDBRecord*>(static_cast<rtl::TObject*>(entry))->ID); });
}

bool TObjectsPerFormExList::SaveSortOrder()
{
    if (!form || form->ID == 0)
        return true;
    return form->SendProperty(SortOrderObjects, CommaOrderText(*this));
}

void TObjectsPerFormExList::MoveRow(int from, int to)
{
    if (ProtocolVersion() < FirstStoredOrderProtocol)
        return;
    WithinUpdate([&] {
        Move(from, to);
        if (!SaveSortOrder()) {
            ShowMoveFailed(MoveFailedText);
            Move(to, from);
        }
    });
}
