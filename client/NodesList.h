#pragma once
#include "client/DelayedResubscribe.h"
#include "client/ListItemRef.h"
#include "client/DBNotificationList.h"
#include "platform/rtl/StringList.h"

#include <QString>

// One node of a server's part of the explorer tree.
class TNodeRecord : public TDBRecord {
public:
    std::uint32_t ParentID = 0;
    std::uint16_t Kind = 0;
    QString Name;
    // The object the node stands for.
    std::uint32_t RefID = 0;
    rtl::TStringList Properties;
    // The access-control object the rights entries name; 0 when the node has none.
    std::uint32_t AclID = 0;
    // The node's tree item is open; kept by the explorer only, never sent.
    bool Expanded = false;

    // Each setter marks the node changed when the value differs.
    void SetParentID(std::uint32_t value);
    void SetKind(std::uint16_t value);
    void SetName(const QString& value);
    void SetRefID(std::uint32_t value);
    bool SetAclID(std::uint32_t value);
    // Marks the node changed when the text differs; always takes it.
    void SetPropertiesText(const QString& commaText);
};

// The replica of server table 14, the explorer nodes of the server. Every complete content lets
// the session check whether its start is finished; a content that moved a node's access-control
// object makes the session evaluate rights again.
class TNodesList : public TDBNotificationList {
public:
    static constexpr std::uint16_t NodesTableID = 14;
    static constexpr std::uint32_t ShortRecordSize = 14;
    static constexpr std::uint32_t FullRecordSize = 18;
    static constexpr std::uint32_t LegacyHeadSize = 67;
    static constexpr std::size_t LegacyNameField = 51;
    static constexpr std::uint32_t RemoteDeleteRequest = 7;

    explicit TNodesList(TScadaConnection* session);

    TNodeRecord* FindByID(std::int32_t id) const { return static_cast<TNodeRecord*>(TDBNotificationList::FindByID(id)); }
    TNodeRecord* NodeAt(int index) const { return static_cast<TNodeRecord*>(RecordAt(index)); }

    // A new node, stored when it can be (in a local list, or posted with session level 10). The
    // caller holds a reference in any case: to a node of the list, or to the only copy of a node
    // that could not be stored. Null when the node could not be built.
    TListItemRef<TNodeRecord> AddNode(std::uint32_t parentID, std::uint16_t kind, const QString& name,
                                      std::uint32_t refID);

    TDelayedResubscribe Resubscribe;

    void PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer) override;
    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    bool PostRecordLegacy(TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void LoadLegacy(TScadaConnection* connection, TScadaReply* reply) override;
    // The server's request to delete a node (word 7), or to subscribe again with its word.
    void OnResubscribe(TScadaConnection* connection, TScadaReply* reply) override;

protected:
    void OnLoaded(std::uint32_t headerA, std::uint32_t headerB) override;
};
