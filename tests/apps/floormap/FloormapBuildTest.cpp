// The floor map without a server: building surfaces from water groups, the stored list format,
// the automatic layout and the connection lines.
#include "PanelFixtures.h"

#include "apps/base/ControlAppSingleton.h"
#include "apps/chambers/FytoCellViewSeam.h"
#include "apps/chambers/floormap/BrakvelResizer.h"
#include "apps/chambers/floormap/ScadaAppFloormap.h"
#include "gfx/SharedFonts.h"

#include <QImage>
#include <QPainter>

namespace {

using TInfo = TScadaAppFloormap::TWaterGroupInfo;

// Builds a floor map with no application and no chamber behind it, feeds it hand-made water groups
// and checks the surfaces and lines that result. BuildSurfaces makes the surfaces from a stored
// list and the groups, the size of the root drives their layout, and RebuildLines derives the
// connection lines from the surfaces' bounds and group lists. The expected rectangles follow from
// the root's 1000 x 500, so another size there changes most of the numbers below.
class FloormapBuild : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        CreateSharedFonts();
        root.SetBounds(rtl::TRect{0, 0, 1000, 500});
        map = new TScadaAppFloormap(&root, nullptr, {});
        map->KeyPrefix = QStringLiteral("F1.10");
    }
    void TearDown() override
    {
        // The map goes first, while its parent root and the shared fonts still exist; the rest is
        // undone in the reverse order of SetUp.
        delete map;
        FreeSharedFonts();
        PanelFixture::TearDown();
    }
    // Ids count from 1 in the order of the areas, so areas {100, 200} give groups 1 and 2, each
    // with 10 drippers.
    static std::vector<TInfo> Groups(std::vector<double> areas)
    {
        std::vector<TInfo> groups;
        for (std::size_t i = 0; i < areas.size(); ++i)
            groups.push_back({static_cast<std::int32_t>(i) + 1, QStringLiteral("Vak %1").arg(i + 1), areas[i], 10});
        return groups;
    }
    std::vector<std::int32_t> Ids() const
    {
        std::vector<std::int32_t> ids;
        for (const TFloormapItem* s : map->Surfaces)
            ids.push_back(s->Id);
        return ids;
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (const TFloormapItem* s : map->Surfaces)
            shown.push_back(s->Visible);
        return shown;
    }
    static rtl::TRect Bounds(const TFloormapItem* s)
    {
        return {s->GetLeft(), s->GetTop(), s->GetRightEdge(), s->GetBottomEdge()};
    }

    BrakvelControls::TBrakvelControl root;
    TScadaAppFloormap* map = nullptr;
};

TEST_F(FloormapBuild, TheContentPicksTheShownSurfacesAndAddsFreeOnes)
{
    struct Case {
        const char* content;
        std::vector<double> areas;
        std::vector<std::int32_t> ids;
        std::vector<bool> shown;
    };
    // A group missing from the list still gets its surface, only hidden. In the third case none of
    // the four numbers is a group's: both groups are hidden, and two free surfaces, -1 and -2, are
    // added and shown.
    const Case cases[] = {
        {"\"1,2,\"", {100, 100, 100}, {1, 2, 3}, {true, true, false}},
        {"\"1,2,-1,-2,\"", {100, 100}, {1, 2, -1, -2}, {true, true, true, true}},
        {"\"7,8,9,10,\"", {100, 100}, {1, 2, -1, -2}, {false, false, true, true}},
        {"", {50}, {1}, {false}},
    };
    for (const Case& c : cases) {
        // The same map is built again for each case, so a build has to replace the surfaces of the
        // one before, not add to them.
        map->BuildSurfaces(QString::fromUtf8(c.content), Groups(c.areas));
        EXPECT_EQ(Ids(), c.ids) << c.content;
        EXPECT_EQ(Shown(), c.shown) << c.content;
        EXPECT_EQ(map->SurfaceCount, static_cast<std::int32_t>(c.ids.size()));
        EXPECT_EQ(map->Mode, TScadaAppFloormap::mdMap);
    }
    // Without a stored map a compartment is served by its own water group.
    EXPECT_EQ(map->Surfaces[0]->WaterGroups, (std::vector<std::int32_t>{1}));
    // These are still the surfaces of the last case: one group of 50 m².
    EXPECT_EQ(map->Surfaces[0]->Caption, QStringLiteral("Vak 1, Surface: 50 m², Amount of drippers: 10"));
}

TEST_F(FloormapBuild, ListsAreReadQuotedOrPlainAndEveryNumberEndsWithAComma)
{
    // A number counts only once its comma has come, so "1,2" gives just 1. An entry that is not a
    // number is skipped without ending the list, and a missing closing quote does no harm.
    const std::pair<const char*, std::vector<std::int32_t>> cases[] = {
        {"\"1,2,-1,\"", {1, 2, -1}}, {"\"\"", {}}, {"1,2", {1}}, {"\"1,2,", {1}},
        {"1,x,3,", {1, 3}},          {"", {}},     {"40,10,800,130,", {40, 10, 800, 130}},
    };
    for (const auto& [text, list] : cases)
        EXPECT_EQ(TScadaAppFloormap::ParseIntList(QString::fromUtf8(text)), list) << text;
    // The comma after the last number has to be written, or reading the list back would lose that
    // number.
    EXPECT_EQ(TScadaAppFloormap::FormatIntList({1, 2, -1}), QStringLiteral("\"1,2,-1,\""));
    EXPECT_EQ(TScadaAppFloormap::FormatIntList({}), QStringLiteral("\"\""));
}

TEST_F(FloormapBuild, SettingNamesFollowTheSurfaceId)
{
    // The name "C" gets no surface part, whatever the id. For the others the id becomes a letter
    // counted from A, with a minus sign before it for a free surface, and a blank name leaves the
    // key ending in a dot.
    EXPECT_EQ(map->GetSurfaceKey(QStringLiteral("C"), 5), QStringLiteral("F1.10.C"));
    EXPECT_EQ(map->GetSurfaceKey(QStringLiteral("N"), 1), QStringLiteral("F1.10.A.N"));
    EXPECT_EQ(map->GetSurfaceKey(QStringLiteral("P"), -1), QStringLiteral("F1.10.-A.P"));
    EXPECT_EQ(map->GetSurfaceKey(QStringLiteral(" "), 2), QStringLiteral("F1.10.B."));
    // The letters do not stop at Z: 27 gives the character after it in ASCII.
    EXPECT_EQ(map->GetSurfaceKey(QStringLiteral("W"), 27), QStringLiteral("F1.10.[.W"));
}

TEST_F(FloormapBuild, UnplacedSurfacesStackByTheirShareOfTheMeanArea)
{
    map->BuildSurfaces(QStringLiteral("\"1,2,3,\""), Groups({100, 100, 200}));
    ASSERT_EQ(map->Surfaces.size(), 3u);
    // The mean area is 400 / 3, so the shares are 0.75, 0.75 and 1.5. The heights 112, 112 and 225
    // are those shares of 150 pixels with the fraction dropped, and 10 pixels stay free between
    // surfaces.
    EXPECT_EQ(Bounds(map->Surfaces[0]), (rtl::TRect{40, 10, 800, 122}));
    EXPECT_EQ(Bounds(map->Surfaces[1]), (rtl::TRect{40, 132, 800, 244}));
    EXPECT_EQ(Bounds(map->Surfaces[2]), (rtl::TRect{40, 254, 800, 479}));
    EXPECT_EQ(map->Surfaces[2]->DrawOrder, 3);

    // A narrow map lays out to 30 pixels before its edge.
    root.SetBounds(rtl::TRect{0, 0, 600, 500});
    map->BuildSurfaces(QStringLiteral("\"1,\""), Groups({100}));
    EXPECT_EQ(map->Surfaces[0]->GetRightEdge(), 570);
}

// A map built before it has its height stacks its surfaces without height, as bare lines; they
// are laid out when the height comes, and the lines follow them.
TEST_F(FloormapBuild, AMapBuiltWithoutRoomLaysItsSurfacesOutWhenItGetsItsSize)
{
    root.SetBounds(rtl::TRect{0, 0, 1000, 20});
    map->BuildSurfaces(QStringLiteral("\"1,2,3,\""), Groups({100, 100, 200}));
    ASSERT_EQ(map->Surfaces.size(), 3u);
    for (TFloormapItem* s : map->Surfaces) {
        ASSERT_EQ(s->GetHeight(), 0) << "no room yet";
        // A water group of its own gives each surface a line, so the lines can be checked after
        // the layout.
        s->WaterGroups = {s->Id};
    }
    root.SetBounds(rtl::TRect{0, 0, 1000, 500});
    EXPECT_EQ(Bounds(map->Surfaces[0]), (rtl::TRect{40, 10, 800, 122}));
    EXPECT_EQ(Bounds(map->Surfaces[1]), (rtl::TRect{40, 132, 800, 244}));
    EXPECT_EQ(Bounds(map->Surfaces[2]), (rtl::TRect{40, 254, 800, 479}));
    // RebuildLines is not called here: the change of size alone has to renew the lines.
    ASSERT_FALSE(map->Lines.empty());
    EXPECT_GT(map->Lines.back().Y1, 254) << "the last surface's line lies inside it";

    // Once laid out, a later change of size leaves the surfaces where they are.
    root.SetBounds(rtl::TRect{0, 0, 1000, 300});
    EXPECT_EQ(Bounds(map->Surfaces[0]), (rtl::TRect{40, 10, 800, 122}));
}

TEST_F(FloormapBuild, ANarrowedMapNarrowsTheSurfacesThatStickOut)
{
    map->BuildSurfaces(QStringLiteral("\"1,2,\""), Groups({100, 100}));
    // Placed by hand to end at 300, inside the narrowed map, while the first surface still reaches
    // to 800.
    map->Surfaces[1]->SetBounds({40, 150, 300, 250});
    root.SetBounds(rtl::TRect{0, 0, 500, 500});
    EXPECT_EQ(map->Surfaces[0]->GetRightEdge(), 500);
    EXPECT_EQ(map->Surfaces[0]->GetLeft(), 40);
    EXPECT_EQ(map->Surfaces[1]->GetRightEdge(), 300) << "one that fits keeps its width";
}

// A map narrowed for a while, even below the surfaces' left edge (its window restored to a title
// bar), gives the surfaces back their places when it widens again, and the lines follow them;
// they were left as bare lines without their surfaces. A realign at the same width (a drag)
// leaves a surface as it is, and one the user placed keeps the size he gave it.
TEST_F(FloormapBuild, AMapNarrowedForAWhileGivesItsSurfacesBackTheirPlaces)
{
    map->BuildSurfaces(QStringLiteral("\"1,2,\""), Groups({100, 100}));
    ASSERT_EQ(map->Surfaces.size(), 2u);
    for (TFloormapItem* s : map->Surfaces)
        s->WaterGroups = {s->Id};
    // The groups were assigned after the build, so the lines must be made anew.
    map->RebuildLines();
    const rtl::TRect first = Bounds(map->Surfaces[0]);
    ASSERT_EQ(first.Right, 800);
    // Several steps in a row, two of them below the left edge at 40: the place to return to must
    // be the one from before the first narrowing, not the one left by the last step.
    for (const int width : {500, 27, 3})
        root.SetBounds(rtl::TRect{0, 0, width, 500});
    EXPECT_LE(map->Surfaces[0]->GetRightEdge(), 3);
    root.SetBounds(rtl::TRect{0, 0, 1000, 500});
    EXPECT_EQ(Bounds(map->Surfaces[0]), first);
    ASSERT_EQ(map->Lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const TFloormapItem* s = map->Surfaces[i];
        EXPECT_EQ(map->Lines[i].X1, s->GetLeft() + 15) << i;
        EXPECT_EQ(map->Lines[i].X2, s->GetRightEdge() - 15) << i << ": the line runs across its surface";
    }
    root.SetBounds(rtl::TRect{0, 0, 600, 500});
    // Widening gives back only what fits: the surface wants 800, the map ends at 700.
    root.SetBounds(rtl::TRect{0, 0, 700, 500});
    EXPECT_EQ(map->Surfaces[0]->GetRightEdge(), 700) << "no wider than the map";
    root.SetBounds(rtl::TRect{0, 0, 1000, 500});

    // The user narrows the second surface with the resizer: realigns keep his size, and so does
    // a narrowed and widened map.
    TFloormapItem* second = map->Surfaces[1];
    // The surface becomes the resizer's target before its width changes, as in a drag, and the
    // realign that follows comes before the change is reported.
    map->Resizer->SetTarget(second);
    second->SetWidth(300);
    map->Realign();
    EXPECT_EQ(second->GetRightEdge(), second->GetLeft() + 300) << "a realign undid the drag";
    // Called directly in place of a mouse release. From here on 300 is the width the surface
    // returns to, although the map at 200 is too narrow for it.
    map->ResizerChanged();
    root.SetBounds(rtl::TRect{0, 0, 200, 500});
    root.SetBounds(rtl::TRect{0, 0, 1000, 500});
    EXPECT_EQ(second->GetRightEdge(), second->GetLeft() + 300);
    EXPECT_EQ(Bounds(map->Surfaces[0]), first);
}

// Checks the lines against surfaces at fixed places: surface i has its middle at y 60 + 120 * i,
// from which the expected coordinates follow.
class FloormapLines : public FloormapBuild {
protected:
    // Surfaces stacked from x 40 to 800, 100 high, from y 10 on, 20 apart.
    void Stack(int count)
    {
        map->BuildSurfaces(QStringLiteral("\"1,2,3,\""), Groups(std::vector<double>(static_cast<std::size_t>(count), 100)));
        for (int i = 0; i < count; ++i)
            map->Surfaces[static_cast<std::size_t>(i)]->SetBounds({40, 10 + 120 * i, 800, 110 + 120 * i});
    }
    // Replaces both group lists of the surface but leaves the lines as they were; RebuildLines has
    // to follow.
    void Serve(int surface, std::vector<std::int32_t> water, std::vector<std::int32_t> light)
    {
        map->Surfaces[static_cast<std::size_t>(surface)]->WaterGroups = std::move(water);
        map->Surfaces[static_cast<std::size_t>(surface)]->LightGroups = std::move(light);
    }
};

TEST_F(FloormapLines, SharedGroupsAreJoinedBesideTheSurfaces)
{
    // The colour values hold blue in the high byte and red in the low one, so 0xFF0000 is blue.
    constexpr rtl::TColor blue = 0xFF0000, yellow = 0x00FFFF;
    Stack(1);
    Serve(0, {1}, {});
    map->RebuildLines();
    EXPECT_EQ(map->Lines, (std::vector<TFloormapLine>{{55, 60, 785, 60, blue}})) << "alone: no join";

    Stack(2);
    Serve(0, {1}, {});
    Serve(1, {1}, {});
    map->RebuildLines();
    // Each water line now runs 15 pixels past the right edge, to 815, instead of stopping 15
    // before it. The join links the two middles at 60 and 180, and a stub of 40 pixels leaves it
    // halfway, at 120.
    EXPECT_EQ(map->Lines, (std::vector<TFloormapLine>{{55, 60, 815, 60, blue},
                                                      {55, 180, 815, 180, blue},
                                                      {815, 60, 815, 180, blue},
                                                      {815, 120, 855, 120, blue}}));

    Serve(0, {}, {5});
    Serve(1, {}, {5});
    map->RebuildLines();
    // Light mirrors this on the left and runs 10 pixels below the middle, so it does not cover a
    // water line. The stub ends at -15, outside the map.
    EXPECT_EQ(map->Lines, (std::vector<TFloormapLine>{{25, 70, 785, 70, yellow},
                                                      {25, 190, 785, 190, yellow},
                                                      {25, 70, 25, 190, yellow},
                                                      {-15, 130, 25, 130, yellow}}));

    Stack(3);
    for (int i = 0; i < 3; ++i)
        Serve(i, {1}, {});
    map->RebuildLines();
    // Three surface lines, then one join and one stub; the join is not made pair by pair.
    ASSERT_EQ(map->Lines.size(), 5u);
    EXPECT_EQ(map->Lines[3], (TFloormapLine{815, 60, 815, 300, blue})) << "one join spans all three";
}

TEST_F(FloormapLines, AreDrawnOnlyOnTheMap)
{
    Stack(2);
    Serve(0, {1}, {});
    Serve(1, {1}, {});
    map->RebuildLines();
    const auto blueAtJoin = [&] {
        QImage picture(1000, 500, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        map->PaintScrollBars(painter, ui::Region(QRect(0, 0, 1000, 500)));
        painter.end();
        // The point lies on the join, 15 pixels to the right of the surfaces, so no surface can
        // colour it.
        return picture.pixelColor(815, 120) == QColor(0, 0, 255);
    };
    EXPECT_TRUE(blueAtJoin());
    for (std::int32_t mode : {TScadaAppFloormap::mdTable, TScadaAppFloormap::mdGraph}) {
        // Only the mode changes, without a rebuild: the lines are held back at painting and are
        // there again when the map returns.
        map->Mode = mode;
        EXPECT_FALSE(blueAtJoin()) << mode;
        EXPECT_EQ(map->Lines.size(), 4u) << "the records stay";
    }
}

TEST_F(FloormapBuild, TheRegistrysApplicationOfItsTypeStandsAloneAndRunsForNothing)
{
    // The registration has to come before the first request for the application's type.
    RegisterCellFloorMap();
    auto* app = dynamic_cast<TControlAppSingleton*>(GetViewerSingleton(TScadaAppFloormap::ApplicationType));
    ASSERT_NE(app, nullptr);
    auto* single = dynamic_cast<TScadaAppFloormap*>(app->Control());
    ASSERT_NE(single, nullptr);
    EXPECT_NE(single, map);
    // With neither a chamber nor an argument, running and loading must leave the map in its
    // starting state.
    app->Execute(nullptr);
    single->LoadChamber();
    EXPECT_EQ(single->Mode, TScadaAppFloormap::mdMap) << "no chamber: nothing is loaded";
    EXPECT_EQ(single->TerminalId, -1);
    EXPECT_EQ(GetViewerSingleton(TScadaAppFloormap::ApplicationType), app) << "one instance";
    // The instance does not belong to the fixture, so the test frees it itself, before TearDown
    // frees the shared fonts; app and single are not to be used after this.
    FreeViewerSingleton(TScadaAppFloormap::ApplicationType);
    InstallCellFloorMapFactory({});
}

} // namespace

