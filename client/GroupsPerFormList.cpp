/*
 * Loads, stores, orders and deletes the group columns of a form over two wire formats. Tree
 * messages fill rows directly, while legacy ones arrive field by field, collect in `Template` and
 * become a row at the closing field. Rows follow the form's "SortOrderGroups" property, or their
 * `SortIndex` when that gives no order. `BeforeNotify` applies this order, and `SaveSortOrder`
 * writes it back to the form.
 */
#include "client/GroupsPerFormList.h"

#include "client/CommaOrder.h"
#include "client/CommaText.h"
#include "client/FormsList.h"
#include "client/GroupTerminalLookup.h"
#include "client/LegacyFieldStream.h"
#include "client/SortIndexShift.h"

namespace {

// Record ID 4, form 4, terminal 2, group 4, sort index 2 and width 2 bytes make 18. `LoadFromKPT`
// and `WriteRecordToKPT` use the same offsets and have to change together.
constexpr std::uint32_t GroupRecordSize = 18;

// Both indexes are 16 bits wide, so the difference (at most 65535 either way) can't overflow.
std::int32_t CompareSortIndex(TGroupsPerFormList*, void* a, void* b)
{
    const auto* x = static_cast<TGroupPerFormRecord*>(static_cast<rtl::TObject*>(a));
    const auto* y = static_cast<TGroupPerFormRecord*>(static_cast<rtl::TObject*>(b));
    return std::int32_t(x->SortIndex) - std::int32_t(y->SortIndex);
}

} // namespace

void TGroupPerFormRecord::Assign(const TGroupPerFormRecord& source)
{
    FormID = source.FormID;
    TerminalID = source.TerminalID;
    ScadaGroupID = source.ScadaGroupID;
    SortIndex = source.SortIndex;
    Width = source.Width;
    // The properties are copied by way of their text form, so the two rows share no list.
    SetPropertiesLines(Properties, PropertiesText(source.Properties));
    Caption = source.Caption;
}

void TGroupPerFormRecord::SetPropertiesText(const QString& commaText)
{
    StorePropertiesText(Properties, Changed, commaText);
}

// ---- list ----

TGroupsPerFormList::TGroupsPerFormList(TScadaConnection* connection, TFormsRecord* form)
    : TFormRowsList(connection, GroupsTableID, form)
{
    // The form points back at this list; the destructor resets that pointer so that the form isn't
    // left with a dangling one.
    if (form)
        form->GroupsPerForm = this;
    AttachToConnection();
}

TGroupsPerFormList::TGroupsPerFormList(TScadaConnection* connection, bool local, std::uint32_t formID)
    : TFormRowsList(connection, GroupsTableID, local, formID)
{
    AttachToConnection();
}

TGroupsPerFormList::~TGroupsPerFormList()
{
    if (form)
        form->GroupsPerForm = nullptr;
}

TGroupPerFormRecord* TGroupsPerFormList::CreateRecord()
{
    return new TGroupPerFormRecord();
}

void TGroupsPerFormList::Subscribe()
{
    if (!Connection)
        return;
    // From protocol 141 on, the general subscription is used even for form ID 0; older servers are
    // asked per form, which needs an ID.
    if (ProtocolVersion() >= 141) {
        SendSubscription();
        return;
    }
    if (FormID != 0)
        SendLegacyFormSubscription();
}

void TGroupsPerFormList::LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB)
{
    // Content for another form is ignored, and a list with form ID 0 takes none at all.
    if (headerA != FormID || FormID == 0)
        return;
    // Rows are made through the virtual `CreateRecord`, so a derived list gets its own row type
    // from the same loader.
    LoadRecords<TGroupPerFormRecord>(
        tree, headerB, GroupRecordSize, true, [this] { return CreateRecord(); },
        [](TGroupPerFormRecord& row, TKPTNode& node, bool) {
            const std::uint8_t* p = node.Data();
            row.FormID = GetU32(p + 4);
            row.TerminalID = GetU16(p + 8);
            row.ScadaGroupID = GetU32(p + 10);
            const std::uint16_t sortIndex = GetU16(p + 14);
            const std::uint16_t width = GetU16(p + 16);
            // The comparison has to precede the assignments below. A mark already set is kept, so
            // a width going from 100 to 120 sets `Changed` and an equal caption afterwards doesn't
            // clear it.
            row.Changed = row.Changed || sortIndex != row.SortIndex || width != row.Width;
            row.SortIndex = sortIndex;
            row.Width = width;
            QString text;
            if (node.GetChildString(1, text)) {
                row.Changed = row.Changed || text != row.Caption;
                row.Caption = text;
            }
            if (node.GetChildString(2, text))
                row.SetPropertiesText(text);
        });
}

bool TGroupsPerFormList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* row = static_cast<TGroupPerFormRecord*>(record);
    row->FormID = FormID;
    std::uint8_t head[GroupRecordSize];
    PutU32(head, row->RecordID());
    PutU32(head + 4, row->FormID);
    PutU16(head + 8, static_cast<std::uint16_t>(row->TerminalID));
    PutU32(head + 10, row->ScadaGroupID);
    PutU16(head + 14, row->SortIndex);
    PutU16(head + 16, row->Width);
    TKPTNode* child = node.AddData(1, head, sizeof head);
    if (!child)
        return false;
    if (!row->Caption.isEmpty())
        child->AddString(1, row->Caption);
    if (const QString text = PropertiesText(row->Properties); !text.isEmpty())
        child->AddString(2, text);
    return true;
}

// An ID not in the list is ignored. Only a removal that came from the server marks the row as
// changed.
void TGroupsPerFormList::PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer)
{
    TGroupPerFormRecord* row = FindByID(id);
    if (!row)
        return;
    RemovePropertyNames(row->Properties, names);
    if (fromServer)
        row->Changed = true;
}

bool TGroupsPerFormList::PostRecordLegacy(TDBRecord* record)
{
    // Rows of a form without an ID stay local, which counts as success.
    if (FormID == 0)
        return true;
    auto* row = static_cast<TGroupPerFormRecord*>(record);
    row->FormID = FormID;
    const QByteArray caption = row->Caption.toUtf8();
    const QByteArray text = PropertiesText(row->Properties).toUtf8();
    // Lengths are UTF-8 byte counts, not characters. With a caption of 3 bytes and properties of
    // 5, the caption fills 41 to 43, the second marker is at 45, its length at 46, the properties
    // fill 50 to 54 and the closing bytes are at 57 and 58.
    const auto a = static_cast<std::size_t>(caption.size());
    const auto b = static_cast<std::size_t>(text.size());
    std::vector<std::uint8_t> message = NewPayload('T', 6, 51 + a + b);
    PutU16(&message[4], TableID);
    PutLegacyField(message, 10, 1, 2, 0);
    PutLegacyField(message, 14, 2, 2, row->FormID);
    PutLegacyField(message, 18, 3, 4, row->ScadaGroupID);
    PutLegacyField(message, 24, 4, 2, row->SortIndex);
    PutLegacyField(message, 28, 5, 2, row->Width);
    PutLegacyField(message, 32, 11, 2, static_cast<std::uint32_t>(row->TerminalID));
    // Field 6 with the high bit set; `LoadLegacyField` masks that bit off, so 0x86 is the caption
    // and 0x87 the properties.
    message[36] = 0x86;
    PutU32(&message[37], static_cast<std::uint32_t>(a));
    std::copy(caption.begin(), caption.end(), message.begin() + 41);
    message[42 + a] = 0x87;
    PutU32(&message[43 + a], static_cast<std::uint32_t>(b));
    std::copy(text.begin(), text.end(), message.begin() + 47 + static_cast<std::ptrdiff_t>(a));
    message[49 + a + b] = 1;
    message[50 + a + b] = 2;
    return PostLegacyRow(*row, message);
}

void TGroupsPerFormList::RecordMovedLegacy(TDBRecord* record, std::uint32_t position)
{
    ShiftSortIndexes<TGroupPerFormRecord>(*this, static_cast<TGroupPerFormRecord*>(record)->SortIndex, position);
}

// Called once per field: field 1 starts a record, the others fill `Template`, and field 0 closes
// it and falls out of the switch to the code below.
void TGroupsPerFormList::LoadLegacyField(std::int16_t, std::uint8_t field, const QByteArray& text)
{
    using namespace legacy_fields;
    switch (field & 0x7F) {
    case 0:
        break;
    case 1:
        // Clears what the previous record left, so that a field not sent keeps its default.
        // `Assign` skips `ID` and `Changed`, hence the two lines after it.
        Template.Assign(TGroupPerFormRecord());
        Template.Changed = false;
        Template.ID = static_cast<std::int32_t>(TextUInt32(text));
        return;
    case 2:
        Template.FormID = static_cast<std::uint32_t>(std::int32_t(TextInt16(text)));
        return;
    case 3:
        Template.ScadaGroupID = TextUInt32(text);
        // The terminal is looked up from the group and is -1 when none has it; a later field 11
        // replaces it. Field 10 changes the group without a new lookup.
        Template.TerminalID = TerminalOfGroup(Connection, Template.ScadaGroupID);
        return;
    case 4:
        Template.SortIndex = TextUInt16(text);
        return;
    case 5:
        Template.Width = TextUInt16(text);
        return;
    case 6:
        Template.Caption = QString::fromUtf8(TextBytes(text));
        return;
    case 7:
        SetPropertiesLines(Template.Properties, QString::fromUtf8(TextBytes(text)));
        return;
    case 10:
        Template.ScadaGroupID = TextUInt32(text);
        return;
    case 11:
        Template.TerminalID = TextInt16(text);
        return;
    default:
        return;
    }
    // End of the record.
    if (Template.FormID != FormID)
        return;
    // The timer stops only for a record of this form; those of other forms have already returned
    // above.
    StopLegacyLoadTimer();
    if (TGroupPerFormRecord* row = FindByID(Template.ID)) {
        Confirm(row);
        return;
    }
    TGroupPerFormRecord* row = CreateRecord();
    row->ID = Template.ID;
    row->Assign(Template);
    row->Changed = true;
    Append(row);
}

// ---- order ----

void TGroupsPerFormList::ApplySortOrder()
{
    // Without a form record there is no stored order, and the rows stay as they are.
    if (!form)
        return;
    const QString order = form->Properties.Values(QStringLiteral("SortOrderGroups"));
    const bool ordered = ApplyCommaOrder(*this, order, [](void* entry) {
        return std::int64_t(static_cast<TDBRecord*>(static_cast<rtl::TObject*>(entry))->ID);
    });
    // Used when the property gave no order, and only for a form that has an ID.
    if (!ordered && FormID != 0)
        Sort(TListCompareMethod(this, &CompareSortIndex));
}

bool TGroupsPerFormList::SaveSortOrder()
{
    // Having nothing to store counts as success, so that a caller such as `MoveRow` doesn't undo a
    // local move.
    if (!form || form->ID == 0)
        return true;
    if (Count() == 0)
        return true;
    return form->SendProperty(QStringLiteral("SortOrderGroups"), CommaOrderText(*this));
}

bool TGroupsPerFormList::DeleteGroup(TGroupPerFormRecord* row)
{
    if (!row)
        return false;
    bool deleted = false;
    WithinUpdate([&] {
        // The index is copied first because the row may be gone after the removal. Deleting index
        // 2 from 1, 2, 3, 4 leaves 1, 3, 4, which the loop closes up to 1, 2, 3.
        const std::uint16_t sortIndex = row->SortIndex;
        if (FormID == 0)
            RemoveRecord(row);
        else if (!TDBOldNotificationList::DeleteRecord(row))
            return;
        for (int i = 0; i < Count(); ++i)
            if (TGroupPerFormRecord* other = GetItem(i); other->SortIndex > sortIndex)
                --other->SortIndex;
        deleted = true;
    });
    return deleted;
}
