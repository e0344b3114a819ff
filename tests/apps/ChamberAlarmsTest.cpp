// What the chamber tiles and the alarm panel make of a session's alarms: the counts per kind,
// the panel's rows and their fields, and the settings writes the user's level allows.
#include "AlarmScreenFixtures.h"

#include "apps/base/AppLookups.h"
#include "apps/chambers/FytoScadaAlarmImpl.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "client/ZuzudEdirDidevoru.h"
#include "controls/GridVariants.h"
#include "gfx/SharedFonts.h"
#include "platform/rtl/DateTimeFormat.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Each test gets its own app here. The lookups and the panels take its address, and as a fixture
// member it outlives any panel made in a test body.
class ChamberAlarms : public AlarmScreenFixture {
protected:
    // Sets the effective level and the user's own two levels together, so a check sees the same
    // level whichever of them it reads.
    void SetUserLevel(std::int32_t level)
    {
        EffectiveUserLevel = level;
        user.Level = user.MaxLevel = level;
    }
    // Gives the ids in list order, so comparing the result tests the sorting as well as the
    // contents. The list holds untyped pointers and the cast is unchecked: its entries must really
    // be alarm items.
    std::vector<std::uint32_t> Rows(const TFytoScadaAlarmImpl& panel) const
    {
        std::vector<std::uint32_t> ids;
        for (void* item : panel.Alarms)
            ids.push_back(static_cast<TAlarmItem*>(item)->AlarmID());
        return ids;
    }
    // Distinct keys for the chambers the panel watches; it never reads through them here.
    static TZuzudEdirDidevoru* Key(std::intptr_t n) { return reinterpret_cast<TZuzudEdirDidevoru*>(n); }

    TScadaAppDidevoru app;
};

// One alarm is made per entry of kinds, all on terminal 4. The other fields are the user's level
// while counting and the results expected from the two lookups.
struct TCountCase {
    const char* name;
    std::vector<std::uint8_t> kinds;
    std::int32_t userLevel;
    std::int32_t C3, C4, C5;
    bool noKind5, hasAlarms;
};

TEST_F(ChamberAlarms, CountsPerKindAndTheLevelThatSeesKindsThreeAndFour)
{
    // Kinds 0 and 1 count in C3, 3 to 5 in C4 and 6 to 8 in C5. One level under 20, C4 drops from
    // 3 to 1 because kinds 3 and 4 no longer count, while kind 5 still does and keeps NoKind5
    // false. Among these cases only kinds 6 to 8 make TerminalHasAlarms true.
    const TCountCase cases[] = {
        {"one of kind 0", {0}, 40, 1, 0, 0, true, false},
        {"three of kinds 0 and 1", {0, 0, 1}, 40, 3, 0, 0, true, false},
        {"kinds 3 to 5 at level 20", {3, 4, 5}, 20, 0, 3, 0, false, false},
        {"kinds 3 to 5 below level 20", {3, 4, 5}, 19, 0, 1, 0, false, false},
        {"kinds 6 to 8", {6, 7, 8}, 40, 0, 0, 3, true, true},
    };
    for (const TCountCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUserLevel(c.userLevel);
        std::vector<fake::ServerAlarm> alarms;
        // Ids run from 1 and each alarm starts 0.01 before the previous one, so no two share an id
        // or a start time.
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            alarms.push_back(Alarm(static_cast<std::uint32_t>(i + 1), 4, c.kinds[i], now - 0.01 * i));
        Deliver(alarms);
        const TTerminalAlarmCounts counts = GetTerminalAlarmCounts(&app, session, 4);
        EXPECT_EQ(counts.C2, 0);
        EXPECT_EQ(counts.C3, c.C3);
        EXPECT_EQ(counts.C4, c.C4);
        EXPECT_EQ(counts.C5, c.C5);
        EXPECT_EQ(counts.NoKind5, c.noKind5);
        EXPECT_EQ(TerminalHasAlarms(&app, session, 4), c.hasAlarms);
        // Empties the session's list, since the next case numbers its alarms from 1 again and must
        // not count these.
        Deliver({});
    }
    // Without a session the counts are those of a terminal with no alarms, and NoKind5 is true.
    const TTerminalAlarmCounts none = GetTerminalAlarmCounts(&app, nullptr, 4);
    EXPECT_TRUE(none.NoKind5);
    EXPECT_EQ(none.C3 + none.C4 + none.C5, 0);
}

TEST_F(ChamberAlarms, ThePanelListsTheWatchedTerminalsAlarmsNewestFirstWithoutKindThree)
{
    BrakvelControls::TBrakvelControl root;
    // The panel is made with new and deleted by hand at the end of the test, while the root it was
    // built on still exists.
    auto* panel = new TFytoScadaAlarmImpl(&app);
    panel->Build(&root);
    panel->AddChamber(Key(1), session, 4);
    EXPECT_FALSE(panel->Grid->Visible) << "no alarms, no grid";
    const auto paint = [panel] {
        QImage image(panel->GetWidth(), panel->GetHeight(), QImage::Format_RGB32);
        // Starting from black means that any white pixel found later was painted by the panel
        // itself.
        image.fill(Qt::black);
        QPainter g(&image);
        panel->PaintContent(g, rtl::TRect{0, 0, image.width(), image.height()});
        return image;
    };
    const QRgb green = qRgb(0x92, 0xC0, 0x1F);
    // Counts the pixels that are not white below the title and inside a margin of 3, so neither
    // the tile nor the border passes for text.
    const auto ink = [&paint] {
        const QImage shown = paint();
        int count = 0;
        for (int y = 20; y < shown.height() - 3; ++y)
            for (int x = 3; x < shown.width() - 3; ++x)
                count += shown.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        return count;
    };
    QImage shown = paint();
    EXPECT_EQ(shown.pixel(shown.width() - 6, 5), green) << "the tile";
    EXPECT_EQ(shown.pixel(6, 24), qRgb(255, 255, 255)) << "the list's place stays a white page without rows";
    EXPECT_GT(ink(), 20) << "a line says there are no alarms";

    // Alarm 2 drops out for its kind and alarm 4 for its terminal. Of the two left, 3 started at
    // now - 0.05 and 1 at now - 0.2, which gives the order 3, 1.
    Deliver({Alarm(1, 4, 6, now - 0.2), Alarm(2, 4, 3, now - 0.1), Alarm(3, 4, 0, now - 0.05), Alarm(4, 5, 6, now)});
    EXPECT_EQ(Rows(*panel), (std::vector<std::uint32_t>{3, 1}));
    EXPECT_TRUE(panel->Grid->Visible);

    // A chamber added once the alarms are in shows its terminal's alarms at once.
    panel->AddChamber(Key(2), session, 5);
    EXPECT_EQ(Rows(*panel), (std::vector<std::uint32_t>{4, 3, 1}));
    // The same key, terminal and session once more: the watch list must stay at two records.
    panel->AddChamber(Key(2), session, 5);
    EXPECT_EQ(panel->WatchList.size(), 2u) << "one record per chamber, terminal and session";
    // A second chamber on a watched terminal lists nothing twice.
    panel->AddChamber(Key(3), session, 4);
    EXPECT_EQ(Rows(*panel), (std::vector<std::uint32_t>{4, 3, 1}));
    // Key 1 still watches terminal 4, so its rows have to survive this; the last check, after key
    // 2 has gone too, finds them as 3, 1.
    panel->RemoveChamber(Key(3));

    // A chamber that goes takes its rows along.
    panel->RemoveChamber(Key(2));
    EXPECT_EQ(Rows(*panel), (std::vector<std::uint32_t>{3, 1}));
    delete panel;
}

TEST_F(ChamberAlarms, AnEmptyListSaysThereAreNoAlarmsOnlyWhenTheTerminalsHaveNone)
{
    BrakvelControls::TBrakvelControl root;
    auto* panel = new TFytoScadaAlarmImpl(&app);
    panel->Build(&root);
    panel->AddChamber(Key(1), session, 4);
    // Ink on the white page under the title: the line that says there are no alarms.
    const auto saysNone = [panel] {
        QImage image(panel->GetWidth(), panel->GetHeight(), QImage::Format_RGB32);
        QPainter g(&image);
        panel->PaintContent(g, rtl::TRect{0, 0, image.width(), image.height()});
        int ink = 0;
        for (int y = 24; y < image.height() - 6; ++y)
            for (int x = 6; x < image.width() - 6; ++x)
                ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        return ink > 20;
    };
    // The server's word on terminal 4 (its 'E' 9 flags: 0x04 active alarms, 0x02 more than sent).
    const auto report = [&](std::uint8_t flags) {
        fake::Frame frame;
        // The body is four zero bytes, the terminal number in 32 bits and one byte of flags.
        frame.payload = fake::Message('E', 9, QByteArray(4, '\0') + fake::U32(4) + QByteArray(1, char(flags)));
        server.Send(frame);
        // The frame arrives asynchronously, so painting has to wait until the client's record
        // shows both flags as sent.
        ASSERT_TRUE(PumpUntil([&] {
            const TTerminalAlarmDataItem* data = session->AlarmsClient->FindTerminalAlarms(4);
            return data && data->HasAlarms == ((flags & 0x04) != 0) && data->Overflow == ((flags & 0x02) != 0);
        }, 3000)) << "the terminal's flags " << int(flags);
    };
    struct TCase {
        const char* name;
        std::vector<fake::ServerAlarm> alarms;
        std::uint8_t flags;
        bool saysNone;
    };
    // The order matters: the last case sends flags 0 after a case that had set 0x02, so it shows
    // that the line comes back.
    const TCase cases[] = {
        {"no alarm anywhere", {}, 0, true},
        {"another terminal's alarm", {Alarm(1, 5, 6, now)}, 0, true},
        // Counted on the chamber's tile, never listed here.
        {"an alarm of kind 3", {Alarm(2, 4, 3, now)}, 0, false},
        // Reported by the server while the list holds none of them.
        {"the terminal's active alarms", {}, 0x04, false},
        {"more alarms than the server sent", {}, 0x02, false},
        {"the report withdrawn", {}, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver(c.alarms);
        report(c.flags);
        // The list is empty in every case, so emptiness alone cannot decide whether the line is
        // drawn.
        EXPECT_TRUE(panel->Alarms.empty());
        EXPECT_EQ(saysNone(), c.saysNone);
    }
    delete panel;
}

TEST_F(ChamberAlarms, ARowsFieldsStayApartWhateverTheAlarmTextHolds)
{
    Deliver({Alarm(1, 4, 6, now - 0.1), Alarm(2, 4, 6, now)});
    TAlarmExItem* alarm = Item(1);
    // The text contains the semicolon that FormatAlarmRow puts between fields, and quotes as well.
    alarm->AlarmText = QStringLiteral("Druk \"hoog\"; pomp 2");
    alarm->Flags = 0;
    Item(2)->Flags = TAlarmItem::Bit(TAlarmItem::FlagUnacknowledged);

    TAlarmRowFields fields;
    ASSERT_TRUE(GetAlarmRowFields(&app, {session}, alarm, fields));
    EXPECT_EQ(fields.Terminal, QStringLiteral("Kas 4"));
    EXPECT_EQ(fields.Text, alarm->AlarmText);
    EXPECT_EQ(fields.Time, rtl::TimeToStr(alarm->StartTime));
    EXPECT_TRUE(fields.Checked) << "bit 0x40 clear";
    ASSERT_TRUE(GetAlarmRowFields(&app, {session}, Item(2), fields));
    EXPECT_FALSE(fields.Checked);

    QString row = QStringLiteral("unchanged");
    // With no session to find the alarm in, the row passed in must keep its old content.
    FormatAlarmRow(&app, {}, alarm, row);
    EXPECT_EQ(row, QStringLiteral("unchanged")) << "no session holds it";
    FormatAlarmRow(&app, {session}, alarm, row);
    // The text goes in unescaped, so this row has five semicolons where a plain text would give
    // four. Splitting it would cut the text in two; GetAlarmRowFields hands the fields over
    // separately.
    EXPECT_EQ(row, QStringLiteral("Kas 4;") + alarm->AlarmText + QLatin1Char(';') +
                       rtl::TimeToStr(alarm->StartTime) + QStringLiteral(";1;"));
}

// The row of the panel's first alarm drawn `width` pixels wide.
QImage DrawRow(TFytoScadaAlarmImpl& panel, int width)
{
    // Grid, image and cell rectangle share one width, so the columns measured in the image match
    // those of AlarmTextLeft for that width. The panel must list at least one alarm.
    panel.Grid->SetWidth(width);
    QImage row(width, 20, QImage::Format_RGB32);
    row.fill(Qt::white);
    QPainter g(&row);
    rtl::TRect rect{0, 0, width, 20};
    QColor colour;
    bool defaultDraw = true;
    panel.AlarmDrawCell(nullptr, g, nullptr, panel.Alarms[0], rect, colour, {}, defaultDraw);
    return row;
}

// Both ends are included and must lie inside the image.
bool InkBetween(const QImage& row, int from, int to)
{
    for (int x = from; x <= to; ++x)
        for (int y = 0; y < row.height(); ++y)
            if (row.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

TEST_F(ChamberAlarms, TerminalNamesShowWholeAndOnlyAVeryLongOneEndsBeforeTheAlarmText)
{
    Deliver({Alarm(1, 4, 6, now)});
    TTerminalDeviceData* terminal = TVuskClientCanTerminals::Of(session)->FindTerminal(4);
    auto* panel = new TFytoScadaAlarmImpl(&app);
    BrakvelControls::TBrakvelControl root;
    panel->Build(&root);
    const QFontMetricsF metrics(G_Font8 ? *G_Font8 : QFont());
    // The second name appears again at width 139, where it no longer fits: the room decides, not
    // the name alone.
    const struct {
        const char* Name;
        int Width;
        bool Whole;
    } cases[] = {
        {"Kas 2 klimaat", 330, true},
        {"Kas 4 klimaat noord", 330, true},
        {"Kas 4 klimaat noord, afdeling oost achter", 330, false},
        {"Kas 4 klimaat noord", 139, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        terminal->Name = QString::fromUtf8(c.Name);
        // Taking the chamber out and adding it again makes the panel watch the terminal afresh
        // after the rename. On the first pass the key is not there yet, so removing an unknown
        // chamber must do no harm.
        panel->RemoveChamber(Key(1));
        panel->AddChamber(Key(1), session, 4);
        ASSERT_EQ(Rows(*panel).size(), 1u);
        const QImage row = DrawRow(*panel, c.Width);
        const int textLeft = static_cast<int>(panel->AlarmTextLeft(c.Width));
        EXPECT_GE(textLeft, 47) << "never closer than the least room";
        EXPECT_FALSE(InkBetween(row, textLeft - 3, textLeft - 1)) << "a gap before the alarm text";
        // A name is whole when its width plus 6 pixels fits before the alarm text: with the text
        // at 100, a name of up to 94 pixels.
        EXPECT_EQ(metrics.horizontalAdvance(terminal->Name) + 2 + 4 <= textLeft, c.Whole);
        EXPECT_TRUE(InkBetween(row, textLeft, textLeft + 20)) << "the alarm text follows";
    }
    delete panel;
}

TEST_F(ChamberAlarms, NoSettingGoesOutBelowLevelTen)
{
    // Level 9 is the highest that must still be refused.
    SetUserLevel(9);
    // Frames received earlier must not count in the check at the end.
    server.ClearReceived();
    EXPECT_FALSE(SetSettingText(&app, session, 2, QStringLiteral("1"), QStringLiteral("Hide4F1")));
    EXPECT_FALSE(SetSettingText(&app, session, 2, QString(), QStringLiteral("Msg4F1")));
    EXPECT_FALSE(SetSettingNumber(&app, session, 2, 3, QStringLiteral("ImgID4F1")));
    EXPECT_FALSE(SetSettingText(&app, session, 2, QStringLiteral("x"), QString()));
    // A refused call returns at once, but a frame sent by mistake would need time to reach the
    // server. Other frames may still arrive, so only the letter 't' is ruled out.
    PumpFor(50);
    for (const fake::Frame& frame : server.Received())
        EXPECT_NE(frame.letter(), 't');
}

} // namespace
