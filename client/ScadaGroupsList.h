#pragma once
#include "client/ImplScadaGroupsList.h"

class TScadaGroupsList;

// A group of the session's parameter handler: the group model's group with typed accessors.
class TScadaGroupItem : public TImplScadaGroupItem {
public:
    explicit TScadaGroupItem(TScadaGroupsList* owner);

    TScadaGroupImpl* GetImplementation() const { return Implementation; }
    TScadaGroupsList* GetGroupsList() const;
};

// One terminal's groups in the session's parameter handler: every group is a `TScadaGroupItem`,
// a change of the list is announced on the core's server channel, and groups can be made from an
// application group of the terminal's application.
class TScadaGroupsList : public TImplScadaGroupsList {
public:
    using TImplScadaGroupsList::TImplScadaGroupsList;

    TScadaGroupItem* CreateItem() override;
    // Raises the server event "group list changed" (channel 2, code 1) with the connection's id as
    // source and the terminal as argument; subscribers run before it returns.
    void Changed() override;

    TScadaGroupItem* GetGroup(std::int32_t index) const override
    {
        return static_cast<TScadaGroupItem*>(TImplScadaGroupsList::GetGroup(index));
    }
    TScadaGroupItem* FindGroup(std::uint32_t id) { return Typed(TImplScadaGroupsList::FindGroup(id)); }
    TScadaGroupItem* FindGroupByIndex(std::uint32_t indexWord) const
    {
        return Typed(TImplScadaGroupsList::FindGroupByIndex(indexWord));
    }
    TScadaGroupItem* FindGroupByDefinition(std::uint32_t groupDefId, std::uint16_t instance) const
    {
        return Typed(TImplScadaGroupsList::FindGroupByDefinition(groupDefId, instance));
    }
    TScadaGroupItem* FindGroupByParNumber(std::uint16_t pn) const
    {
        return Typed(TImplScadaGroupsList::FindGroupByParNumber(pn));
    }
    // The group with that SCADA group id (taken back from removal, or made) bound to the
    // application group of that definition in the current application version; none, and
    // nothing made, when the version has no such application group.
    TScadaGroupItem* AddGroupFromDefinition(std::uint32_t groupId, std::uint32_t groupDefId);

private:
    static TScadaGroupItem* Typed(TImplScadaGroupItem* group) { return static_cast<TScadaGroupItem*>(group); }
};
