#include "client/SitesList.h"

#include "client/ServerVersion.h"

// ---- site record ----

void TSiteRecord::Assign(const TSiteRecord& source)
{
    ID = source.ID;
    ObjectID = source.ObjectID;
    Name = source.Name;
    Properties = source.Properties;
}

void TSiteRecord::SetObjectID(std::uint32_t value)
{
    if (value == ObjectID)
        return;
    ObjectID = value;
    Changed = true;
}

void TSiteRecord::SetName(const QString& value)
{
    if (value == Name)
        return;
    Name = value;
    Changed = true;
}

void TSiteRecord::SetPropertiesText(const QString& commaText)
{
    if (commaText == Properties.CommaText())
        return;
    Properties.SetCommaText(commaText);
    Changed = true;
}

// ---- sites list ----

TSitesList::TSitesList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = SitesTableID;
    auto* site = new TSiteRecord();
    site->ID = DefaultSiteID;
    Append(site);
    AttachToConnection();
}

void TSitesList::Subscribe()
{
    if (FullVersion() < MakeServerVersion(147, 1)) {
        Valid = true;
        Loaded = true;
        return;
    }
    SendSubscription();
}

bool TSitesList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    const auto* site = static_cast<const TSiteRecord*>(record);
    std::uint8_t bytes[RecordSize];
    PutU32(bytes, site->RecordID());
    PutU32(bytes + 4, site->ObjectID);
    TKPTNode* data = node.AddData(1, bytes, RecordSize);
    if (!data)
        return false;
    data->AddString(1, site->Name);
    const QString properties = site->Properties.CommaText();
    if (!properties.isEmpty())
        data->AddString(2, properties);
    return true;
}

void TSitesList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    LoadRecords<TSiteRecord>(tree, headerB, RecordSize, false, [] { return new TSiteRecord(); },
                             [](TSiteRecord& site, TKPTNode& node, bool) {
                                 site.SetObjectID(GetU32(node.Data() + 4));
                                 QString text;
                                 if (node.GetChildString(1, text))
                                     site.SetName(text);
                                 if (node.GetChildString(2, text))
                                     site.SetPropertiesText(text);
                             });
}

void TSitesList::OnResubscribe(TScadaConnection*, TScadaReply* reply)
{
    RemoteDeleteOrResubscribe(reply, [this](TDBRecord* site) {
        if (Connection)
            DeleteRecord(site);
        else
            RemoveRecord(site);
    });
}
