#pragma once
#include "client/ClientCore.h"
#include "client/GroupImplRegistry.h"
#include "client/ParMetaDataList.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskSessionServices.h"
#include "tests/client/ParameterFixtures.h"
#include "tests/client/TableFixtures.h"

#include <functional>
#include <map>

// A session with a parameter client and a meta-data table, whose write rights a test decides.
class TGroupSession : public TFakeSession, public IVuskSessionServices {
public:
    ~TGroupSession() override
    {
        StopWorker(); // the worker calls virtuals of this class: it ends before this part does
        MetaData.reset();
        Parameters.reset();
    }

    std::unique_ptr<TScadaClientParameters> Parameters;
    std::unique_ptr<TParMetaDataList> MetaData;
    std::function<bool(TImplScadaGroupItem*, const TDefParameter*)> Writable = [](TImplScadaGroupItem*,
                                                                                  const TDefParameter*) {
        return true;
    };
    std::uint32_t ConnectionID = 77;

    IScadaClientParameters* GetParameterClient() override { return Parameters.get(); }
    TVuskClientTables* GetClientTables() override { return nullptr; }
    void NotifyAccessChanged() override {}
    void UpdateUnreadCounters(std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t) override {}
    std::uint32_t GetConnectionID() override { return ConnectionID; }
    TParMetaDataList* GetParMetaData() override { return MetaData.get(); }
    bool CanWritePar(TImplScadaGroupItem* group, const TDefParameter* def, bool asked) override
    {
        return group && def && asked && Writable(group, def);
    }
};

// The application core's stand-in: records the events and popups it is given and knows the texts
// the groups show. Installed for its lifetime.
class FakeCore : public IClientCore {
public:
    struct Event {
        std::uint32_t Source;
        std::uint8_t Channel;
        std::uint8_t Code;
        std::intptr_t Argument;
        bool operator==(const Event&) const = default;
    };
    struct Popup {
        QString Text;
        int Kind;
        bool operator==(const Popup&) const = default;
    };

    FakeCore() { SetClientCore(this); }
    ~FakeCore() override { SetClientCore(nullptr); }

    void SubscribeEvent(std::uint8_t channel, TEventCallback callback, void* data) override
    {
        Subscribers.push_back({channel, callback, data});
    }
    void UnsubscribeEvents(void* data) override
    {
        std::erase_if(Subscribers, [data](const Subscriber& s) { return s.Data == data; });
    }
    void NotifyEvent(std::uint32_t source, std::uint8_t channel, std::uint8_t code, std::intptr_t argument) override
    {
        Events.push_back({source, channel, code, argument});
        for (const Subscriber& s : std::vector<Subscriber>(Subscribers))
            if (s.Channel == channel)
                s.Callback(s.Data, source, channel, code, argument);
    }
    QString GetText(std::int32_t textId) const override
    {
        const auto it = Texts.find(textId);
        return it == Texts.end() ? QString() : it->second;
    }
    void ShowPopupMessage(const QString& text, int kind, const QString&) override { Popups.push_back({text, kind}); }

    std::vector<Event> Events;
    std::vector<Popup> Popups;
    std::map<std::int32_t, QString> Texts = {{990, QStringLiteral("Job failed!")},
                                             {2422, QStringLiteral("Update of the parameter is not allowed")},
                                             {3670, QStringLiteral("Definities bijgewerkt!")},
                                             {3671, QStringLiteral("%1 bijgewerkt.")},
                                             {3672, QStringLiteral("%1 toegevoegd.")},
                                             {3673, QStringLiteral("%1 verwijderd.")}};

private:
    struct Subscriber {
        std::uint8_t Channel;
        TEventCallback Callback;
        void* Data;
    };
    std::vector<Subscriber> Subscribers;
};

// A group-session fixture on the fake server: the session's parameter client, a meta-data table
// on servers that keep meta-data, the core's stand-in and an empty implementation registry.
class GroupSessionFixture : public TableFixture {
protected:
    FakeParameterDefinitions db;
    FakeCore core;

    TGroupSession& Session() { return static_cast<TGroupSession&>(*session); }
    TScadaClientParameters& Parameters() { return *Session().Parameters; }

    // A session of a server that keeps meta-data, with a user of level 50.
    void OpenSession(std::uint16_t protocol = 146)
    {
        ClearGroupImplRegistry();
        session = MakeSession<TGroupSession>(server, protocol);
        session->ServerInfo.ServerVersion = MakeServerVersion(147, 1);
        session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 0);
        session->RequestTimeoutMs = 500;
        session->AnswerWaitMs = 500;
        ASSERT_TRUE(Connect(*session));
        user.Level = user.MaxLevel = 50;
        session->Session = &user;
        session->Online = true;
        previousHandler = sys::SetErrorMessageHandler([this](const QString& text) { errors << text; });
        Session().Parameters = std::make_unique<TScadaClientParameters>(session.get());
        Session().MetaData = std::make_unique<TParMetaDataList>(session.get());
    }
    void TearDown() override
    {
        if (session) {
            Session().MetaData.reset();
            Session().Parameters.reset();
        }
        ClearGroupImplRegistry();
        TableFixture::TearDown();
    }
};
