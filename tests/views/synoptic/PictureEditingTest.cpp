// The demo picture's balloon and parameter list live on the operator's session, and the designer's
// pointer against the server: a move posts the geometry, a control another station deletes is let go.
#include "SynopticFixtures.h"

#include "tests/fakeserver/FakeFormRecords.h"
#include "tests/fakeserver/FakeFrames.h"
#include "tests/fakeserver/FakeTables.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"

#include <QtEndian>

#include <algorithm>
#include <iterator>

namespace {

using fake::DemoInstallation;

class PictureEditing : public SynopticView {
protected:
    void OpenPicture()
    {
        Open(PictureForm());
        ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
        panel.show();
        visual->setGeometry(0, 0, 820, 520);
        PumpFor(50);
    }
    void Drag(QPoint from, QPoint by)
    {
        visual->UIHost->MouseDown(ui::mbLeft, LeftHeld, from.x(), from.y());
        visual->UIHost->MouseMove(LeftHeld, from.x() + by.x(), from.y() + by.y());
        visual->UIHost->MouseUp(ui::mbLeft, NoKeys, from.x() + by.x(), from.y() + by.y());
    }
    TVisuBalloon* Balloon() const
    {
        return dynamic_cast<TVisuBalloon*>(visual->FindControl(DemoInstallation::BalloonObjectID));
    }
    TVisuParList* List() const
    {
        return dynamic_cast<TVisuParList*>(visual->FindControl(DemoInstallation::ParListObjectID));
    }
};

} // namespace

TEST_F(PictureEditing, BalloonAndListValuesAreAsLiveAsTheRest)
{
    OpenPicture();
    TVisuBalloon* balloon = Balloon();
    ASSERT_NE(balloon, nullptr);
    auto* inner = dynamic_cast<TVisuParameter*>(balloon->Child);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner, visual->FindControl(DemoInstallation::BalloonObjectID + 1));
    EXPECT_EQ(balloon->GetWidth(), 150);
    EXPECT_EQ(balloon->GetHeight(), 188);
    TVisuParList* list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->CellCount(), 2);
    EXPECT_EQ(list->HeaderText(), QStringLiteral("Kas 1"));
    EXPECT_EQ(list->Cell(1)->GetParID(), 14);

    const fake::DemoPlant::Group* kas1 = plant.Plant().FindGroup(1, 1);
    const fake::DemoPlant::Group* kas2 = plant.Plant().FindGroup(2, 1);
    ASSERT_TRUE(kas1 && kas2);
    plant.Plant().Write(*kas2, 9, 31.5);
    plant.Plant().Write(*kas1, 14, 42.5);
    ASSERT_TRUE(PumpUntil([&] { return inner->ShownText().contains(QStringLiteral("31.5")); }, 5000))
        << inner->ShownText().toStdString();
    ASSERT_TRUE(PumpUntil([&] { return list->Cell(1)->Binding().ValueText.contains(QStringLiteral("42.5")); }, 5000))
        << list->Cell(1)->Binding().ValueText.toStdString();
    Grab("picture-balloon-list");
}

TEST_F(PictureEditing, AMovePostsOnlyTheGeometryLines)
{
    plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
    OpenPicture();
    TObjectsPerFormExList& objects = *visual->ViewInfo()->Objects;
    const QString before = objects.FindByID(1)->Properties.CommaText();
    visual->DesignMode = true;
    server.ClearReceived();
    Drag(HostCentre(Value(1)), {0, 0});
    ASSERT_EQ(visual->CurrentResizer->Target, Value(1));
    Drag(HostCentre(Value(1)), {20, -10});
    EXPECT_EQ(Value(1)->GetLeft(), 152);
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 6).size() == 1; }, 5000));
    QString expected = before;
    expected.replace(QStringLiteral("Left=132,Top=240"), QStringLiteral("Left=152,Top=230"));
    ASSERT_TRUE(PumpUntil([&] { return objects.FindByID(1)->Properties.CommaText() == expected; }, 5000))
        << objects.FindByID(1)->Properties.CommaText().toStdString();

    // The balloon's move carries its tail and its box.
    server.ClearReceived();
    TVisuBalloon* balloon = Balloon();
    // A press beside its box selects the balloon; a press in the box then moves it.
    const QPoint onBox = HostCentre(balloon->InnerBox);
    Drag(onBox + QPoint(-40, 60), {0, 0});
    ASSERT_EQ(visual->CurrentResizer->Target, balloon);
    Drag(onBox, {-30, 0});
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 6).size() == 1; }, 5000));
    ASSERT_TRUE(PumpUntil([&] {
        return objects.FindByID(DemoInstallation::BalloonObjectID)->Properties.Values(QStringLiteral("Left")) ==
               QStringLiteral("580");
    }, 5000)) << objects.FindByID(DemoInstallation::BalloonObjectID)->Properties.CommaText().toStdString() << " at "
               << balloon->GetLeft();
    const rtl::TStringList& lines = objects.FindByID(DemoInstallation::BalloonObjectID)->Properties;
    EXPECT_EQ(lines.Values(QStringLiteral("TailPtX")), QStringLiteral("40"));
    EXPECT_EQ(lines.Values(QStringLiteral("BWidth")), QStringLiteral("150"));
    EXPECT_EQ(lines.Values(QStringLiteral("ColorBG")), QStringLiteral("8421376"));
}

TEST_F(PictureEditing, AControlAnotherStationDeletesIsLetGoOfWhileSelectedAndPressed)
{
    plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
    OpenPicture();
    TVisuBase* area = visual->FindControl(11);
    ASSERT_NE(area, nullptr);
    const QPoint at = HostCentre(area);
    // Selected by the designer, pressed by the operator.
    visual->DesignMode = true;
    Drag(at, {0, 0});
    ASSERT_EQ(visual->CurrentResizer->Target, area);
    visual->PressedControl = area;

    // Another station deletes the colour area: the server sends the picture's records without it.
    std::vector<fake::TreeNode> records = plant.Tables().Records(fake::ObjectsPerFormTable);
    std::erase_if(records, [](const fake::TreeNode& r) { return r.payload.startsWith(fake::U32(11)); });
    const QByteArray form = fake::U32(DemoInstallation::PictureFormID);
    std::vector<fake::TreeNode> picture;
    std::copy_if(records.begin(), records.end(), std::back_inserter(picture),
                 [&](const fake::TreeNode& r) { return r.payload.mid(4, 4) == form; });
    const auto word = [](const QByteArray& bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    bool sent = false;
    for (const fake::Frame& subscription : server.ReceivedWith('t', 4))
        if ((word(subscription.payload, 6) & 0xFFFF) == fake::ObjectsPerFormTable &&
            subscription.payload.mid(8, 4) == form) {
            server.Send(fake::FakeTables::Content(word(subscription.payload, 2), fake::ObjectsPerFormTable,
                                                  word(subscription.payload, 8), 0, picture));
            sent = true;
        }
    ASSERT_TRUE(sent);
    ASSERT_TRUE(PumpUntil([&] { return visual->FindControl(11) == nullptr; }, 5000));
    EXPECT_EQ(visual->CurrentResizer->Target, nullptr);
    EXPECT_EQ(visual->PressedControl, nullptr);

    // The next press and drag there reach what lies under them, nothing freed.
    Drag(at, {15, 5});
    visual->DesignMode = false;
    Drag(at, {15, 5});
}
