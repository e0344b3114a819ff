// The climate chambers of the demo installation on a raster, as the dashboard drives them: the
// tiles come when the server comes online, show their values and state, follow pushes and go
// with the server.
#include "ChamberFixtures.h"

#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "apps/base/AppLookups.h"
#include "apps/base/BaseComponentList.h"
#include "apps/chambers/FytoScadaAlarmImpl.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "client/BaseDeviceData.h"
#include "client/ClientAlarmsEx.h"
#include "client/ClientCore.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ObjectsPerFormList.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "client/ZuzudEdirDidevoru.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelImage.h"
#include "gfx/NotCurrentValue.h"
#include "gfx/ResourceImages.h"
#include <QAction>
#include <QMenu>
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelParLabel.h"
#include "foundation/CryptedValue.h"
#include "gfx/SharedFonts.h"
#include "localdb/SysDB.h"
#include "demo/plant/DemoInstallation.h"

#include <QFile>
#include <chrono>
#include <QPainter>
#include <QImage>
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/OpenFileDialog.h"

namespace {

// Adds nothing of its own: app, raster, session, server and plant are inherited, and the class
// gives these tests their suite name.
class ChamberTiles : public ChamberSessionFixture {};

TEST_F(ChamberTiles, AServerComingOnlineBuildsSortedTilesWithTheirValuesAndStateColours)
{
    // Each chamber attached once, with the alarm tile; nothing is built before the server is online.
    ASSERT_EQ(app->Components->Count(), 4);
    // The tile is attached but its labels are not created yet, so FirstValue is null until
    // GoOnline. Code that reaches a tile before its server is online has to allow for that.
    EXPECT_EQ(Chambers()[0]->FirstValue, nullptr);
    GoOnline();
    std::vector<int> order;
    for (TFytoZuzudEdir* tile : Chambers())
        order.push_back(tile->ChamberNumber);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "by server, site and chamber number";

    TFytoZuzudEdir* first = Chamber(1);
    ASSERT_NE(first, nullptr);
    // Fatal on purpose, as the checks below read through this pointer.
    ASSERT_NE(first->FirstValue, nullptr);
    EXPECT_TRUE(first->Visible);
    EXPECT_TRUE(first->FirstValue->Caption.endsWith(QStringLiteral("°C"))) << first->FirstValue->Caption.toStdString();
    EXPECT_TRUE(first->SecondValue->Available) << "the lamps serve the first chamber";
    EXPECT_FALSE(first->SecondValue->Caption.isEmpty());
    EXPECT_TRUE(first->FourthValue->Available) << "so does the irrigation";
    EXPECT_FALSE(first->FourthValue->Caption.isEmpty());
    // The water given today carries its unit: a bare number on a tile names nothing.
    EXPECT_TRUE(first->FourthValue->Caption.endsWith(QStringLiteral(" l"))) << first->FourthValue->Caption.toStdString();
    EXPECT_FALSE(Chamber(2)->SecondValue->Available);
    EXPECT_FALSE(Chamber(2)->FourthValue->Available);
    EXPECT_EQ(first->CaptionLabel->Caption, QStringLiteral("Cel 1"));
    EXPECT_EQ(first->StateColor, TFytoZuzudEdir::Green);
    // The third chamber is switched off: orange, even though its terminal has an alarm.
    EXPECT_EQ(Chamber(3)->StateColor, TFytoZuzudEdir::Orange);
    // Either button proves that the alarm is shown on a chamber that is switched off; which of the
    // two lights up is left open here.
    EXPECT_TRUE(Chamber(3)->RedButton->Visible || Chamber(3)->YellowButton->Visible);
    EXPECT_FALSE(first->RedButton->Visible);
    EXPECT_GT(raster->NeededColumns, 0);

    // Built once: coming online again adds no children.
    const int children = first->GetControlCount();
    GoOnline();
    EXPECT_EQ(first->GetControlCount(), children);

    // Paints the control tree off screen so that the drawing code runs on built tiles. No pixel is
    // compared, so this part notices a crash and not a wrong picture.
    QImage picture(1000, 800, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    root.PaintTo(painter, ui::Region(QRect(0, 0, 1000, 800)));
    painter.end();
    // For a reader to look at, never into the working folder.
    if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
        picture.save(QStringLiteral("%1/chamber-tiles.png").arg(folder));
}

TEST_F(ChamberTiles, AValuePushRefreshesTheTileAndLostStatesTurnItSilver)
{
    GoOnline();
    TFytoZuzudEdir* first = Chamber(1);
    // The value is written in the demo plant and not in the tile, so it has to travel through the
    // server and the session as a push. The caption is compared by its start because the unit
    // follows the number.
    plant.Plant().Write(*plant.Plant().FindGroup(1, 10), 1, 31.5);
    ASSERT_TRUE(PumpUntil([&] { return first->FirstValue->Caption.startsWith(QStringLiteral("31.5")); }, 3000))
        << first->FirstValue->Caption.toStdString();

    // A terminal that is offline and a session that is lost are two states with captions of their
    // own. The flag is set by hand and announces nothing, hence the call to Refresh; it is put
    // back afterwards so that the lost link alone explains the next change.
    Terminal(1)->Online = false;
    first->Refresh();
    EXPECT_EQ(first->FirstValue->Caption, QStringLiteral("Board"));
    EXPECT_EQ(first->SecondValue->Caption, QStringLiteral("Offline"));
    EXPECT_EQ(first->StateColor, TFytoZuzudEdir::Silver);
    Terminal(1)->Online = true;

    // A lost link reaches the tile by itself: its last values do not stay up as if live.
    session->SetOnline(false);
    ASSERT_TRUE(PumpUntil([&] { return !session->IsReady(); }, 3000));
    // No Refresh here: the tile has to notice the lost link itself, which may come some time after
    // the session stops being ready, so the wait is longer.
    ASSERT_TRUE(PumpUntil([&] { return first->FirstValue->Caption == QStringLiteral("Connection"); }, 10000))
        << first->FirstValue->Caption.toStdString();
    EXPECT_EQ(first->SecondValue->Caption, QStringLiteral("Not connected"));
    EXPECT_EQ(first->StateColor, TFytoZuzudEdir::Silver);
}

TEST_F(ChamberTiles, PushesLostOnTheLineGreyTheValuesAndTakeTheStateUntilAWholePushProvesThem)
{
    GoOnline();
    TFytoZuzudEdir* first = Chamber(1);
    // Fixes the starting point: without a green tile and black text here, the silver and grey
    // below could have been there from the start.
    ASSERT_EQ(first->StateColor, TFytoZuzudEdir::Green);
    ASSERT_EQ(first->FirstValue->FontColor, rtl::clBlack);
    // Replies come whole, every push is spoilt: the tiles cannot vouch for what they show.
    const auto now = std::chrono::steady_clock::now();
    // The damage lasts five minutes, far longer than the 10 second wait below, so no whole push
    // can slip through and restore the colours while the test is looking.
    server.DamageFrames(1, now, now + std::chrono::minutes(5), fake::FakeServer::DamageTarget::PushedFrames);
    ASSERT_TRUE(PumpUntil([&] { return first->FirstValue->FontColor == NotCurrentValueColor; }, 10000))
        << "the first value still looks live";
    EXPECT_EQ(first->StateColor, TFytoZuzudEdir::Silver);
    EXPECT_EQ(Chamber(3)->StateColor, TFytoZuzudEdir::Silver) << "its orange came from a value that may be stale";
    EXPECT_TRUE(first->FirstValue->Caption.endsWith(QStringLiteral("°C"))) << "the last value stays, greyed";
    // The session stays ready because replies still arrive whole. That sets this state apart from
    // a lost link, where the captions are replaced as well.
    EXPECT_TRUE(session->IsReady());

    // A first argument of 0 and a window that ends when it starts stop the damage. Nothing asks
    // for a refresh after that, so the colours return when the next push arrives.
    server.DamageFrames(0, now, now);
    ASSERT_TRUE(PumpUntil([&] { return first->FirstValue->FontColor == rtl::clBlack; }, 10000))
        << "a whole push did not prove the values";
    EXPECT_EQ(first->StateColor, TFytoZuzudEdir::Green);
    // Orange comes back without a new command, so the state is worked out again from the proven
    // value once the silver is lifted.
    EXPECT_EQ(Chamber(3)->StateColor, TFytoZuzudEdir::Orange);
}

TEST_F(ChamberTiles, ClosedServersHideTheirTilesLaterOrAtOnceAndTheAlarmTileLast)
{
    GoOnline();
    TBaseComponentItem* alarmItem = app->Components->FindByKey(TBaseComponentItem::AlarmTileKey);
    ASSERT_TRUE(alarmItem->Control->Visible);
    // Shortens the wait before hiding to 300 ms. The pauses below are chosen around it: 400 ms
    // runs past it, 100 ms stays inside it.
    app->LostLinkHideMs = 300;

    // A lost link twice before the server returns: coming back forgets both, the timer hides nothing.
    app->ServerStateChanged(raster, session.get(), false, true);
    // The last argument tells a lost link (true) from a server taken offline (false). Each lost
    // link adds an entry of its own, so the return has to drop both: one left over would hide the
    // tiles after 300 ms, within the 400 ms pumped below.
    app->ServerStateChanged(raster, session.get(), false, true);
    EXPECT_EQ(app->PendingSessions.size(), 2u);
    app->ServerStateChanged(raster, session.get(), true, true);
    EXPECT_TRUE(app->PendingSessions.empty());
    PumpFor(400);
    EXPECT_TRUE(Chamber(1)->Visible);

    // A lost link hides after its wait; a server taken offline at once, the alarm tile with it.
    app->ServerStateChanged(raster, session.get(), false, true);
    // 100 of the 300 ms have passed, so the tile must still be up; the wait that follows then sees
    // the timer hide it.
    PumpFor(100);
    EXPECT_TRUE(Chamber(1)->Visible);
    ASSERT_TRUE(PumpUntil([&] { return !Chamber(1)->Visible; }, 2000));
    // The alarm tile belongs to no single server, so it goes when the last server with visible
    // tiles has gone, which here is the only one.
    EXPECT_FALSE(alarmItem->Control->Visible);
    // Brings the tiles back first, so that the next call has something to hide.
    app->ServerStateChanged(raster, session.get(), true, true);
    EXPECT_TRUE(Chamber(1)->Visible);
    app->ServerStateChanged(raster, session.get(), false, false);
    ASSERT_TRUE(PumpUntil([&] { return !Chamber(2)->Visible && !alarmItem->Control->Visible; }, 1000));
}

TEST_F(ChamberTiles, ADeletedServerTakesItsTilesAndItsAlarmWatchAlong)
{
    GoOnline();
    app->ServerStateChanged(raster, session.get(), false, true);
    // A pending hide is left open on purpose: it refers to the session that is about to be
    // destroyed, and destroying it has to remove the entry.
    ASSERT_EQ(app->PendingSessions.size(), 1u);
    session->SetOnline(false);
    // From here on the session pointer is null and the object is gone, so the checks below go
    // through app and raster.
    session.reset();
    EXPECT_TRUE(Chambers().empty());
    EXPECT_TRUE(app->PendingSessions.empty());
    // The alarm tile outlives the server; what it loses is the entries it watched there.
    ASSERT_NE(app->AlarmTile(), nullptr);
    EXPECT_TRUE(app->AlarmTile()->WatchList.empty());
    // What still runs finds nothing of the server.
    app->RefreshSession(nullptr);
    raster->Arrange();
    // Lets queued events and short timers run while the session is gone, so that one still holding
    // on to it would show up here.
    PumpFor(50);
}

} // namespace

namespace {

TEST_F(ChamberTiles, ChamberSettingsGoToTheServerAsPropertiesOfObjectTwo)
{
    // Forgets the frames sent while the fixture started, so the counts below cover this test's own
    // calls.
    server.ClearReceived();
    ASSERT_TRUE(SetSettingText(app, session.get(), TFytoZuzudEdir::SettingsObject, QStringLiteral("Grüne Zone, 2"),
                               QStringLiteral("Msg1F1")));
    std::vector<fake::Frame> sent = server.ReceivedWith('t', 41);
    ASSERT_EQ(sent.size(), 1u);
    // The text starts at byte 15: 2 bytes of message type, then 4, 2 for the table, 4 for the
    // object, 1, and 2 for the length. Name and value are quoted together here, while a plain pair
    // such as ImgID1F1=-2 goes out bare. A zero byte ends the text.
    EXPECT_EQ(sent[0].payload.mid(15), QByteArray("\"Msg1F1=Grüne Zone, 2\"") + QByteArray(1, 0));
    QString note;
    // Read back without pumping events, so the setter must have changed the local list as well as
    // told the server.
    GetSettingText(app, session.get(), TFytoZuzudEdir::SettingsObject, note, QStringLiteral("Msg1F1"));
    EXPECT_EQ(note, QStringLiteral("Grüne Zone, 2"));

    // An empty text removes the property: message 44 goes out with the bare name, rather than
    // message 41 with an empty value.
    ASSERT_TRUE(SetSettingText(app, session.get(), TFytoZuzudEdir::SettingsObject, QString(), QStringLiteral("Msg1F1")));
    sent = server.ReceivedWith('t', 44);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload.mid(15), QByteArray("Msg1F1") + QByteArray(1, 0));
    EXPECT_TRUE(SetSettingNumber(app, session.get(), TFytoZuzudEdir::SettingsObject, 1, QStringLiteral("Hide1F1")));
    EXPECT_EQ(GetSettingNumber(app, session.get(), TFytoZuzudEdir::SettingsObject, QStringLiteral("Hide1F1")), 1);
}

} // namespace

namespace {

// Gives the menu as numbers in display order, so one comparison covers both content and order. A
// submenu counts as -1000, and an action without a Tag property gives 0, because an invalid
// QVariant converts to 0.
std::vector<int> MenuTags(const TFytoZuzudEdir& tile)
{
    std::vector<int> tags;
    for (QAction* item : tile.Menu->actions())
        tags.push_back(item->menu() ? -1000 : item->property("Tag").toInt());
    return tags;
}

TEST_F(ChamberTiles, TheMenuFollowsTheUsersLevelBothWays)
{
    GoOnline();
    TFytoZuzudEdir* first = Chamber(1);
    ASSERT_NE(first->Menu, nullptr);
    EXPECT_EQ(MenuTags(*first), (std::vector<int>{0, 3617, -1000})) << "an operator: no desktop, no hiding";
    EXPECT_TRUE(first->NoteLabel->Editable);
    // The levels are written straight into the session, which tells nobody, so UpdateRights has to
    // be called. Level 30 adds 3615 and 3610 to the menu; 20 takes them out again.
    session->Session->Level = session->Session->MaxLevel = 30;
    first->UpdateRights();
    EXPECT_EQ(MenuTags(*first), (std::vector<int>{0, 3615, 3617, -1000, 3610}));
    session->Session->Level = session->Session->MaxLevel = 20;
    first->UpdateRights();
    EXPECT_EQ(MenuTags(*first), (std::vector<int>{0, 3617, -1000})) << "a level that falls takes both away";
    // Called directly, past the menu that no longer offers it.
    first->HideCellClick();
    EXPECT_FALSE(first->HiddenByUser) << "the command checks the level when used";
}

TEST_F(ChamberTiles, ChosenPicturesAndTheHiddenFlagAreSharedThroughTheServer)
{
    GoOnline();
    TFytoZuzudEdir* first = Chamber(1);
    server.ClearReceived();
    // The sign of the id picks the source: a negative one is a built-in drawing, here -2 for
    // VECTOR_LOGO2, 0 is no picture, and a positive one such as 4321 names a blob on the server.
    first->ImageItemClick(-2); // "Tomato"
    ASSERT_NE(first->ImageControl, nullptr);
    EXPECT_EQ(first->ImageControl->Metafile, GetResourceMetafile(QStringLiteral("VECTOR_LOGO2")));
    // Needed beside the comparison above, which would also hold if the drawing were missing and
    // both pointers were null.
    EXPECT_NE(first->ImageControl->Metafile, nullptr);
    first->ImageItemClick(0); // "None" writes 0, it removes nothing
    EXPECT_EQ(first->ImageControl, nullptr);
    std::vector<fake::Frame> sent = server.ReceivedWith('t', 41);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].payload.mid(15), QByteArray("ImgID1F1=-2") + QByteArray(1, 0));
    EXPECT_EQ(sent[1].payload.mid(15), QByteArray("ImgID1F1=0") + QByteArray(1, 0));

    // Another viewer hides the chamber: the server's change reaches the tile through the list.
    const TObjectPerFormRecord* settings = session->ServerSettings->GetObject(TFytoZuzudEdir::SettingsObject, false);
    ASSERT_NE(settings, nullptr);
    const QByteArray text("Hide1F1=1");
    fake::Frame change;
    // Same layout as the frames the client sends. The length counts the closing zero byte:
    // "Hide1F1=1" has 9 characters, so 10 is written.
    change.payload = fake::Message('t', 41, QByteArray(4, 0) + fake::U16(session->ServerSettings->TableID) +
                                                fake::U32(static_cast<std::uint32_t>(settings->ID)) + QByteArray(1, 0) +
                                                fake::U16(static_cast<std::uint16_t>(text.size() + 1)) + text +
                                                QByteArray(1, 0));
    server.Send(change);
    ASSERT_TRUE(PumpUntil([&] { return first->HiddenByUser; }, 3000));
    EXPECT_TRUE(first->HiddenByUser);
    EXPECT_FALSE(first->Visible);
    // Visible follows from two things, the tile's own hidden flag and the raster's mode, so a
    // hidden tile can be on screen.
    raster->ToggleShowHidden();
    EXPECT_TRUE(first->Visible) << "shown while the raster shows hidden tiles";

    // Twelve calls are more than the limit, so the counter has to stop at 10 instead of following
    // the calls.
    for (int i = 0; i < 12; ++i)
        first->ReloadSettings();
    EXPECT_EQ(first->SettingsRetries, 10);
}

} // namespace

namespace {

// The file the operator "picks": the test's own picture.
class TChosenFile : public sys::IOpenFileDialog {
public:
    explicit TChosenFile(QString path) : path(std::move(path)) {}
    // An empty path plays the operator cancelling: the result is false. Otherwise the given path
    // is returned as the choice.
    bool Execute(const sys::OpenFileRequest&, QString& chosen) override
    {
        chosen = path;
        return !path.isEmpty();
    }
    QString path;
};

TEST_F(ChamberTiles, AnUploadedPictureIsStoredAsABlobAndItsIdSharedOnce)
{
    GoOnline();
    TFytoZuzudEdir* first = Chamber(1);
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = folder.filePath("crop.png");
    ASSERT_TRUE(picture.save(path, "PNG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept to compare with the uploaded stream, which has to be the file's own bytes and not a
    // picture encoded again.
    const QByteArray bytes = file.readAll();
    TChosenFile dialog(path);
    // The dialog is a local object registered by address, so it has to be unregistered before the
    // test ends; the error handler, which refers to the local list, likewise.
    sys::SetOpenFileDialog(&dialog);
    QStringList errors;
    sys::ErrorMessageHandler previous = sys::SetErrorMessageHandler([&](const QString& text) { errors << text; });
    // The server's thread keeps its own copy of the id it answers (0: a refusal).
    const auto answerStoredAs = [this](std::uint32_t answeredID) {
        // Calling this again replaces the answer to an upload, which is how the same test moves
        // from acceptance to refusal. Message 12 returns the id of the stored blob, message 11
        // refuses.
        server.On('t', 24, [answeredID](fake::FakeServer& s, const fake::Frame& request) {
            if (answeredID == 0)
                s.Answer(request, fake::Message('t', 11, QByteArray(6, 0) + fake::U32(5) + fake::U32(0)));
            else
                s.Answer(request, fake::Message('t', 12, QByteArray(6, 0) + fake::U32(answeredID) + fake::U32(0)));
        });
    };
    answerStoredAs(4321);

    server.ClearReceived();
    // One click runs the whole chain: choose the file, upload it, take over the id from the answer
    // and share it as a setting. The checks below need no pumping, so the click returns after the
    // answer is in.
    first->OtherImageClick();
    std::vector<fake::Frame> saves = server.ReceivedWith('t', 24);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].stream, bytes) << "the file goes out as it stands";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(first->LogoID, 4321);
    ASSERT_NE(first->ImageControl, nullptr);
    // Decoding is not finished when the click returns, unlike the id, so this has to be waited
    // for.
    ASSERT_TRUE(PumpUntil([&] { return first->ImageControl->Image != nullptr; })) << "the uploaded picture decoded";
    EXPECT_EQ(first->ImageControl->Image->size(), picture.size());
    std::vector<fake::Frame> sent = server.ReceivedWith('t', 41);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload.mid(15), QByteArray("ImgID1F1=4321") + QByteArray(1, 0));

    // A second picture replaces the server image in place: the same blob, no new setting.
    server.ClearReceived();
    first->OtherImageClick();
    saves = server.ReceivedWith('t', 24);
    ASSERT_EQ(saves.size(), 1u);
    // The tile already shows blob 4321, so that id travels with the upload. The answer brings the
    // same id back, the setting keeps its value, and no message 41 is needed.
    EXPECT_EQ(fake::U32At(saves[0].payload, 6), 4321u) << "the upload names the blob it replaces";
    EXPECT_TRUE(server.ReceivedWith('t', 41).empty());
    EXPECT_EQ(first->LogoID, 4321);

    // The server refuses: the error is said and the tile keeps its picture's id.
    answerStoredAs(0);
    server.ClearReceived();
    first->OtherImageClick();
    EXPECT_EQ(server.ReceivedWith('t', 24).size(), 1u);
    EXPECT_TRUE(server.ReceivedWith('t', 41).empty());
    EXPECT_EQ(first->LogoID, 4321);
    // The list has gathered errors since the start of the test, so a count of 1 also shows that
    // the replacement before this raised none.
    EXPECT_EQ(errors.size(), 1);

    // Cancelling the dialog sends nothing.
    dialog.path.clear();
    // With the path empty, Execute returns false and the click has to stop before the upload.
    server.ClearReceived();
    first->OtherImageClick();
    EXPECT_TRUE(server.ReceivedWith('t', 24).empty());
    sys::SetErrorMessageHandler(previous);
    sys::SetOpenFileDialog(nullptr);
}

} // namespace
