#include "client/AclsList.h"
#include "client/AlarmsList.h"
#include "client/ChatMessagesList.h"
#include "client/ConnectionsList.h"
#include "client/ExpDefsList.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/GroupsPerFormList.h"
#include "client/HolidaysList.h"
#include "client/NamedRefsList.h"
#include "client/NodesList.h"
#include "client/ObjectsPerFormList.h"
#include "client/ParChangesList.h"
#include "client/ParDefAppGroupsList.h"
#include "client/ParDefinitionList.h"
#include "client/ParMetaDataList.h"
#include "client/ParsPerFormList.h"
#include "client/SitesList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "platform/sys/ErrorMessage.h"
#include "tests/fuzz/FuzzReply.h"

#include <cstdlib>
#include <functional>
#include <vector>

// The replicas of the server's tables as they read table content ('t'20 with a tree) and, after
// it, a property change ('t'41 or 't'44) of their first record. The first input byte picks the
// table, the second whether a property change follows; the rest is the tree, and the text of the
// change. Whatever the input, nothing crashes or leaks, every record's ID finds a record of that
// ID and content a table refuses is reported with a message that says something.
namespace {

constexpr std::uint32_t FormID = 7;

struct Tables {
    TScadaConnection Connection;
    TUserGroupsList ChatGroups{&Connection};

    // Content a table cannot take is reported to the user: the report must say something.
    Tables()
    {
        Connection.ServerInfo.ProtocolVersion = 146;
        sys::SetErrorMessageHandler([](const QString& text) {
            if (text.trimmed().isEmpty())
                std::abort();
        });
    }
};

Tables& State()
{
    static Tables* tables = new Tables; // lives for the whole run, never torn down
    return *tables;
}

using Maker = std::function<std::unique_ptr<TDBNotificationList>(TScadaConnection*)>;

template <typename List>
Maker Make()
{
    return [](TScadaConnection* c) { return std::make_unique<List>(c); };
}

const std::vector<Maker>& Makers()
{
    static const std::vector<Maker> makers = {
        Make<TAclsList>(),
        [](TScadaConnection* c) { return std::make_unique<TAlarmsList>(c, true); },
        [](TScadaConnection* c) { return std::make_unique<TChatMessagesList>(c, &State().ChatGroups); },
        Make<TConnectionsList>(),
        [](TScadaConnection* c) { return std::make_unique<TExpDefsList>(c, FormID); },
        Make<TFormsList>(),
        [](TScadaConnection* c) { return std::make_unique<TGraphsPerFormList>(c, FormID); },
        [](TScadaConnection* c) { return std::make_unique<TGroupsPerFormList>(c, false, FormID); },
        Make<THolidaysList>(),
        Make<TNamedRefsList>(),
        Make<TNodesList>(),
        [](TScadaConnection* c) { return std::make_unique<TObjectsPerFormList>(c, FormID); },
        Make<TParChangesList>(),
        Make<TParDefAppGroupsList>(),
        Make<TParDefinitionList>(),
        Make<TParMetaDataList>(),
        [](TScadaConnection* c) { return std::make_unique<TParsPerFormList>(c, false, FormID); },
        Make<TSitesList>(),
        Make<TUserGroupsList>(),
        Make<TUsersList>(),
    };
    return makers;
}

void CheckFindable(const TDBNotificationList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TDBRecord* found = list.FindByID(list.RecordAt(i)->ID);
        if (found == nullptr || found->ID != list.RecordAt(i)->ID)
            std::abort();
    }
}

} // namespace

int FuzzServerTables(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    TScadaConnection& connection = State().Connection;
    const std::unique_ptr<TDBNotificationList> list = Makers()[data[0] % Makers().size()](&connection);
    const bool propertyChange = data[1] & 1;
    const std::uint8_t* rest = data + 2;
    const std::size_t restSize = size - 2;

    QByteArray content = FuzzPayload('t', 20, 16);
    PutFuzzU32(content, 2, list->OwnerWord);
    PutFuzzU16(content, 6, list->TableID);
    list->OnTableContent(&connection, FuzzReply(content, rest, restSize).get());
    CheckFindable(*list);

    if (propertyChange && list->Count() > 0) {
        QByteArray change = FuzzPayload('t', (data[1] & 2) ? 44 : 41, 15);
        PutFuzzU16(change, 6, list->TableID);
        PutFuzzU32(change, 8, static_cast<std::uint32_t>(list->RecordAt(0)->ID));
        PutFuzzU16(change, 13, static_cast<std::uint16_t>(restSize));
        change.append(reinterpret_cast<const char*>(rest), static_cast<qsizetype>(restSize));
        list->OnPropertyChange(&connection, FuzzReply(change, nullptr, 0, false).get());
        CheckFindable(*list);
    }
    return 0;
}
