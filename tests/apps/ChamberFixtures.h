#pragma once
// A session on the demo installation whose climate chambers attach to the climate-chamber
// application, with a raster under `root` to show their tiles as the dashboard does (a fixture
// that hosts a view of its own in `root` goes without).
#include "OperatorHost.h"

#include "app/core/ViewRegistry.h"
#include "apps/chambers/BaseComponentList.h"
#include "apps/chambers/FytoCellViewSeam.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "client/ZuzudEdirDidevoru.h"
#include "gfx/SharedFonts.h"
#include "localdb/SysDB.h"
#include "tests/fakeserver/plant/DemoInstallation.h"

#include <QFile>

class ChamberSessionFixture : public ServerFixture {
protected:
    explicit ChamberSessionFixture(bool withRaster = true) : withRaster(withRaster) {}

    void SetUp() override
    {
        ServerFixture::SetUp();
        CreateSharedFonts();
        host.reset();
        host = std::make_unique<TOperatorHost>();
        const QString copy = folder.filePath("sysDB.sqlite");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUR_SYSDB_FILE), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        sysDB = std::make_unique<TSysDB>(true, copy);
        sysDB->SetLanguage(2);
        RegisterDidevoruImpl();
        FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
        RegisterClimateChamberApp();
        plant.PushIntervalMs = 100;
        if (withRaster) {
            root.SetBounds(rtl::TRect{0, 0, 1000, 800});
            raster = new TBrakvelRaster(&root);
        }
        session = std::make_unique<TVuskClient>();
        session->Port = server.Port();
        session->Hosts << QStringLiteral("127.0.0.1");
        session->ServerInfo.ProtocolVersion = fake::DemoInstallation::DefaultProtocol;
        session->ServerInfo.LoginRequired = true;
        session->ShutdownWaitMs = 1000;
        session->SetServerID(7);
        session->SetOnline(true);
        ASSERT_TRUE(PumpUntil([&] {
            return session->LoginState.load() == TScadaConnection::StateOnline &&
                   session->ParametersClient->ValuesReceived && session->Terminals->Valid && session->IsReady() &&
                   Chambers().size() == 3 && AllValuesIn() && SessionHolds();
        }, 8000)) << session->LoginState.load() << " ready " << session->IsReady() << " chambers " << Chambers().size()
                  << " values " << AllValuesIn() << " holds " << SessionHolds() << Dump().toStdString();
        app = TScadaAppDidevoru::Instance();
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override
    {
        InstallCellViewFactory({});
        if (session)
            session->SetOnline(false);
        session.reset();
        FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
        SetClimateChamberHooks({});
        sysDB.reset();
        FreeSharedFonts();
        ServerFixture::TearDown();
    }

    // What else the session must hold before a test starts.
    virtual bool SessionHolds() const { return true; }
    // What the dashboard does when the server comes online.
    void GoOnline()
    {
        app->ServerStateChanged(raster, session.get(), true, true);
        raster->SetApp(app);
        raster->Arrange();
        app->RefreshSession(session.get());
    }
    std::vector<TFytoZuzudEdir*> Chambers() const
    {
        std::vector<TFytoZuzudEdir*> tiles;
        if (TScadaAppDidevoru* live = TScadaAppDidevoru::Instance())
            for (int i = 0; i < live->Components->Count(); ++i)
                if (auto* tile = dynamic_cast<TFytoZuzudEdir*>(live->Components->GetItem(i)->Control))
                    tiles.push_back(tile);
        return tiles;
    }
    TFytoZuzudEdir* Chamber(int number) const
    {
        for (TFytoZuzudEdir* tile : Chambers())
            if (tile->ChamberNumber == number)
                return tile;
        return nullptr;
    }
    // Every chamber group has its number, so the tiles can build.
    bool AllValuesIn() const
    {
        for (std::uint32_t terminal : {1u, 2u}) {
            TScadaGroupItem* group = session->ParametersClient->FindGroupByDefinition(terminal, 462, 1);
            if (!group || group->GetParValue(51).content_type == 0)
                return false;
        }
        return true;
    }
    // Where the groups of the first terminal stand, when they are not what the test waits for.
    QString Dump() const
    {
        QString text;
        TImplScadaGroupsList* list = session->ParametersClient->TServerHandlerParameters::GetTerminalGroups(1);
        for (int i = 0; list && i < list->Count(); ++i) {
            TImplScadaGroupItem* g = list->GetGroup(i);
            text += QStringLiteral(" [%1 def %2 inst %3 defs %4 app %5 v51 %6 v1 %7]")
                        .arg(g->GroupID()).arg(g->GroupDefID).arg(g->InstanceNumber).arg(g->DefParameters != nullptr)
                        .arg(g->AppGroup != nullptr).arg(g->GetParValue(51).content_type).arg(g->GetParValue(1).content_type);
        }
        return text;
    }
    TBaseDeviceData* Terminal(std::uint32_t number) const { return session->Terminals->FindByID(number)->GetData(); }

    fake::FakeServer server;
    fake::DemoInstallation plant{server};
    std::unique_ptr<TSysDB> sysDB;
    std::unique_ptr<TVuskClient> session;
    BrakvelControls::TBrakvelControl root;
    TBrakvelRaster* raster = nullptr;
    TScadaAppDidevoru* app = nullptr;

private:
    bool withRaster;
};
