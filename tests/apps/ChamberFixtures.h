#pragma once
// A session on the demo installation whose climate chambers attach to the climate-chamber
// application, with a raster under `root` to show their tiles as the dashboard does (a fixture
// that hosts a view of its own in `root` goes without).
#include "OperatorSessionFixtures.h"

#include "app/core/ViewRegistry.h"
#include "apps/base/BaseComponentList.h"
#include "apps/chambers/FytoCellViewSeam.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ZuzudEdirDidevoru.h"

class ChamberSessionFixture : public DemoOperatorFixture {
protected:
    explicit ChamberSessionFixture(bool withRaster = true) : withRaster(withRaster) {}

    void SetUp() override
    {
        DemoOperatorFixture::SetUp();
        OpenSampleSysDB();
        if (HasFatalFailure())
            return;
        RegisterDidevoruImpl();
        FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
        RegisterClimateChamberApp();
        plant.PushIntervalMs = 100;
        if (withRaster) {
            root.SetBounds(rtl::TRect{0, 0, 1000, 800});
            raster = new TBrakvelRaster(&root);
        }
        StartSession();
        ASSERT_TRUE(WaitOnline([&] {
            return session->IsReady() && Chambers().size() == 3 && AllValuesIn() && SessionHolds();
        })) << session->LoginState.load() << " ready " << session->IsReady() << " chambers " << Chambers().size()
            << " values " << AllValuesIn() << " holds " << SessionHolds() << Dump().toStdString();
        app = TScadaAppDidevoru::Instance();
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override
    {
        InstallCellViewFactory({});
        StopSession();
        FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
        SetClimateChamberHooks({});
        DemoOperatorFixture::TearDown();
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

    BrakvelControls::TBrakvelControl root;
    TBrakvelRaster* raster = nullptr;
    TScadaAppDidevoru* app = nullptr;

private:
    bool withRaster;
};
