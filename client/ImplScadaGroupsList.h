#pragma once
#include "client/ImplScadaGroupItem.h"
#include "client/LinkByValueList.h"
#include "client/ScadaRelationsList.h"
#include "client/SegmentFunctions.h"
#include "foundation/OrderedNotifList.h"
#include "model/GroupModel.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class IAppGroupList;
class TServerHandlerParameters;

// All SCADA groups of one CAN terminal, in order of SCADA group id and then creation key (so groups
// the server has not numbered yet stand first), with the terminal's links, relations and segment
// functions. Owns its groups. Main thread only.
class TImplScadaGroupsList : public TOrderedNotifList, public IScadaGroupsList {
public:
    explicit TImplScadaGroupsList(TServerHandlerParameters* handler);
    ~TImplScadaGroupsList() override;

    std::unique_ptr<IAppGroupList> AppGroups; // none without a definitions database
    std::uint32_t CreationCounter = 1;
    TServerHandlerParameters* Handler;
    TScadaRelationsList Relations;
    TSegmentFunctionsList SegmentFunctions;
    QString TerminalName;
    std::uint32_t Terminal = 0;
    double LastValuesTime = 0;
    TLinkByValueList Links;

    std::int32_t Compare(void* a, void* b) override { return CompareItems(a, b); }
    virtual std::int32_t CompareItems(void* a, void* b);
    // The change notification the handler sends through `GroupsListChanged`.
    virtual void Changed() {}
    virtual TImplScadaGroupItem* CreateItem();

    // ---- access and search ----
    TImplScadaGroupItem* GetGroup(std::int32_t index) const override
    {
        return static_cast<TImplScadaGroupItem*>(static_cast<rtl::TObject*>(Get(index)));
    }
    TImplScadaGroupItem* FindGroup(std::uint32_t id) { return FindGroupByKey(id, 0); }
    TImplScadaGroupItem* FindGroupByKey(std::uint32_t id, std::uint32_t creationKey);
    // A group the client makes (id 0: a new creation key) or takes back during a refresh.
    TImplScadaGroupItem* GetOrAddGroup(std::uint32_t id);
    // A group of a server record: by id, else the local group holding the creation key (which then
    // takes the id), else a new one.
    TImplScadaGroupItem* GetOrAddServerGroup(std::uint32_t terminal, std::uint32_t id, std::uint32_t creationKey);
    TImplScadaGroupItem* FindGroupByDefinition(std::uint32_t groupDefId, std::uint16_t instance) const;
    TScadaGroupImpl* FindGroupImpl(std::uint32_t groupDefId, std::uint16_t instance) const;
    TImplScadaGroupItem* FindGroupByIndex(std::uint32_t indexWord) const;
    TScadaGroupImpl* FindGroupImplBySegment(std::uint16_t segmentFunction, std::uint16_t instance) const;
    TImplScadaGroupItem* FindGroupByParNumber(std::uint16_t pn) const;
    TImplScadaGroupItem* FindGroupByParOffset(std::uint16_t offset) const;
    bool HasSegmentFunctionGroup(std::uint16_t number) const;
    std::uint16_t GetSegmentFunctionOfDefinition(std::uint32_t groupDefId) const;
    // Flag 2: groups of every kind (else kind 1 only); flag 1: sorted by instance number.
    std::vector<TImplScadaGroupItem*> GetGroupsOfDefinition(std::uint32_t groupDefId, std::uint32_t flags) const;
    void LinkChildren();
    void BindDefinitions();
    bool CreatePendingGroups();

    // ---- links, relations and segment functions ----
    void SetLinkByValue(std::uint32_t group, std::uint32_t parId, std::uint16_t parNumber, std::uint32_t address,
                        std::uint32_t kind)
    {
        Links.SetLink(group, parId, parNumber, address, kind);
    }
    void RemoveLinkByValue(std::uint32_t group, std::uint32_t parId) { Links.RemoveLink(group, parId); }
    void SetRelation(std::uint32_t group, std::uint32_t parId, std::uint32_t target)
    {
        Relations.SetRelation(group, parId, target);
    }
    // Never none: the default entry for a number the terminal does not have.
    const TParMgr_SF& GetSegmentFunction(std::uint16_t number) const;
    bool HasSegmentFunction(std::uint16_t number) const { return SegmentFunctions.FindNumber(number) != nullptr; }

    // ---- the group model seen from the value helpers ----
    std::uint32_t TerminalID() const override { return Terminal; }
    std::int32_t Count() const override { return TOrderedNotifList::Count(); }

protected:
    // A group that leaves the list leaves its parent's children too.
    void Notify(void* item, rtl::TListNotification action) override;

private:
    std::unique_ptr<TImplScadaGroupItem> searchKey;
    void TakeBack(TImplScadaGroupItem* group);
};
