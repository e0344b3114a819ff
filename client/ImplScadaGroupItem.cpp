/*
 * Stores the received parameter values of one SCADA group and turns them into integers, text,
 * links and relations. The value getters go through `FindSetItem`, so a missing item and one with
 * content type 0 look the same to them. `NormalizeParValue` ties a stored value to its definition
 * in `DefParameters` and passes references on to the owning list, which keeps the links and
 * relations. The instance number is derived from the application group, index word and parameter
 * offset, so the setters for the group and the offset recompute it.
 */
#include "client/ImplScadaGroupItem.h"

#include "client/ImplScadaGroupsList.h"
#include "client/ScadaGroupImpl.h"
#include "client/ServerHandlerParameters.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GarbageCollector.h"
#include "model/DefinitionValues.h"
#include "model/ParValueText.h"
#include "protocol/ScadaConnection.h"

using bkv::parvalue::TParValue3;

namespace {
// Servers up to this version (second and third numbers of the server version) send the NaN codes
// of two typedef kinds counted from the other end.
constexpr std::uint32_t LastServerWithMirroredNaN = (146u << 16) | 37u;
} // namespace

TScadaParDataItem* TScadaParDataList::GetOrAddItem(std::uint32_t parId)
{
    if (TScadaParDataItem* item = FindItem(parId))
        return item;
    auto* item = new TScadaParDataItem();
    // The ID has to be in place before the insertion, because the list is ordered by it.
    item->ID = static_cast<std::int32_t>(parId);
    InsertSorted(static_cast<rtl::TObject*>(item));
    return item;
}

TParValue3 TScadaParDataList::GetValue(std::uint32_t parId)
{
    const TScadaParDataItem* item = FindItem(parId);
    return item && item->IsSet() ? item->Value : TParValue3{};
}

TImplScadaGroupItem::TImplScadaGroupItem(TImplScadaGroupsList* owner)
    : Values(std::make_unique<TScadaParDataList>(this))
{
    Owner = owner;
}

TImplScadaGroupItem::~TImplScadaGroupItem()
{
    // Each pointer is given up in its own way: the implementation goes back to the garbage
    // collector, the counted application group is replaced by null, and the handler's parameter
    // list and the children are merely forgotten, since the group does not own them.
    if (Implementation)
        GarbageRelease(Implementation);
    Values.reset();
    AssignListItem(AppGroup, static_cast<TBaseListItem*>(nullptr));
    DefParameters = nullptr;
    Children.clear();
}

TImplScadaGroupsList* TImplScadaGroupItem::GetOwnerList() const
{
    // Gives null when there is no owner or the owner is another kind of list, so callers test the
    // result before using it.
    return dynamic_cast<TImplScadaGroupsList*>(static_cast<TNotificationList*>(Owner));
}

void TImplScadaGroupItem::SetAppGroup(TBaseListItem* group)
{
    if (group == AppGroup)
        return;
    AssignListItem(AppGroup, group);
    UpdateInstanceNumber();
}

void TImplScadaGroupItem::SetParListOffset(std::uint16_t offset)
{
    if (offset == ParListOffset)
        return;
    ParListOffset = offset;
    UpdateInstanceNumber();
}

// Instances count from 1. A segment-function group takes its index plus one; any other group
// divides its distance from the definition's first parameter by the parameters per instance. With
// offset 130, definition offset 100 and 10 parameters, that is 30 / 10 + 1 = 4.
void TImplScadaGroupItem::UpdateInstanceNumber()
{
    if (!AppGroup)
        return;
    if (SegmentFunction() != 0) {
        InstanceNumber = static_cast<std::uint16_t>(Index() + 1);
        return;
    }
    const TDefAppGroupFields fields = AppGroupFields(*AppGroup);
    // Guards the division below; the previous instance number stays.
    if (fields.ParCount == 0)
        return;
    const std::int32_t span = std::int32_t(ParListOffset) - std::int32_t(fields.Offset);
    InstanceNumber = static_cast<std::uint16_t>(span / std::int32_t(fields.ParCount) + 1);
}

void TImplScadaGroupItem::AssignTo(rtl::TObject* destination)
{
    auto* target = dynamic_cast<TImplScadaGroupItem*>(destination);
    if (!target)
        return;
    target->ID = ID;
    target->Terminal = Terminal;
    target->ParentGroupID = ParentGroupID;
    target->SetAppGroup(AppGroup);
    target->IndexWord = IndexWord;
    target->SFVersion = SFVersion;
    target->SetParListOffset(ParListOffset);
    target->GroupDefID = GroupDefID;
    target->Label = Label;
    target->Name = Name;
    target->ServerValue = ServerValue;
    target->Kind = Kind;
    target->DefParameters = DefParameters;
    // Copied last because both setters above may recompute the number, `SetAppGroup` even while
    // the target still has its old index word and offset.
    target->InstanceNumber = InstanceNumber;
}

// ---- values ----

const TScadaParDataItem* TImplScadaGroupItem::FindSetItem(std::uint32_t parId) const
{
    const TScadaParDataItem* item = Values->FindItem(parId);
    return item && item->IsSet() ? item : nullptr;
}

TParValue3 TImplScadaGroupItem::GetParValue(std::uint32_t parId) const
{
    const TScadaParDataItem* item = FindSetItem(parId);
    return item ? item->Value : TParValue3{};
}

bool TImplScadaGroupItem::TryGetParValue(std::uint32_t parId, TParValue3& value) const
{
    const TScadaParDataItem* item = FindSetItem(parId);
    if (item)
        value = item->Value;
    return item != nullptr;
}

bool TImplScadaGroupItem::HasParValue(std::uint32_t parId) const
{
    return FindSetItem(parId) != nullptr;
}

// The default stands in for a missing, unset or invalid value. A valid one is cut to its low 32
// bits, so 4294967295 comes back as -1.
std::int32_t TImplScadaGroupItem::GetParValueAsInt(std::uint32_t parId, std::int32_t defaultValue) const
{
    const TScadaParDataItem* item = FindSetItem(parId);
    if (!item || !TParValue3::is_valid(&item->Value))
        return defaultValue;
    return static_cast<std::int32_t>(TParValue3::as_int64(&item->Value));
}

std::int32_t TImplScadaGroupItem::GetRawParValue(std::uint32_t parId, std::int32_t defaultValue) const
{
    const TScadaParDataItem* item = FindSetItem(parId);
    // Unlike `GetParValueAsInt`, this also needs a bound definition list, because the raw form
    // depends on the parameter's definition.
    if (!item || !TParValue3::is_valid(&item->Value) || !DefParameters)
        return defaultValue;
    const TDefParameter* def = DefParameters->FindByParID(parId);
    if (!def)
        return defaultValue;
    return static_cast<std::int32_t>(ValueToRaw(*def, item->Value));
}

std::int32_t TImplScadaGroupItem::FormatParValue(const TDefParameter* def, QString& text) const
{
    // Cleared before the first return, so result 0 goes with an empty text and not with the
    // caller's old one.
    text.clear();
    if (!def)
        return 0;
    const TParValue3 value = GetParValue(DefParameterFields(*def).ParID);
    if (TParValue3::is_valid(&value)) {
        const TValueDisplayFormat format = DisplayFormatForUnit(*def, ResolveUnitID(*def, 0));
        text = FormatParValueWithUnit(&value, format);
        return 2;
    }
    text = QStringLiteral("-");
    return 1;
}

QString TImplScadaGroupItem::GetParValueText(const TDefParameter* def) const
{
    QString text;
    FormatParValue(def, text);
    return text;
}

// The changed flags are cleared last, so the implementation and then the group's own hook can
// still see which values are new.
void TImplScadaGroupItem::NotifyValuesChanged()
{
    if (Implementation)
        Implementation->ValuesChanged();
    ValuesChanged();
    for (int i = 0; i < Values->Count(); ++i)
        Values->GetItem(i)->ValueChanged = false;
}

void TImplScadaGroupItem::NormalizeParValue(TScadaParDataItem* item)
{
    if (!DefParameters)
        return;
    const TDefParameter* def = DefParameters->FindByParID(static_cast<std::uint32_t>(item->ID));
    if (!def) {
        // Marks the value as having no parameter number, so a number from an earlier binding does
        // not linger.
        item->ParNumber = TScadaParDataItem::NoParNumber;
        return;
    }
    const TDefParameterFields fields = DefParameterFields(*def);
    item->ParNumber = fields.PN;
    // An unset value gets its parameter number but has no NaN code, link or relation to work out.
    if (item->Value.content_type == 0)
        return;

    const TImplScadaGroupsList* list = GetOwnerList();
    const TScadaConnection* connection = list && list->Handler ? list->Handler->Connection : nullptr;
    if (connection) {
        const TScadaVersionRecord& version = connection->GetServerInfo().VersionRecord;
        // Packs two version words so that one comparison orders them: 146.37 is still covered by
        // the limit, while 146.38 and 147.0 lie above it.
        const std::uint32_t server = (std::uint32_t(version.Word2) << 16) | version.Word3;
        const unsigned kind = (fields.Typedef >> 1) & 7;
        if (server <= LastServerWithMirroredNaN && (kind == 3 || kind == 6) && !TParValue3::is_valid(&item->Value)) {
            // Mirrors the code within its range: for kind 3, code 0 becomes 0x3FFFFF and code 1
            // becomes 0x3FFFFE. The mapping is its own inverse, so applying it twice to one stored
            // value would bring the server's code back.
            const std::uint32_t top = kind == 3 ? 0x3FFFFF : 0x0FFFFFFF;
            TParValue3::set_nan(&item->Value, top - TParValue3::nan_code(&item->Value), TParValue3::KeepStamp,
                                &item->Value);
        }
    }
    const std::uint8_t typedefClass = fields.TypedefClass();
    if (typedefClass == 0x0B || typedefClass == 0x0C)
        UpdateLink(*def, fields.ParID, item->Value);
    // Only a valid value with flag bit 0 set can select a group here; others leave the list's
    // relations as they are.
    if ((typedefClass == 0x0D || fields.IsStrategyParameter()) && TParValue3::is_valid(&item->Value) &&
        (item->Value.flags & 0x01))
        UpdateRelation(*def, fields.ParID, item->Value);
}

void TImplScadaGroupItem::UpdateLink(const TDefParameter& def, std::uint32_t parId, const TParValue3& value)
{
    TImplScadaGroupsList* list = GetOwnerList();
    if (!list)
        return;
    const TDefParameterFields fields = DefParameterFields(def);
    const unsigned c = (fields.Typedef >> 1) & 7;
    const bool flag0 = value.flags & 0x01;
    const bool referenceLike = TParValue3::is_reference(&value) || TParValue3::is_link(&value);
    std::uint32_t address = 0;
    std::uint16_t parNumber = 0;
    // Kind 4 accepts a reference or link, kind 5 only a remote one, both with flag bit 0 clear.
    // Kind 0 is a plain number with that bit set; it names a parameter number, cut to 16 bits, and
    // leaves the address 0.
    if ((c == 5 && !flag0 && referenceLike && TParValue3::is_remote_reference(&value)) ||
        (c == 4 && !flag0 && referenceLike)) {
        address = TParValue3::ref_number_and_bytes(&value);
        parNumber = TParValue3::ref_id(&value);
    } else if (c == 0 && TParValue3::is_valid(&value) && flag0) {
        parNumber = static_cast<std::uint16_t>(TParValue3::as_int64(&value));
    }
    // With neither an address nor a number there is nothing to link to, and a link set earlier is
    // not touched.
    if (address == 0 && parNumber == 0)
        return;
    list->SetLinkByValue(GroupID(), parId, parNumber, address, fields.TypedefClass() == 0x0B ? 0 : 1);
}

void TImplScadaGroupItem::UpdateRelation(const TDefParameter& def, std::uint32_t parId, const TParValue3& value)
{
    TImplScadaGroupsList* list = GetOwnerList();
    if (!list)
        return;
    const TDefParameterFields fields = DefParameterFields(def);
    const std::int64_t v = TParValue3::as_int64(&value);
    TImplScadaGroupItem* target = nullptr;
    // With any of typedef bits 1 to 3 set, the value is an index word counted from one: 0x50003
    // becomes 0x50002, which is index 2 of segment function 5. Otherwise its low 16 bits are the
    // instance of the group definition given by `EnumID`, and 0 selects none.
    if (fields.Typedef & 0x0E)
        target = list->FindGroupByIndex(static_cast<std::uint32_t>(v - 1));
    else if ((v & 0xFFFF) != 0)
        target = list->FindGroupByDefinition(fields.EnumID, static_cast<std::uint16_t>(v));
    // The target must already be in the list; if it is not found, this call records nothing.
    if (target)
        list->SetRelation(GroupID(), parId, target->GroupID());
}

// ---- definitions ----

const TDefParameter* TImplScadaGroupItem::GetDefParameter(std::uint32_t parId) const
{
    return DefParameters ? DefParameters->FindByParID(parId) : nullptr;
}

bool TImplScadaGroupItem::HasDefParameters() const
{
    return DefParameters && DefParameters->Count() > 0;
}

bool TImplScadaGroupItem::HasDefaultLabel() const
{
    return AppGroup && !AppGroupFields(*AppGroup).DefaultLabelText.isEmpty();
}

bool TImplScadaGroupItem::FindRelatedParameter(TImplScadaGroupItem*& group, const TDefParameter*& def,
                                               std::int32_t& cursor) const
{
    // Both outputs are reset first, but a false result can still leave `group` set when that group
    // has no bound definitions, so read them only after true.
    group = nullptr;
    def = nullptr;
    TImplScadaGroupsList* list = GetOwnerList();
    if (!list)
        return false;
    const TScadaRelation* relation = list->Relations.FindByTarget(GroupID(), cursor);
    if (!relation)
        return false;
    group = list->FindGroup(relation->Group);
    if (!group || !group->DefParameters)
        return false;
    def = group->DefParameters->FindByParID(relation->ParID);
    return true;
}

QString IOAddressToText(std::uint32_t word)
{
    // For example, 0x01020304 gives "1.2.772", since the low half 0x0304 is printed as one number.
    return QStringLiteral("%1.%2.%3").arg(word >> 24).arg((word >> 16) & 0xFF).arg(word & 0xFFFF);
}
