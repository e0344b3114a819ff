/*
 * Keeps the parameter rows of one form in step with the server, in a newer KPT format or, below
 * protocol 141, as single legacy fields. Subscribe asks for the rows, LoadFromKPT or
 * LoadLegacyField takes them in, and ApplySortOrder orders them before observers are notified.
 * Detached separates rows that are merely shown from rows stored for the form: arriving server
 * rows clear it, and SetDetached(false) posts the held rows. SaveSortOrder writes the order back
 * as a form property and retires the older one that LegacySort remembers.
 */
#include "client/ParsPerFormList.h"

#include "client/CommaOrder.h"
#include "client/FormsList.h"
#include "client/LegacyFieldStream.h"
#include "client/SortIndexShift.h"

namespace {

// Four 4-byte values (row ID, form, group, parameter) and a 2-byte sort index: 4 * 4 + 2 = 18.
// LoadFromKPT and WriteRecordToKPT both rely on this layout.
constexpr std::uint32_t ParRecordSize = 18;

// Equal sort indexes fall back to ParID, so the result does not depend on the previous order: (5,
// 20) comes before (5, 31), and both before (6, 1).
std::int32_t CompareSortIndexThenParID(TParsPerFormList*, void* a, void* b)
{
    const auto* x = static_cast<TParPerFormRecord*>(static_cast<rtl::TObject*>(a));
    const auto* y = static_cast<TParPerFormRecord*>(static_cast<rtl::TObject*>(b));
    if (x->SortIndex != y->SortIndex)
        return x->SortIndex < y->SortIndex ? -1 : 1;
    if (x->ParID != y->ParID)
        return x->ParID < y->ParID ? -1 : 1;
    return 0;
}

std::int64_t RowID(void* entry)
{
    return static_cast<TDBRecord*>(static_cast<rtl::TObject*>(entry))->ID;
}

std::int64_t RowParID(void* entry)
{
    return static_cast<TParPerFormRecord*>(static_cast<rtl::TObject*>(entry))->ParID;
}

} // namespace

// Mask, PN and Changed of the target are left as they are; callers that need the row announced set
// Changed themselves.
void TParPerFormRecord::Assign(const TParPerFormRecord& source)
{
    ID = source.ID;
    FormID = source.FormID;
    SetScadaGroupID(source.ScadaGroupID);
    ParID = source.ParID;
    SortIndex = source.SortIndex;
}

// ---- list ----

TParsPerFormList::TParsPerFormList(TScadaConnection* connection, TFormsRecord* form)
    : TFormRowsList(connection, ParsTableID, form), Detached(true)
{
    // The form points back to this list without owning it; the destructor clears the pointer so
    // that the form is not left with a dangling one.
    if (form)
        form->ParsPerForm = this;
    AttachToConnection();
}

TParsPerFormList::TParsPerFormList(TScadaConnection* connection, bool local, std::uint32_t formID)
    : TFormRowsList(connection, ParsTableID, local, formID)
{
    AttachToConnection();
}

TParsPerFormList::~TParsPerFormList()
{
    if (form)
        form->ParsPerForm = nullptr;
}

TParPerFormRecord* TParsPerFormList::CreateRecord()
{
    return new TParPerFormRecord();
}

// Returns the first match, so it cannot tell apart several rows that still have ID 0.
int TParsPerFormList::IndexOfID(std::int32_t id) const
{
    for (int i = 0; i < Count(); ++i)
        if (RecordAt(i)->ID == id)
            return i;
    return -1;
}

// ---- subscription and content ----

void TParsPerFormList::Subscribe()
{
    if (!Connection)
        return;
    if (ProtocolVersion() >= 141) {
        SendSubscription();
        return;
    }
    // Older servers send the rows field by field. The timer started here is stopped by the first
    // complete record of this form or by StopLegacyLoad.
    SendLegacyFormSubscription();
    if (FormID != 0)
        StartLegacyLoadTimer();
}

void TParsPerFormList::OnResubscribe(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength != 16 || GetU16(reply->Payload.get() + 6) != TableID)
        return;
    // A row ID other than 0 concerns that one row, which is dropped if it is held; 0 renews the
    // subscription of the whole list.
    if (const auto rowID = static_cast<std::int32_t>(GetU32(reply->Payload.get() + 8)); rowID != 0) {
        WithinUpdate([&] {
            if (TParPerFormRecord* row = FindByID(rowID))
                DeleteRow(row);
        });
        return;
    }
    SendSubscription();
}

void TParsPerFormList::LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB)
{
    // Content for another form, or for a list without a form, is ignored.
    if (headerA != FormID || FormID == 0)
        return;
    // Cleared directly and not through SetDetached, which would post the rows back to the server.
    if (tree.HasChild(1))
        Detached = false;
    LoadRecords<TParPerFormRecord>(
        tree, headerB, ParRecordSize, true, [this] { return CreateRecord(); },
        [](TParPerFormRecord& row, TKPTNode& node, bool) {
            const std::uint8_t* p = node.Data();
            const auto formID = static_cast<std::uint16_t>(GetU32(p + 4));
            // Group 0 is mapped before the comparison below. The row holds 10 in that case, so
            // comparing with a raw 0 would mark it changed on every load.
            const std::uint32_t group = GetU32(p + 8) == 0 ? 10 : GetU32(p + 8);
            const std::uint32_t parID = GetU32(p + 12);
            const std::uint16_t sortIndex = GetU16(p + 16);
            // A row the server changed is told to the observers.
            row.Changed = row.Changed || formID != row.FormID || group != row.ScadaGroupID || parID != row.ParID ||
                          sortIndex != row.SortIndex;
            row.FormID = formID;
            row.SetScadaGroupID(group);
            row.ParID = parID;
            row.SortIndex = sortIndex;
        });
    if (headerB == 0)
        RowsLoaded = true;
}

bool TParsPerFormList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* row = static_cast<TParPerFormRecord*>(record);
    // The list decides the form: whatever FormID the row carried is overwritten before it is
    // written.
    row->FormID = static_cast<std::uint16_t>(FormID);
    std::uint8_t bytes[ParRecordSize];
    PutU32(bytes, row->RecordID());
    PutU32(bytes + 4, row->FormID);
    PutU32(bytes + 8, row->ScadaGroupID);
    PutU32(bytes + 12, row->ParID);
    PutU16(bytes + 16, row->SortIndex);
    return node.AddData(1, bytes, sizeof bytes) != nullptr;
}

bool TParsPerFormList::PostRecordLegacy(TDBRecord* record)
{
    auto* row = static_cast<TParPerFormRecord*>(record);
    row->FormID = static_cast<std::uint16_t>(FormID);
    // A field takes two bytes more than its value, hence the steps: the 4-byte field at 10 is
    // followed by one at 16, the 2-byte field there by one at 20. ParID goes out twice, as 2 bytes
    // in field 4 and in full in field 7.
    std::vector<std::uint8_t> message = NewPayload('T', 6, 47);
    PutU16(&message[4], TableID);
    PutLegacyField(message, 10, 1, 4, row->RecordID());
    PutLegacyField(message, 16, 2, 2, row->FormID);
    PutLegacyField(message, 20, 3, 4, row->ScadaGroupID);
    PutLegacyField(message, 26, 4, 2, row->ParID);
    PutLegacyField(message, 30, 5, 2, 1);
    PutLegacyField(message, 34, 6, 2, row->SortIndex);
    PutLegacyField(message, 38, 7, 4, row->ParID);
    message[44] = 0; // end of the record
    message[45] = 1;
    message[46] = 2;
    return PostLegacyRow(*row, message);
}

// Collects one record in Template, field by field, until field 0 completes it. Nothing clears
// Template between records, so a field that is not sent keeps its previous value.
void TParsPerFormList::LoadLegacyField(std::int16_t, std::uint8_t field, const QByteArray& text)
{
    using namespace legacy_fields;
    switch (field & 0x7F) {
    case 0:
        break;
    case 1:
        Template.ID = TextInt16(text);
        return;
    case 2:
        Template.FormID = TextUInt16(text);
        return;
    case 3:
        Template.SetScadaGroupID(TextUInt32(text));
        return;
    case 4:
        // Sign extension turns a 16-bit -25536 into 4294941760. Field 7 carries the full 32 bits
        // and replaces this value when it follows.
        Template.ParID = static_cast<std::uint32_t>(std::int32_t(TextInt16(text)));
        return;
    case 6:
        Template.SortIndex = TextUInt16(text);
        return;
    case 7:
        Template.ParID = TextUInt32(text);
        return;
    default:
        return;
    }
    // End of the record.
    if (Template.FormID != FormID)
        return;
    StopLegacyLoadTimer();
    TParPerFormRecord* row = FindByID(Template.ID);
    if (row) {
        Confirm(row);
        row->Assign(Template);
        row->Changed = true;
        ItemChanged();
        return;
    }
    Detached = false;
    row = CreateRecord();
    row->Assign(Template);
    row->Changed = true;
    Append(row);
}

void TParsPerFormList::RecordMovedLegacy(TDBRecord* record, std::uint32_t position)
{
    ShiftSortIndexes<TParPerFormRecord>(*this, static_cast<TParPerFormRecord*>(record)->SortIndex, position);
}

// ---- rows ----

bool TParsPerFormList::DeleteRow(TParPerFormRecord* row)
{
    if (!row)
        return false;
    bool deleted = false;
    WithinUpdate([&] {
        // Without a form the row is only removed locally; otherwise the base class deletes it and
        // its answer is returned.
        if (FormID == 0) {
            RemoveRecord(row);
            deleted = true;
        } else {
            deleted = TDBOldNotificationList::DeleteRecord(row);
        }
    });
    return deleted;
}

bool TParsPerFormList::Detach()
{
    WithinUpdate([&] {
        Detached = true;
        // Runs backwards because Delete moves the later rows down. The entry leaves RefreshList
        // first, so that list keeps no pointer to a dropped row.
        for (int i = Count() - 1; i >= 0; --i) {
            void* entry = Get(i);
            RefreshList.Remove(entry);
            Delete(i);
        }
    });
    return Count() == 0;
}

void TParsPerFormList::StopLegacyLoad()
{
    // Clearing the flag first makes sure that EndOwnRefresh runs once per wait, even if this
    // method is called again.
    if (AwaitingContent) {
        AwaitingContent = false;
        EndOwnRefresh();
    }
    StopLegacyLoadTimer();
}

void TParsPerFormList::SetDetached(bool flag)
{
    if (flag == Detached)
        return;
    Detached = flag;
    // Only the change from detached to attached, on a list with a form, stores the rows.
    if (Detached || FormID == 0)
        return;
    WithinUpdate([&] {
        for (int i = 0; i < Count(); ++i) {
            if (!CanWrite())
                continue;
            TParPerFormRecord* row = GetItem(i);
            // The row is posted without the ID it had while detached.
            row->ID = 0;
            PostRecord(row);
        }
    });
}

// ---- order ----

void TParsPerFormList::ApplySortOrder()
{
    // Three sources are tried in turn: the order by row ID, the older order by ParID, then the
    // rows' own SortIndex. LegacySort is reset first so that it describes this run alone.
    LegacySort = false;
    if (!form)
        return;
    if (ApplyCommaOrder(*this, form->Properties.Values(QStringLiteral("SortOrderParOnID")), &RowID))
        return;
    const QString legacy = form->Properties.Values(QStringLiteral("SortOrderPars"));
    // A legacy text starting with "0,0" is passed over. The callback notes that the old property
    // was used, which later makes SaveSortOrder remove it.
    if (!legacy.startsWith(QStringLiteral("0,0")) &&
        ApplyCommaOrder(*this, legacy, &RowParID, [this] { LegacySort = true; }))
        return;
    if (FormID != 0)
        Sort(TListCompareMethod(this, &CompareSortIndexThenParID));
}

bool TParsPerFormList::SaveSortOrder()
{
    // A form without an ID has no record to hold the property, so there is nothing to save and
    // that counts as success.
    if (!form || form->ID == 0)
        return true;
    // The new property goes out before the old one is removed, so a failed send leaves the old
    // order in place.
    if (!form->SendProperty(QStringLiteral("SortOrderParOnID"), CommaOrderText(*this)))
        return false;
    if (!LegacySort)
        return true;
    auto* forms = dynamic_cast<TDBNotificationList*>(static_cast<TNotificationList*>(form->Owner));
    const bool removed = forms && forms->RemoveRecordProperty(form->ID, QStringLiteral("SortOrderPars"));
    // Cleared even when the removal failed; the next ApplySortOrder sets it again if the old
    // property is still in use.
    LegacySort = false;
    return removed;
}
