// The alarm screen's history and events pages as the server pages them: the filter each request
// carries, the paging buttons and their range text, the waiting animation and the grids' rows.
#include "AlarmScreenFixtures.h"
#include "RecordingPainter.h"

#include "apps/alarms/AlarmInfoList.h"
#include "client/AlarmsListEx.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "platform/ui/Canvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

class AlarmHistory : public AlarmScreenFixture {
protected:
    void SetUp() override
    {
        AlarmScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Lists subscribe only on a session that is on line; the flag alone, without the
        // subscriptions going on line would send.
        session->Online.store(true);
        form->resize(1280, 1024);
        form->show();
        screen = new TfrmAlarms(nullptr);
        ASSERT_TRUE(FillWorkArea(screen));
        screen->show();
    }
    void TearDown() override
    {
        delete screen;
        AlarmScreenFixture::TearDown();
    }

    // Waits for the answer to the page request just made and gives its filter bytes.
    QByteArray AwaitPage(TAlarmsListEx* list, std::size_t requests)
    {
        EXPECT_TRUE(PumpUntil([&] { return alarmService.HistoryFilters().size() == requests && !list->AwaitingContent; },
                              3000));
        const std::vector<QByteArray> filters = alarmService.HistoryFilters();
        return filters.empty() ? QByteArray() : filters.back();
    }

    // Presses and releases a paging button of the info panel.
    void PressButton(int button)
    {
        const rtl::TRect r = screen->PagingButtonRect(button);
        const QPointF at((r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton which = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, screen->boxInfo->mapToGlobal(at), which, held, Qt::NoModifier);
            QApplication::sendEvent(screen->boxInfo, &event);
        }
    }

    TfrmAlarms* screen = nullptr;
};

TEST_F(AlarmHistory, PagesFollowTheServerFiftyRecordsAtATime)
{
    alarmService.ServeHistory(120, {4, 5, 9});
    screen->SetSelection(session, 0, 0);
    screen->mnuAlarmsClickItem(2);
    TAlarmsListEx* list = screen->CurrentServer->HistoryList;
    ASSERT_NE(list, nullptr);
    QByteArray filter = AwaitPage(list, 1);
    EXPECT_EQ(WordAt(filter, 0), 50u);
    EXPECT_EQ(WordAt(filter, 4), 1u);
    EXPECT_EQ(std::uint8_t(filter[8]), 0); // history of the whole server
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageHistory; }, 1000));
    EXPECT_TRUE(screen->grdHistory->isVisibleTo(screen));
    EXPECT_EQ(list->Count(), 50);
    // Records of terminal 9 (every third from record 2), which the session does not list, get no row.
    EXPECT_EQ(screen->HistoryRows->Count(), 50 - 17);
    EXPECT_FALSE(screen->PreviousEnabled);
    EXPECT_TRUE(screen->NextEnabled);
    EXPECT_EQ(screen->RangeText(), QStringLiteral("Alarmen 1 tot 50 van 120."));

    // The third row of the second page is record 53.
    PressButton(4);
    filter = AwaitPage(list, 2);
    EXPECT_EQ(WordAt(filter, 4), 51u);
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageHistory; }, 1000));
    QString number;
    screen->grdHistoryGetBoundText(screen->grdHistory, screen->grdHistory->FindColumnById(0),
                                   screen->HistoryRows->GetRow(2), number);
    EXPECT_EQ(number.toInt(), 51 + screen->HistoryRows->GetRow(2)->SourceIndex);
    EXPECT_TRUE(screen->PreviousEnabled);

    PressButton(5); // the last page of 120 starts at 101
    filter = AwaitPage(list, 3);
    EXPECT_EQ(WordAt(filter, 4), 101u);
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageHistory; }, 1000));
    EXPECT_FALSE(screen->NextEnabled);
    EXPECT_EQ(screen->RangeText(), QStringLiteral("Alarmen 101 tot 120 van 120."));
    PressButton(2);
    EXPECT_EQ(WordAt(AwaitPage(list, 4), 4), 51u);
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageHistory; }, 1000));
    PressButton(2);
    EXPECT_EQ(WordAt(AwaitPage(list, 5), 4), 1u);
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageHistory; }, 1000));
    EXPECT_FALSE(screen->PreviousEnabled);

    // The events of one terminal: a list of their own, filtered on the terminal.
    // A new selection asks for the history page shown again, restarting at the first record.
    screen->SetSelection(session, 2, 5);
    filter = AwaitPage(list, 6);
    EXPECT_EQ(WordAt(filter, 4), 1u);
    EXPECT_EQ(std::uint8_t(filter[8]), 0x02);
    screen->mnuAlarmsClickItem(3);
    TAlarmsListEx* events = screen->CurrentServer->EventsList;
    ASSERT_NE(events, nullptr);
    filter = AwaitPage(events, 7);
    EXPECT_EQ(std::uint8_t(filter[8]), 0x01 | 0x02);
    EXPECT_EQ(WordAt(filter, 9), 5u);
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageEvents; }, 1000));
    EXPECT_FALSE(screen->grdEvents->FindColumnById(6)->Visible()); // one terminal: no terminal column
    Save(screen, "events");
}

TEST_F(AlarmHistory, LastAndNextFollowTheTotal)
{
    struct Case {
        std::uint32_t total;
        std::uint32_t first;
        int button;
        std::uint32_t expected;
        bool nextEnabled;
    };
    const Case cases[] = {
        {120, 1, 5, 101, true},  // last of 120
        {100, 1, 5, 51, true},   // last of 100
        {100, 51, 1, 1, false},  // next off at 51 of 100 (51 + 50 is not below 100)
        {100, 51, 2, 1, false},  // previous from 51
    };
    alarmService.ServeHistory(0, {4}, true);
    screen->SetSelection(session, 0, 0);
    screen->mnuAlarmsClickItem(2);
    TAlarmsListEx* list = screen->CurrentServer->HistoryList;
    ASSERT_NE(list, nullptr);
    std::size_t requests = 1;
    ASSERT_TRUE(PumpUntil([&] { return alarmService.HistoryFilters().size() == requests; }, 3000));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " from " << c.first << " button " << c.button);
        list->Total = c.total;
        list->FirstNumber = c.first;
        list->AwaitingContent = false;
        screen->ShowPage(TfrmAlarms::PageHistory);
        EXPECT_EQ(screen->NextEnabled, c.nextEnabled);
        EXPECT_EQ(screen->PreviousEnabled, c.first > 1);
        PressButton(c.button);
        ++requests;
        ASSERT_TRUE(PumpUntil([&] { return alarmService.HistoryFilters().size() == requests; }, 3000));
        EXPECT_EQ(WordAt(alarmService.HistoryFilters().back(), 4), c.expected);
        // The page is outstanding: the screen waits with its animation.
        EXPECT_EQ(screen->Page, TfrmAlarms::PageWaiting);
    }
    screen->AnimationFrame = 0;
    for (int tick = 0; tick < 28; ++tick)
        screen->WMTimer(2);
    EXPECT_EQ(screen->AnimationFrame, 0);
    screen->WMTimer(2);
    EXPECT_EQ(screen->AnimationFrame, 1);

    // Below protocol 137 no page can be chosen, and the range counts what the list holds.
    session->ServerInfo.ProtocolVersion = 136;
    list->Total = 812;
    list->FirstNumber = 801;
    list->AwaitingContent = false;
    screen->ShowPage(TfrmAlarms::PageHistory);
    EXPECT_FALSE(screen->FirstEnabled || screen->PreviousEnabled || screen->NextEnabled || screen->LastEnabled);
    EXPECT_EQ(screen->RangeText(), QStringLiteral("Alarmen 801 tot 0 van 812."));
    session->ServerInfo.ProtocolVersion = 146;
    screen->ShowPage(TfrmAlarms::PageHistory);
    EXPECT_EQ(screen->RangeText(), QStringLiteral("Alarmen 801 tot 812 van 812."));
}

TEST_F(AlarmHistory, GridsKeepWholeRows)
{
    alarmService.ServeHistory(40, {4, 5});
    screen->SetSelection(session, 0, 0);
    screen->mnuAlarmsClickItem(2);
    TAlarmsListEx* list = screen->CurrentServer->HistoryList;
    ASSERT_NE(list, nullptr);
    AwaitPage(list, 1);
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageHistory; }, 1000));
    // Another window of the main form may have taken the work area meanwhile: fill it again.
    ASSERT_TRUE(FillWorkArea(screen));
    TVuskDrawGrid* grid = screen->grdHistory;
    const int space = screen->panClient->height() - grid->y();
    // Whole rows fill the page, rows of the default height below the grid's last one.
    const auto rowHeight = [&](int i) { return i < grid->RowCount() ? grid->RowHeights(i) : grid->DefaultRowHeight(); };
    int whole = 1;
    for (int i = 0; whole + rowHeight(i) + 1 <= space; ++i)
        whole += rowHeight(i) + 1;
    EXPECT_EQ(grid->height(), whole - 2);
    EXPECT_EQ(screen->boxInfo->y() + screen->boxInfo->height(), grid->y() + grid->height() + 1);
    Save(screen, "history");
}

TEST_F(AlarmHistory, GridCellsShowNumberCodeAddressResetAndGroup)
{
    alarmService.ServeHistory(0, {4}, true);
    screen->SetSelection(session, 0, 0);
    screen->RequestHistoryPage();
    TAlarmsListEx* list = screen->CurrentServer->HistoryList;
    list->FirstNumber = 51;
    auto* group = static_cast<TScadaGroupItem*>(
        session->ParametersClient->GetOrCreateTerminalGroups(4)->GetOrAddServerGroup(4, 77, 0));
    group->Kind = 1;
    struct Record {
        std::uint16_t level, code, device;
        std::uint32_t resetUser, scadaGroup;
        double reset;
    };
    const Record records[] = {
        {4, 0xC123, 0x0205, 17, 0, 46000.75},  // device 5.2, reset by an unknown user
        {6, 0x0042, 0xFF05, 0, 0, 46000.75},   // device 5 (no sub-address), reset without a user
        {2, 0x0043, 0xFFFF, 0, 77, 0},         // no device: the group's button; never reset
    };
    for (std::size_t i = 0; i < std::size(records); ++i) {
        auto* record = static_cast<TAlarmRecordEx*>(list->CreateRecord());
        record->ID = static_cast<std::int32_t>(i + 1);
        record->TerminalID = 4;
        record->State = records[i].level;
        record->Word2 = records[i].code;
        record->Word4 = records[i].device;
        record->UserID = records[i].resetUser;
        record->ScadaGroupID = records[i].scadaGroup;
        record->Time1 = 46000.25;
        record->Time2 = 46000.5;
        record->Time3 = records[i].reset;
        static_cast<rtl::TList&>(*list).Add(static_cast<rtl::TObject*>(record));
    }
    screen->HistoryRows->SetSourceList(nullptr);
    screen->HistoryRows->SetSourceList(list);
    ASSERT_EQ(screen->HistoryRows->Count(), 3);
    TVuskDrawGrid* grid = screen->grdHistory;
    const auto text = [&](int column, int row) {
        QString value;
        screen->grdHistoryGetBoundText(grid, grid->FindColumnById(column), screen->HistoryRows->GetRow(row), value);
        return value;
    };
    EXPECT_EQ(text(0, 2), QStringLiteral("53"));
    EXPECT_EQ(text(2, 0), QStringLiteral("291")); // 0xC123 & 0x3FFF
    EXPECT_EQ(text(5, 0), QStringLiteral("dd-mm-yyyy"));
    EXPECT_TRUE(text(5, 2).isEmpty());
    // The drawn cells, recorded: address lines, reset lines, level glyphs.
    const auto draw = [&](int column, int row) {
        auto device = std::make_unique<RecordingDevice>();
        QPainter painter(device.get());
        ui::TCanvas canvas(painter);
        rtl::TRect rect{0, 0, 400, 30};
        bool defaultDraw = true;
        screen->grdHistoryBoundDrawCell(grid, grid->FindColumnById(column), screen->HistoryRows->GetRow(row), canvas,
                                        rect, {}, defaultDraw);
        painter.end();
        return device;
    };
    EXPECT_NE(draw(3, 0)->engine.Find(QStringLiteral("Adres: 5.2")), nullptr);
    EXPECT_NE(draw(3, 1)->engine.Find(QStringLiteral("Adres: 5")), nullptr);
    EXPECT_EQ(draw(3, 2)->engine.pictures.size(), 1u); // the group's arrow, no board
    EXPECT_NE(draw(5, 0)->engine.Find(QStringLiteral("Gebruiker 17")), nullptr);
    const auto resetTime = draw(5, 1);
    ASSERT_EQ(resetTime->engine.texts.size(), 2u);
    EXPECT_EQ(resetTime->engine.texts[1].text, QStringLiteral("18:00"));
    EXPECT_TRUE(draw(5, 2)->engine.texts.empty());
    EXPECT_EQ(TfrmAlarms::HistoryLevelGlyphX(4), 40);  // tools
    EXPECT_EQ(TfrmAlarms::HistoryLevelGlyphX(6), 80);  // red bell
    EXPECT_EQ(TfrmAlarms::HistoryLevelGlyphX(-3), 80);
    EXPECT_EQ(TfrmAlarms::PrintLevelGlyphX(4), 80);    // the printout's own table

    // The group's button hands the group to the main window for the parameter table.
    screen->grdHistoryBtnClick(grid, screen->HistoryRows->GetRow(2), 4);
    TScadaGroupDragObject* carried = screen->AlarmList->GroupDragObject();
    ASSERT_NE(carried, nullptr);
    ASSERT_EQ(carried->Groups.size(), 1u);
    EXPECT_EQ(carried->Groups[0].get(), group);
    EXPECT_EQ(carried->Session, session);
    screen->grdHistoryBtnClick(grid, screen->HistoryRows->GetRow(0), 4); // no group: nothing
    EXPECT_EQ(screen->AlarmList->GroupDragObject(), carried);
}

TEST_F(AlarmHistory, PagingButtonsHoverAndPress)
{
    alarmService.ServeHistory(120, {4});
    screen->SetSelection(session, 0, 0);
    screen->mnuAlarmsClickItem(2);
    TAlarmsListEx* list = screen->CurrentServer->HistoryList;
    AwaitPage(list, 1);
    ASSERT_TRUE(PumpUntil([&] { return screen->Page == TfrmAlarms::PageHistory; }, 1000));
    const rtl::TRect next = screen->PagingButtonRect(4);
    const QRect area(next.Left, next.Top, next.Width(), next.Height());
    const QImage plain = screen->boxInfo->grab().toImage().copy(area);
    const QPointF at((next.Left + next.Right) / 2.0, (next.Top + next.Bottom) / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, screen->boxInfo->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(screen->boxInfo, &move);
    EXPECT_EQ(screen->HoverButton, 4);
    EXPECT_EQ(screen->HoverRect, next);
    EXPECT_EQ(screen->boxInfo->toolTip(), QStringLiteral("Volgende 50 alarmen."));
    const QImage hovered = screen->boxInfo->grab().toImage().copy(area);
    EXPECT_NE(hovered, plain);
    QMouseEvent press(QEvent::MouseButtonPress, at, screen->boxInfo->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(screen->boxInfo, &press);
    EXPECT_EQ(screen->PressedRect, next);
    const QImage pressed = screen->boxInfo->grab().toImage().copy(area);
    EXPECT_NE(pressed, hovered); // the glyph sits a pixel lower and further right
    Save(screen->boxInfo, "paging-pressed");
    // The size box is no button: the hover ends there.
    const QPointF box(110, (next.Top + next.Bottom) / 2.0);
    QMouseEvent away(QEvent::MouseMove, box, screen->boxInfo->mapToGlobal(box), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(screen->boxInfo, &away);
    EXPECT_TRUE(rtl::IsRectEmpty(screen->HoverRect));
}

TEST_F(AlarmHistory, ASessionThatEndsTakesItsPageListsAlong)
{
    auto other = std::make_unique<TVuskClient>();
    other->SetServerID(0x10077);
    screen->SetSelection(other.get(), 0, 0);
    screen->RequestHistoryPage();
    screen->mnuAlarmsClickItem(3);
    ASSERT_NE(screen->CurrentServer->HistoryList, nullptr);
    screen->ShowPage(TfrmAlarms::PageHistory);
    TServerEntry* entry = screen->CurrentServer;
    other.reset();
    EXPECT_EQ(screen->CurrentServer, nullptr);
    EXPECT_EQ(entry->HistoryList, nullptr);
    EXPECT_EQ(entry->EventsList, nullptr);
    EXPECT_EQ(screen->HistoryRows->SourceList(), nullptr);
    // The form closes later without touching the session that went.
    delete screen;
    screen = nullptr;
}

} // namespace
