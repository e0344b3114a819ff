/*
 * Mirrors the server's forms, each with its type, viewer and properties. Forms arrive either as
 * whole records in LoadFromKPT or field by field in LoadLegacyField, where field 1 selects the
 * form that the later fields fill through `current`. Property changes come separately, by form ID,
 * and edit the stored lines in place. Protocol 141 divides the two ways of subscribing.
 */
#include "client/FormsList.h"

#include "client/CommaText.h"
#include "client/GroupsPerFormList.h"
#include "client/ParsPerFormList.h"
#include "client/LegacyFieldStream.h"
#include "platform/rtl/AnsiString.h"

// ---- form record ----

TFormsRecord::~TFormsRecord()
{
    delete GroupsPerForm;
    delete ParsPerForm;
}

std::int32_t TFormsRecord::ViewerIDOf(std::uint16_t type)
{
    switch (type) {
    case 0:
        return 202;
    case 1:
        return 201;
    case 4:
        return 204;
    case 6:
        return 103;
    default:
        return 0;
    }
}

void TFormsRecord::SetFormType(std::uint16_t type)
{
    if (type != FormType)
        Changed = true;
    FormType = type;
    // Set even when the type is unchanged: a fresh record already has type 0 but viewer 0, and
    // this gives it viewer 202.
    ViewerID = ViewerIDOf(type);
}

void TFormsRecord::SetPropertiesText(const QString& commaText)
{
    StorePropertiesText(Properties, Changed, commaText);
}

bool TFormsRecord::SendProperty(const QString& name, const QString& value)
{
    // Without an owner, or with an owner that is not a database list, the cast gives null and the
    // call returns false with nothing sent.
    auto* list = dynamic_cast<TDBNotificationList*>(static_cast<TNotificationList*>(Owner));
    return list && list->SetRecordProperty(ID, name, value);
}

bool TFormsRecord::StoreProperty(const QString& name)
{
    return SendProperty(name, Properties.Values(name));
}

// ---- forms list ----

TFormsList::TFormsList(TScadaConnection* connection) : TDBOldNotificationList(connection)
{
    TableID = FormsTableID;
    AttachToConnection();
}

TFormsList::~TFormsList()
{
    // `current` can still hold the last form of a legacy stream, and its counted reference has to
    // be given back.
    AssignListItem(current, static_cast<TFormsRecord*>(nullptr));
}

void TFormsList::Subscribe()
{
    if (!Connection)
        return;
    if (ProtocolVersion() >= 141) {
        SendSubscription();
        return;
    }
    std::vector<std::uint8_t> message = NewPayload('T', 4, 4);
    PutU16(&message[2], TableID);
    SendLegacySubscription(message.data(), 4);
}

void TFormsList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    // Servers of protocol 145 may answer with an empty table while they are still loading it:
    // keep the forms and ask again a little later.
    if (ProtocolVersion() == 145 && Count() > 0 && !tree.HasChild(1)) {
        Resubscribe.Schedule([this] {
            // Asked again when the delay ends, because the need to subscribe may have passed by
            // then.
            if (ShouldSubscribe())
                Subscribe();
        });
        return;
    }
    // A record is six bytes, the ID and then the type at 4, with the properties as child string 1.
    // Without that string the form keeps its properties and caption.
    LoadRecords<TFormsRecord>(
        tree, headerB, 6, true, [] { return new TFormsRecord(); },
        [](TFormsRecord& form, TKPTNode& node, bool) {
            form.SetFormType(GetU16(node.Data() + 4));
            QString text;
            if (node.GetChildString(1, text)) {
                form.SetPropertiesText(text);
                form.Caption = form.Properties.Values(QStringLiteral("Caption"));
            }
        });
}

bool TFormsList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* form = static_cast<TFormsRecord*>(record);
    std::uint8_t head[6];
    PutU32(head, form->RecordID());
    PutU16(head + 4, form->FormType);
    TKPTNode* child = node.AddData(1, head, sizeof head);
    if (!child)
        return false;
    const QString text = PropertiesText(form->Properties);
    // A form without properties is sent without the child string.
    if (!text.isEmpty())
        child->AddString(1, text);
    return true;
}

void TFormsList::PropertiesChanged(std::int32_t id, const QStringList& lines, bool fromServer)
{
    TFormsRecord* form = FindByID(id);
    if (!form)
        return;
    ApplyPropertyLines(form->Properties, lines);
    // A change made on this side updates the lines and stops here; a change from the server also
    // marks the form and the per-form lists bound to it.
    if (!fromServer)
        return;
    form->Changed = true;
    if (form->ParsPerForm)
        form->ParsPerForm->SetChanged(true);
    if (form->GroupsPerForm)
        form->GroupsPerForm->SetChanged(true);
}

void TFormsList::PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer)
{
    TFormsRecord* form = FindByID(id);
    if (!form)
        return;
    RemovePropertyNames(form->Properties, names);
    if (fromServer)
        form->Changed = true;
}

bool TFormsList::RemovePropertiesLegacy(std::int32_t id, const QStringList& names)
{
    TFormsRecord* form = FindByID(id);
    if (!form)
        return false;
    // The removal is sent by posting the whole form again, so the lines must be gone before
    // PostRecord. The saved text brings them back when the post fails.
    const QString kept = PropertiesText(form->Properties);
    RemovePropertyNames(form->Properties, names);
    if (PostRecord(form))
        return true;
    SetPropertiesLines(form->Properties, kept);
    return false;
}

bool TFormsList::PostRecordLegacy(TDBRecord* record)
{
    auto* form = static_cast<TFormsRecord*>(record);
    // Viewers 100, 103 and 101 decide the type that is sent; any other, such as the 202 set by
    // ViewerIDOf, leaves FormType as it is.
    if (form->ViewerID == 100)
        form->FormType = 1;
    else if (form->ViewerID == 103)
        form->FormType = 6;
    else if (form->ViewerID == 101)
        form->FormType = 0;
    const QByteArray text = PropertiesText(form->Properties).toUtf8();
    // Counted in UTF-8 bytes, not characters, since the message size and the offsets after the
    // text depend on it.
    const auto n = static_cast<std::size_t>(text.size());
    std::vector<std::uint8_t> message = NewPayload('T', 6, 33 + n);
    PutU16(&message[4], TableID);
    message[10] = 1;
    message[11] = 2;
    PutU16(&message[12], static_cast<std::uint16_t>(form->ID));
    message[14] = 3;
    message[15] = 2;
    PutU16(&message[16], form->FormType);
    message[18] = 4;
    message[19] = 4;
    // Field 5 with the high bit set, which LoadLegacyField masks off. The length that follows is
    // one more than the text: "A=1" goes out with length 4.
    message[24] = 0x85;
    PutU32(&message[25], static_cast<std::uint32_t>(n + 1));
    std::copy(text.begin(), text.end(), message.begin() + 29);
    message[31 + n] = 1;
    message[32 + n] = 2;
    std::int32_t newID = form->ID;
    if (!SendLegacyRecord(message.data(), static_cast<std::uint32_t>(message.size()), newID))
        return false;
    form->ID = newID;
    return true;
}

void TFormsList::LoadLegacyField(std::int16_t, std::uint8_t field, const QByteArray& text)
{
    switch (field & 0x7F) {
    case 0:
        // Field 0 announces the form filled so far. `current` stays set until the next field 1,
        // and with no form selected nothing happens.
        if (current) {
            current->Changed = true;
            ItemChanged();
        }
        break;
    case 1: {
        // The former form is let go before the new number is looked up, so later fields cannot
        // land in it.
        AssignListItem(current, static_cast<TFormsRecord*>(nullptr));
        const std::int32_t id = legacy_fields::TextInt16(text);
        TFormsRecord* form = FindByID(id);
        if (form) {
            Confirm(form);
        } else {
            form = new TFormsRecord();
            form->ID = id;
            Append(form);
        }
        // A new form is already in the list at this point, so the counted reference is taken on a
        // listed record.
        AssignListItem(current, form);
        break;
    }
    case 3:
        if (current)
            current->SetFormType(legacy_fields::TextUInt16(text));
        break;
    case 5:
        if (current)
            current->SetPropertiesText(rtl::AnsiToString(legacy_fields::TextBytes(text)));
        break;
    default:
        break;
    }
}
