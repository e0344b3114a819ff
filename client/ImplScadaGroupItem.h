#pragma once
#include "foundation/OrderedIDList.h"
#include "model/GroupModel.h"
#include "model/ParValue3.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class IParameterList;
class TDefParameter;
class TImplScadaGroupItem;
class TImplScadaGroupsList;
class TScadaGroupImpl;

// One received parameter value of a group, keyed by ParID (`ID`). A value whose content type is 0
// counts as absent.
class TScadaParDataItem : public TBaseListItem {
public:
    static constexpr std::uint16_t NoParNumber = 0xFFFF;

    bool ValueChanged = false;
    std::uint16_t ParNumber = 0;
    bkv::parvalue::TParValue3 Value{};
    std::uint32_t State = 0;
    double LastTime = 0; // receive time of the message that delivered the value
    double LastUniversalTime = 0; // the same in universal time
    // The place in the order of arrival of that message (`TScadaReply::ReceivedOrder`): only a
    // message that came later replaces the value, whatever the wall clock said meanwhile.
    std::uint64_t LastOrder = 0;

    bool IsSet() const { return Value.content_type != 0; }
};

// A group's values, ordered by ParID and owned.
class TScadaParDataList : public TOrderedIDList {
public:
    explicit TScadaParDataList(TImplScadaGroupItem* group) : group(group) {}

    TImplScadaGroupItem* Group() const { return group; }
    TScadaParDataItem* GetItem(int index) const
    {
        return static_cast<TScadaParDataItem*>(static_cast<rtl::TObject*>(Get(index)));
    }
    TScadaParDataItem* FindItem(std::uint32_t parId)
    {
        return static_cast<TScadaParDataItem*>(FindByID(static_cast<std::int32_t>(parId)));
    }
    // The item of that ParID, inserted with a zero value when missing.
    TScadaParDataItem* GetOrAddItem(std::uint32_t parId);
    // The value, or all zero when the item is missing or unset.
    bkv::parvalue::TParValue3 GetValue(std::uint32_t parId);

private:
    TImplScadaGroupItem* group;
};

// One SCADA group of one CAN terminal: its binding to the definitions, its received values and its
// implementation. `ID` is the SCADA group id (0 for a group the client made and the server has not
// numbered yet).
class TImplScadaGroupItem : public TBaseListItem, public IScadaGroupItem {
public:
    static constexpr std::uint32_t StrategyGroup = 258;
    static constexpr std::uint32_t StrategyUserGroup = 762;

    explicit TImplScadaGroupItem(TImplScadaGroupsList* owner);
    ~TImplScadaGroupItem() override;

    // ---- fields ----
    TBaseListItem* AppGroup = nullptr; // the application group, a counted reference
    std::vector<TImplScadaGroupItem*> Children;
    TScadaGroupImpl* Implementation = nullptr; // held through the garbage collector
    std::uint16_t ParListOffset = 0;
    IParameterList* DefParameters = nullptr;   // the handler's cached list
    std::unique_ptr<TScadaParDataList> Values;
    QString Label;
    QString Name;
    std::uint32_t Terminal = 0;
    std::uint32_t GroupDefID = 0;
    std::uint16_t InstanceNumber = 0;
    std::uint32_t SaveResult = 0;
    std::uint32_t CreationKey = 0;
    std::uint32_t ParentGroupID = 0;
    std::uint32_t IndexWord = 0; // low half: index; high half: segment-function number
    std::uint16_t SFVersion = 0;
    std::uint8_t Kind = 0;       // 1 = a group with parameters
    double ServerValue = 0;

    std::uint32_t GroupID() const { return static_cast<std::uint32_t>(ID); }
    std::uint16_t SegmentFunction() const { return static_cast<std::uint16_t>(IndexWord >> 16); }
    TImplScadaGroupsList* GetOwnerList() const;

    // ---- binding ----
    void SetAppGroup(TBaseListItem* group);
    void SetParListOffset(std::uint16_t offset);
    virtual void UpdateInstanceNumber();
    // Copies the group's identity and binding into another group (not its values, children,
    // implementation, save result or creation key); any other destination is not handled.
    void AssignTo(rtl::TObject* destination);

    // ---- values ----
    bkv::parvalue::TParValue3 GetParValue(std::uint32_t parId) const;
    bool TryGetParValue(std::uint32_t parId, bkv::parvalue::TParValue3& value) const;
    bool HasParValue(std::uint32_t parId) const;
    std::int32_t GetParValueAsInt(std::uint32_t parId, std::int32_t defaultValue) const;
    std::int32_t GetRawParValue(std::uint32_t parId, std::int32_t defaultValue) const;
    // 0 without definition, 1 with "-" for a value that is not valid, 2 with the value's text.
    std::int32_t FormatParValue(const TDefParameter* def, QString& text) const;
    // The value with its unit in the parameter's display format; "-" for a value that is not valid.
    QString GetParValueText(const TDefParameter* def) const;
    // Tells the implementation and the group's own hook, then clears the changed flags.
    void NotifyValuesChanged();
    virtual void ValuesChanged() {}
    // Binds a just-stored value to its definition: parameter number, old-server NaN codes, links
    // and relations.
    virtual void NormalizeParValue(TScadaParDataItem* item);

    // ---- definitions ----
    // The definition with that ParID from the bound list (the fallback record when absent); none
    // while no list is bound.
    const TDefParameter* GetDefParameter(std::uint32_t parId) const override;
    bool HasDefParameters() const;
    bool HasDefaultLabel() const;
    bool IsStrategyGroup() const { return GroupDefID == StrategyGroup; }
    bool IsStrategyUserGroup() const { return GroupDefID == StrategyUserGroup; }
    bool IsStrategyOrUserGroup() const { return IsStrategyGroup() || IsStrategyUserGroup(); }

    // ---- captions ----
    QString GetCaption() const;
    virtual QString GetDefaultCaption() const { return BuildCaption(false); }
    QString BuildCaption(bool raw) const;
    QString ExpandCaptionTemplate(const QString& text) const;

    // The next relation that selects this group, as its source group and that group's definition
    // of the relation's ParID; start the cursor at -1.
    bool FindRelatedParameter(TImplScadaGroupItem*& group, const TDefParameter*& def, std::int32_t& cursor) const;

    // ---- the group model seen from the value helpers ----
    std::uint32_t ScadaGroupID() const override { return GroupID(); }
    std::uint32_t GroupDefinitionID() const override { return GroupDefID; }
    std::uint16_t Index() const override { return static_cast<std::uint16_t>(IndexWord); }
    void GetParValue(std::uint32_t parId, bkv::parvalue::TParValue3& out) const override { out = GetParValue(parId); }

private:
    const TScadaParDataItem* FindSetItem(std::uint32_t parId) const;
    void EvaluatePlaceholder(QChar letter, const QString& name, QString& out) const;
    void UpdateLink(const TDefParameter& def, std::uint32_t parId, const bkv::parvalue::TParValue3& value);
    void UpdateRelation(const TDefParameter& def, std::uint32_t parId, const bkv::parvalue::TParValue3& value);
};

// byte 3 "." byte 2 "." low 16 bits, each in decimal.
QString IOAddressToText(std::uint32_t word);
