#pragma once
#include "tests/apps/ChamberFixtures.h"

#include "apps/chambers/floormap/ScadaAppFloormap.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ObjectsPerFormList.h"
#include "gfx/BrakvelUIHost.h"

#include <QImage>
#include <QPainter>

// The first chamber of the demo installation (three compartments, two irrigations linked to it)
// with its floor map hosted in a window of its own, as the cell view hosts it.
class FloormapFixture : public ChamberSessionFixture {
protected:
    FloormapFixture() : ChamberSessionFixture(false) {}

    void SetUp() override
    {
        ChamberSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        chamber = app->ChamberTile(FirstChamberImpl());
        ASSERT_NE(chamber, nullptr);
        chamber->Build(&tiles);
        ASSERT_EQ(chamber->LinkNumber, 1);
        root.SetBounds(rtl::TRect{0, 0, 1000, 600});
        window = std::make_unique<BrakvelControls::TBrakvelUIHost>(nullptr, &root);
        window->resize(1000, 600);
        map = new TScadaAppFloormap(&root, app, [this] { return chamber; });
    }
    void TearDown() override
    {
        delete map;
        window.reset();
        ChamberSessionFixture::TearDown();
    }
    bool SessionHolds() const override { return ChamberReady(); }

    TScadaGroupImpl* FirstChamberImpl() const
    {
        TScadaGroupItem* group = session->ParametersClient->FindGroupByDefinition(1, 462, 1);
        auto* item = dynamic_cast<TImplScadaGroupItem*>(group);
        return item ? item->Implementation : nullptr;
    }
    // The chamber and its compartments have their numbers and areas.
    bool ChamberReady() const
    {
        TScadaGroupItem* chamberGroup = session->ParametersClient->FindGroupByDefinition(1, 462, 1);
        if (!chamberGroup || chamberGroup->GetParValue(51).content_type == 0 || !FirstChamberImpl())
            return false;
        for (std::int32_t instance = 1; instance <= 3; ++instance) {
            TScadaGroupItem* g = session->ParametersClient->FindGroupByDefinition(1, 615, instance);
            if (!g || g->GetParValue(29).content_type == 0)
                return false;
        }
        TScadaGroupItem* light = session->ParametersClient->FindGroupByDefinition(1, 471, 2);
        return light && light->GetParValue(45).content_type != 0;
    }
    // Sets a stored setting of the chamber as another viewer would have.
    void Store(const QString& name, const QString& value)
    {
        ASSERT_TRUE(map->WriteSetting(name, value)) << name.toStdString();
    }
    // The texts of the property writes ('t'41) and removals ('t'44) sent since the last clear.
    std::vector<QByteArray> Sent(std::uint8_t code) const
    {
        std::vector<QByteArray> texts;
        for (const fake::Frame& f : server.ReceivedWith('t', code))
            texts.push_back(f.payload.mid(15).chopped(1));
        return texts;
    }
    QImage Grab()
    {
        QImage picture(1000, 600, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        root.PaintTo(painter, ui::Region(QRect(0, 0, 1000, 600)));
        return picture;
    }
    void SetLevel(std::int32_t level) { session->Session->Level = session->Session->MaxLevel = level; }

    // The tiles' raster stands apart from the window the map is hosted in.
    BrakvelControls::TBrakvelControl tiles;
    std::unique_ptr<BrakvelControls::TBrakvelUIHost> window;
    TFytoZuzudEdir* chamber = nullptr;
    TScadaAppFloormap* map = nullptr;
};
