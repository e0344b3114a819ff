// The demo picture's balloon and parameter list live on the operator's session, and the designer's
// pointer against the server: a move posts the geometry, a control another station deletes is let go.
#include "SynopticFixtures.h"

#include "demo/server/FakeFormRecords.h"
#include "demo/server/FakeFrames.h"
#include "demo/server/FakeTables.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterDragObject.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuClickRegion.h"
#include "views/synoptic/VisuSwitch.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"

#include <QCheckBox>
#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <QCheckBox>

namespace {

using fake::DemoInstallation;

// Fixture for tests against the running demo server. Its helpers open the demo picture, play the
// mouse on the view's host and look up the two controls the tests share.
class PictureEditing : public SynopticView {
protected:
    void OpenPicture()
    {
        Open(PictureForm());
        // The controls are usable once the background is shown. Showing the panel and fixing the
        // size come next, and the short pump lets the layout settle before a test turns control
        // positions into mouse points.
        ASSERT_TRUE(PumpUntil([&] { return visual->BackgroundShown; }, 5000));
        panel.show();
        visual->setGeometry(0, 0, 820, 520);
        PumpFor(50);
    }
    // Press, move and release at points of UIHost. A zero offset makes it a plain click, which is
    // how the tests select a control before they move it. The release passes NoKeys because the
    // button is no longer held at that moment.
    void Drag(QPoint from, QPoint by)
    {
        visual->UIHost->MouseDown(ui::mbLeft, LeftHeld, from.x(), from.y());
        visual->UIHost->MouseMove(LeftHeld, from.x() + by.x(), from.y() + by.y());
        visual->UIHost->MouseUp(ui::mbLeft, NoKeys, from.x() + by.x(), from.y() + by.y());
    }
    TVisuBalloon* Balloon() const
    {
        // The cast gives null both when the control is missing and when it is of another class, so
        // one null check in the test covers the two.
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
    auto* inner = dynamic_cast<TVisuParameter*>(balloon->Child());
    ASSERT_NE(inner, nullptr);
    // The balloon's value has a record of its own, numbered one above the balloon's, and can be
    // found by that ID like a control placed on the picture.
    EXPECT_EQ(inner, visual->FindControl(DemoInstallation::BalloonObjectID + 1));
    EXPECT_EQ(balloon->GetWidth(), 150);
    EXPECT_EQ(balloon->GetHeight(), 188);
    TVisuParList* list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->CellCount(), 2);
    EXPECT_EQ(list->HeaderText(), QStringLiteral("Kas 1"));
    EXPECT_EQ(list->Cell(1)->GetParID(), 14);

    // FindGroup takes the terminal first: kas1 is on terminal 1 and kas2 on terminal 2. The
    // balloon reads from the second and the list's cell from the first.
    const fake::DemoPlant::Group* kas1 = plant.Plant().FindGroup(1, 1);
    const fake::DemoPlant::Group* kas2 = plant.Plant().FindGroup(2, 1);
    ASSERT_TRUE(kas1 && kas2);
    // The two values differ, so neither wait can be met by the other's update. The waits look for
    // the number inside the text, since the text may hold more than the number.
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
    // Copied before the move. The expected text below is this copy with just Left and Top
    // replaced, so a post that changed, dropped or reordered another line would fail the
    // comparison.
    const QString before = objects.FindByID(1)->Properties.CommaText();
    visual->DesignMode = true;
    // Emptied so that the count of one further down refers to this move alone.
    server.ClearReceived();
    // The first call only selects, which the resizer's target confirms; the second moves by (20,
    // -10). That takes Left from 132 to 152 and Top from 240 to 230.
    Drag(HostCentre(Value(1)), {0, 0});
    ASSERT_EQ(visual->CurrentResizer->Target, Value(1));
    Drag(HostCentre(Value(1)), {20, -10});
    EXPECT_EQ(Value(1)->GetLeft(), 152);
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 6).size() == 1; }, 5000));
    QString expected = before;
    expected.replace(QStringLiteral("Left=132,Top=240"), QStringLiteral("Left=152,Top=230"));
    // Waits once more after the frame has been seen at the server, because the record in the
    // view's list may get its new text later than that.
    ASSERT_TRUE(PumpUntil([&] { return objects.FindByID(1)->Properties.CommaText() == expected; }, 5000))
        << objects.FindByID(1)->Properties.CommaText().toStdString();

    // The balloon's move carries its tail and its box.
    server.ClearReceived();
    TVisuBalloon* balloon = Balloon();
    // A press beside its box selects the balloon; a press in the box then moves it.
    const QPoint onBox = HostCentre(balloon->InnerBox);
    // The click lands 40 to the left of the box's centre and 60 below it. It selects the whole
    // balloon, so that the drag that follows moves the balloon and not the value inside it.
    Drag(onBox + QPoint(-40, 60), {0, 0});
    ASSERT_EQ(visual->CurrentResizer->Target, balloon);
    Drag(onBox, {-30, 0});
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 6).size() == 1; }, 5000));
    ASSERT_TRUE(PumpUntil([&] {
        return objects.FindByID(DemoInstallation::BalloonObjectID)->Properties.Values(QStringLiteral("Left")) ==
               QStringLiteral("580");
    }, 5000)) << objects.FindByID(DemoInstallation::BalloonObjectID)->Properties.CommaText().toStdString() << " at "
               << balloon->GetLeft();
    // Read after the wait, once the record holds the new Left. The tail and the box width have to
    // be among the lines, and ColorBG, which is no geometry, must still be there.
    const rtl::TStringList& lines = objects.FindByID(DemoInstallation::BalloonObjectID)->Properties;
    EXPECT_EQ(lines.Values(QStringLiteral("TailPtX")), QStringLiteral("40"));
    EXPECT_EQ(lines.Values(QStringLiteral("BWidth")), QStringLiteral("150"));
    EXPECT_EQ(lines.Values(QStringLiteral("ColorBG")), QStringLiteral("8421376"));
}

namespace {

// Counts the times a list tells its observers; registered after the frame, so it hears each
// change after the frame has applied it.
struct TToldCounter {
    void Told(TNotificationList*) { ++count; }
    int count = 0;
};

// Whether the selection frame's top-left and bottom-right squares are drawn at a rectangle.
bool MarksAround(const QImage& image, const rtl::TRect& r)
{
    // The samples are taken at the middle of the corner squares. Right and Bottom lie one past the
    // last pixel, hence the extra 1: with an inset of 2, a rectangle from 0 to 100 is sampled at 2
    // and 97. Both samples must be exactly black, so a false result means that at least one of
    // them is not.
    const int inset = TVisuResizer::HandleSize / 2;
    return NearColor(image, {r.Left + inset, r.Top + inset}, Qt::black, 0) &&
           NearColor(image, {r.Right - 1 - inset, r.Bottom - 1 - inset}, Qt::black, 0);
}

// The box's rectangle in the host's coordinates, the same ones the mouse points and the grabbed
// images use.
rtl::TRect HostRect(const TBox* box)
{
    rtl::TRect r;
    BrakvelControls::TBrakvelControl::GetHostRect(box, r);
    return r;
}

} // namespace

TEST_F(PictureEditing, TheSelectionMarksFollowAMovedControlAndTheServersRecordOfIt)
{
    plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
    OpenPicture();
    TObjectsPerFormExList& objects = *visual->ViewInfo()->Objects;
    TToldCounter told;
    // The list now holds a pointer to a local variable, so the same pair of object and method is
    // unregistered at the end of the test.
    objects.RegisterNotify(TListNotifyMethod(&told, &TToldCounter::Told));
    visual->DesignMode = true;
    TVisuBase* value = Value(1);
    ASSERT_NE(value, nullptr);
    // Taken before the control is selected. It is the reference for the old place in all the later
    // checks.
    const rtl::TRect start = HostRect(value);
    ASSERT_FALSE(MarksAround(Grab("picture-move-unselected"), start)) << "the picture is black there already";
    Drag(HostCentre(value), {0, 0});
    ASSERT_EQ(visual->CurrentResizer->Target, value);
    ASSERT_TRUE(MarksAround(Grab("picture-move-selected"), start));

    // A baseline instead of an emptied log: the wait below needs exactly one post more than this.
    const std::size_t posts = server.ReceivedWith('t', 6).size();
    Drag(HostCentre(value), {60, 40});
    const rtl::TRect dragged = HostRect(value);
    ASSERT_EQ(dragged.Left, start.Left + 60);
    ASSERT_EQ(dragged.Top, start.Top + 40);
    QImage image = Grab("picture-move-dragged");
    EXPECT_TRUE(MarksAround(image, dragged)) << "marks around the dragged control";
    EXPECT_FALSE(MarksAround(image, start)) << "marks left where the drag began";
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 6).size() == posts + 1; }, 5000)) << "the move's post";

    // The server tells the form's stations the record's place: first the move as posted, then
    // the place another station gives it.
    const auto sendPlace = [&](const char* name, int left, int top) {
        const QByteArray text = QStringLiteral("Left=%1,Top=%2").arg(left).arg(top).toUtf8();
        fake::Frame change;
        change.payload = fake::Message('t', 41, QByteArray(4, 0) + fake::U16(fake::ObjectsPerFormTable) +
                                                    fake::U32(1) + QByteArray(1, 0) +
                                                    fake::U16(static_cast<std::uint16_t>(text.size() + 1)) + text +
                                                    QByteArray(1, 0));
        // Read before the frame goes out, so that a notification arriving at once still counts as
        // new.
        const int toldBefore = told.count;
        server.Send(change);
        // The lambda returns an image, and the ASSERT macros need a function returning void, so
        // the checks in here use EXPECT.
        EXPECT_TRUE(PumpUntil([&] { return told.count > toldBefore; }, 5000)) << "the server's record, " << name;
        // The control must be the same object as before. A list that rebuilt its controls for each
        // change would leave the selection without its target.
        EXPECT_EQ(visual->FindControl(1), value) << name;
        EXPECT_EQ(visual->CurrentResizer->Target, value) << name;
        return Grab(name);
    };
    const int left = value->GetLeft();
    const int top = value->GetTop();
    // Sends the place the control already has. The marks must neither jump back to the start nor
    // disappear.
    image = sendPlace("picture-move-sent-back", left, top);
    EXPECT_EQ(HostRect(value), dragged);
    EXPECT_TRUE(MarksAround(image, dragged)) << "marks around the control where it now is";
    EXPECT_FALSE(MarksAround(image, start)) << "marks left at the old place";

    // Now the place differs from the one the drag left, so control and marks both have to move
    // without any mouse input.
    image = sendPlace("picture-move-elsewhere", left + 100, top - 30);
    const rtl::TRect elsewhere = HostRect(value);
    EXPECT_EQ(elsewhere.Left, dragged.Left + 100);
    EXPECT_TRUE(MarksAround(image, elsewhere)) << "marks around the control where the server put it";
    EXPECT_FALSE(MarksAround(image, dragged)) << "marks left where the drag put it";
    objects.UnregisterNotify(TListNotifyMethod(&told, &TToldCounter::Told));
}

TEST_F(PictureEditing, AControlAnotherStationDeletesIsLetGoOfWhileSelectedAndPressed)
{
    plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
    OpenPicture();
    TVisuBase* area = visual->FindControl(11);
    ASSERT_NE(area, nullptr);
    // Worked out now, because the control will be gone when the point is used again after the
    // deletion.
    const QPoint at = HostCentre(area);
    // Selected by the designer, pressed by the operator.
    visual->DesignMode = true;
    Drag(at, {0, 0});
    ASSERT_EQ(visual->CurrentResizer->Target, area);
    // Set directly, so that two separate pointers, the resizer's target and this one, refer to the
    // control when it is deleted.
    visual->PressedControl = area;

    // Another station deletes the colour area: the server sends the picture's records without it.
    std::vector<fake::TreeNode> records = plant.Tables().Records(fake::ObjectsPerFormTable);
    // A record's payload begins with its 32-bit ID, so the prefix is enough to find record 11.
    std::erase_if(records, [](const fake::TreeNode& r) { return r.payload.startsWith(fake::U32(11)); });
    const QByteArray form = fake::U32(DemoInstallation::PictureFormID);
    std::vector<fake::TreeNode> picture;
    // The form's ID follows the record's own, in bytes 4 to 7. The table holds records of more
    // than one form, and the answer may contain just those of this picture.
    std::copy_if(records.begin(), records.end(), std::back_inserter(picture),
                 [&](const fake::TreeNode& r) { return r.payload.mid(4, 4) == form; });
    // Reads 32 bits at any offset. The table number at offset 6 is only 16 bits wide and the
    // form's ID starts at 8, so the caller masks off the upper half.
    const auto word = [](const QByteArray& bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    bool sent = false;
    for (const fake::Frame& subscription : server.ReceivedWith('t', 4))
        if ((word(subscription.payload, 6) & 0xFFFF) == fake::ObjectsPerFormTable &&
            subscription.payload.mid(8, 4) == form) {
            // The answer repeats the value at offset 2 and the form's ID from the subscription it
            // belongs to, so that the view can take it as the contents of its own list.
            server.Send(fake::FakeTables::Content(word(subscription.payload, 2), fake::ObjectsPerFormTable,
                                                  word(subscription.payload, 8), 0, picture));
            sent = true;
        }
    // Without a matching subscription nothing would be sent, and the wait below would run out
    // without telling why.
    ASSERT_TRUE(sent);
    ASSERT_TRUE(PumpUntil([&] { return visual->FindControl(11) == nullptr; }, 5000));
    EXPECT_EQ(visual->CurrentResizer->Target, nullptr);
    EXPECT_EQ(visual->PressedControl, nullptr);

    // The next press and drag there reach what lies under them, nothing freed.
    Drag(at, {15, 5});
    visual->DesignMode = false;
    Drag(at, {15, 5});
}

namespace {

// The parameters of the demo's group (terminal, 1) with these ParIDs, as a drag carries them.
TParameterDragObject* Parameters(TVuskClient* session, std::vector<std::pair<std::uint32_t, std::uint32_t>> picks)
{
    auto* drag = new TParameterDragObject(nullptr);
    drag->Client = session;
    for (const auto& [terminal, parID] : picks) {
        TImplScadaGroupItem* group = session->ParametersClient->FindGroup(terminal, 1);
        if (group && group->DefParameters)
            drag->Parameters.Add(group, group->DefParameters->FindByParID(parID));
    }
    return drag;
}

// A ParID of the demo's first group whose typedef class is 8; 0 when there is none.
std::uint32_t SwitchClassParameter(TVuskClient* session)
{
    TImplScadaGroupItem* group = session->ParametersClient->FindGroup(1, 1);
    // The group and its list are tested in the loop's condition, so a missing one ends in the 0
    // below instead of a null access.
    for (std::int32_t i = 0; group && group->DefParameters && i < group->DefParameters->Count(); ++i)
        if (const TDefParameter* p = group->DefParameters->Item(i); p && p->TypeClass() == 8)
            return p->ParID;
    return 0;
}

} // namespace

TEST_F(PictureEditing, DroppedParametersMakeControlsInColumnsEachOfItsOwnGroup)
{
    plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
    OpenPicture();
    visual->DesignMode = true;
    TObjectsPerFormExList& objects = *visual->ViewInfo()->Objects;
    const int before = objects.Count();
    // Eleven times the same parameter, then one from terminal 2. Duplicates are meant: each entry
    // must make a control of its own.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> picks(11, {1, 9});
    picks.push_back({2, 14});
    TRunningDrag drag([&] { return Parameters(session.get(), picks); });
    // Makes sure that no pick was passed over, otherwise the counts and places below would be off.
    ASSERT_EQ(AsParameterDragObject(ui::DragManager::Object())->Parameters.Count(), 12);
    // Without the grid the controls keep their exact spacing; rows 15 apart would not all fall on
    // multiples of ten.
    visual->ckbSnapToGrid->setChecked(false);
    // A null target stands for the picture itself, with (100, 50) as the place of the first
    // control.
    visual->DropParameters(nullptr, AsParameterDragObject(ui::DragManager::Object()), 100, 50);
    ASSERT_TRUE(PumpUntil([&] { return objects.Count() == before + 12; }, 5000)) << objects.Count();
    QList<QPoint> places;
    // New records are added at the end of the list, so those of this drop start at the old count.
    for (int i = before; i < objects.Count(); ++i) {
        TObjectPerFormRecord* record = objects.ObjectAt(i);
        places << QPoint(record->Properties.Values(QStringLiteral("Left")).toInt(),
                         record->Properties.Values(QStringLiteral("Top")).toInt());
    }
    EXPECT_EQ(places.first(), QPoint(100, 50));
    // The eleventh control is ten rows of 15 below the first: 50 + 10 * 15 = 200. The twelfth goes
    // back to the top, one column of 30 to the right.
    EXPECT_EQ(places[10], QPoint(100, 200));
    EXPECT_EQ(places[11], QPoint(130, 50));
    // The twelfth comes from terminal 2: its own group, not the first entry's.
    TObjectPerFormRecord* last = objects.ObjectAt(objects.Count() - 1);
    EXPECT_EQ(last->Properties.Values(QStringLiteral("Parameter.CanID")), QStringLiteral("2"));
    EXPECT_EQ(last->Properties.Values(QStringLiteral("Parameter.ParID")), QStringLiteral("14"));
    EXPECT_EQ(objects.ObjectAt(before)->Properties.Values(QStringLiteral("Parameter.CanID")), QStringLiteral("1"));
}

TEST_F(PictureEditing, OneParameterBindsTheControlItFallsOn)
{
    plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
    OpenPicture();
    visual->DesignMode = true;
    TObjectsPerFormExList& objects = *visual->ViewInfo()->Objects;

    // A switch still called "New switch" takes the parameter's caption.
    auto* knob = dynamic_cast<TVisuSwitch*>(visual->FindControl(10));
    ASSERT_NE(knob, nullptr);
    knob->SetCaption(QStringLiteral("New switch"));
    {
        // The braces end this drag before the next one starts, since DragManager::Object() hands
        // out the one drag that is running.
        TRunningDrag drag([&] { return Parameters(session.get(), {{1, 9}}); });
        visual->DropParameters(knob, AsParameterDragObject(ui::DragManager::Object()), 0, 0);
    }
    EXPECT_EQ(knob->GetParID(), 9);
    EXPECT_NE(knob->Caption, QStringLiteral("New switch"));
    // Read without pumping: the record has its new lines by the time DropParameters returns.
    EXPECT_EQ(objects.FindByID(10)->Properties.Values(QStringLiteral("Caption")), knob->Caption);
    EXPECT_EQ(objects.FindByID(10)->Properties.Values(QStringLiteral("Parameter.ParID")), QStringLiteral("9"));
    // A caption of the user's own, which the next drop must leave alone although it binds another
    // parameter.
    knob->SetCaption(QStringLiteral("Mine"));
    {
        TRunningDrag drag([&] { return Parameters(session.get(), {{1, 14}}); });
        visual->DropParameters(knob, AsParameterDragObject(ui::DragManager::Object()), 0, 0);
    }
    EXPECT_EQ(knob->Caption, QStringLiteral("Mine"));

    // A cell of the list: the list's record takes the whole set of cells.
    TVisuParList* list = List();
    {
        TRunningDrag drag([&] { return Parameters(session.get(), {{2, 9}}); });
        visual->DropParameters(list->Cell(1), AsParameterDragObject(ui::DragManager::Object()), 0, 0);
    }
    const rtl::TStringList& lines = objects.FindByID(DemoInstallation::ParListObjectID)->Properties;
    // The drop concerned cell 1, yet the lines of cell 0 are in the record as well. Both cells now
    // show ParID 9, and the terminal, 2 for cell 1, shows which one took the drop.
    EXPECT_EQ(lines.Values(QStringLiteral("CellCount")), QStringLiteral("2"));
    EXPECT_EQ(lines.Values(QStringLiteral("C1.Parameter.ParID")), QStringLiteral("9"));
    EXPECT_EQ(lines.Values(QStringLiteral("C0.Parameter.ParID")), QStringLiteral("9"));
    EXPECT_EQ(list->Cell(1)->GetTerminalID(), 2);

    // On a balloon the drop binds its inner value.
    TVisuBalloon* balloon = Balloon();
    {
        TRunningDrag drag([&] { return Parameters(session.get(), {{1, 14}}); });
        // Goes through the balloon's own DragDrop, which finds the running drag itself, where the
        // drops above call the frame directly.
        balloon->DragDrop(nullptr, 10, 10);
    }
    EXPECT_EQ(dynamic_cast<TVisuParControl*>(balloon->Child())->GetParID(), 14);
    // The binding is stored in the inner value's record, one above the balloon's ID, and not in
    // the balloon's.
    EXPECT_EQ(objects.FindByID(DemoInstallation::BalloonObjectID + 1)->Properties.Values(QStringLiteral("Parameter.CanID")),
              QStringLiteral("1"));

    // A parameter of typedef class 8 dropped on the empty picture becomes a switch.
    const std::uint32_t switchClass = SwitchClassParameter(session.get());
    // The demo's first group need not contain such a parameter; without one this part is left out.
    if (switchClass != 0) {
        const int before = objects.Count();
        TRunningDrag drag([&] { return Parameters(session.get(), {{1, switchClass}}); });
        visual->DropParameters(nullptr, AsParameterDragObject(ui::DragManager::Object()), 200, 20);
        ASSERT_TRUE(PumpUntil([&] { return objects.Count() == before + 1; }, 5000));
        EXPECT_EQ(objects.ObjectAt(objects.Count() - 1)->ObjectNo, TVisuBase::KindSwitch);
    }
}

TEST_F(PictureEditing, GroupsDroppedOnAHotSpotBindOneOrMakeRegions)
{
    plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
    OpenPicture();
    visual->DesignMode = true;
    TObjectsPerFormExList& objects = *visual->ViewInfo()->Objects;
    auto* region = dynamic_cast<TVisuClickRegion*>(visual->FindControl(12));
    ASSERT_NE(region, nullptr);
    // Makes a drag of group 1 on each of the given terminals. The cast picks the TScadaGroupItem
    // view of the object that the entries are built from.
    const auto groups = [&](std::vector<std::uint32_t> terminals) {
        auto* drag = new TScadaGroupDragObject(nullptr);
        for (std::uint32_t terminal : terminals)
            drag->Groups.emplace_back(
                static_cast<TScadaGroupItem*>(session->ParametersClient->FindGroup(terminal, 1)));
        return drag;
    };
    const int before = objects.Count();
    {
        TRunningDrag drag([&] { return groups({1, 2}); });
        region->DragDrop(nullptr, 40, 30);
    }
    // Two groups make two new regions, added behind the existing records, while the region under
    // the pointer keeps its link to a form.
    ASSERT_TRUE(PumpUntil([&] { return objects.Count() == before + 2; }, 5000));
    EXPECT_EQ(objects.ObjectAt(before)->ObjectNo, TVisuBase::KindClickRegion);
    EXPECT_EQ(region->GetFormID(), DemoInstallation::TableFormNode) << "two groups never bind";
    {
        TRunningDrag drag([&] { return groups({2}); });
        region->DragDrop(nullptr, 40, 30);
    }
    // Binding to a single group replaces the form link. In the control this shows as -1; in the
    // record the FormID line is gone altogether, not written as -1.
    EXPECT_EQ(region->GetFormID(), -1);
    EXPECT_EQ(region->GetTerminalID(), 2);
    EXPECT_EQ(objects.FindByID(12)->Properties.IndexOfName(QStringLiteral("FormID")), -1);
    EXPECT_EQ(objects.FindByID(12)->Properties.Values(QStringLiteral("Parameter.CanID")), QStringLiteral("2"));
    EXPECT_GE(visual->UndoList().size(), 1u);
}
