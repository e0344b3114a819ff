// The terminal time page of the server panel: a terminal's clock as a running analog clock, a
// calendar and a time edit, written to the terminal through the server.
// First: the session's headers take names that Qt's keyword macros would replace.
#include "client/VuskClient.h"

#include "sessionui/PanelCanServer.h"

#include "app/core/VuskCore.h"
#include "client/TerminalDeviceData.h"
#include "sessionui/PanelCanServerHost.h"
#include "sessionui/PanelCanServerParts.h"
#include "sessionui/PanelWidgets.h"
#include "sessionui/TerminalClockFace.h"
#include "sessionui/TerminalListBox.h"
#include "controls/VuskCalendar.h"
#include "foundation/TimeUtils.h"
#include "protocol/PayloadBytes.h"
#include "platform/sys/TickCount.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimeEdit>

#include <cmath>

using namespace panelparts;

namespace {

constexpr int ClockSize = 125;
// SetTerminalTime compares this with byte 1 of the reply and shows a warning when they match.
constexpr std::uint8_t TimeRefused = 10;
constexpr double MillisecondsPerDay = 86400000.0;

// A time value counts days, with the time of day as its fraction: 45000.75 splits into day 45000
// and 0.75, which is 18:00. Rounding down in both functions keeps the fraction from 0 up to 1, so
// the two parts add up to the value again.
double DatePart(double value) { return std::floor(value); }
double TimePart(double value) { return value - std::floor(value); }

} // namespace

void TPanelCanServer::BuildTimePage()
{
    tabDateTime = new QWidget;
    PropPages->addTab(tabDateTime, QString());
    auto* grid = new QGridLayout(tabDateTime);
    lstTerminals2 = new TTerminalListBox(tabDateTime);
    lstTerminals2->OnClick = [this] { lstTerminalsClick(); };
    VuskCalendar1 = new TVuskCalendar(tabDateTime);
    VuskCalendar1->SetLocaleID(1043);
    VuskCalendar1->SetShowWeekNumbers(true);
    VuskCalendar1->SetShowTodayButton(true);
    VuskCalendar1->TodayTextID = 2210;
    VuskCalendar1->OnClick = TVuskNotifyEvent(this, &TPanelCanServer::CalendarClicked);
    boxTime = new TClockBox(tabDateTime);
    boxTime->setFixedSize(ClockSize, ClockSize);
    boxTime->setAutoFillBackground(true);
    boxTime->setStyleSheet(QStringLiteral("background: white;"));
    boxTime->OnPaint = [this](QPainter& painter) { boxTimePaint(painter); };
    txtTime = new QTimeEdit(tabDateTime);
    txtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // timeChanged also fires when code sets the time, which is why ShowClock blocks the edit's
    // signals while it fills it in.
    connect(txtTime, &QTimeEdit::timeChanged, this, [this] { txtTimeChange(); });
    cmdUsePCTime = Tagged(new QPushButton(tabDateTime), 10264);
    connect(cmdUsePCTime, &QPushButton::clicked, this, [this] { cmdUsePCTimeClick(); });
    cmdGetTime = Tagged(new QPushButton(tabDateTime), 10265);
    connect(cmdGetTime, &QPushButton::clicked, this, [this] { cmdGetTimeClick(); });
    cmdSetTime = Tagged(new QPushButton(tabDateTime), 10263);
    connect(cmdSetTime, &QPushButton::clicked, this, [this] { cmdSetTimeClick(); });
    chkTimeLocked = Tagged(new QCheckBox(tabDateTime), 1627);
    lab1616 = Caption(tabDateTime, 1616);
    lab1617 = Caption(tabDateTime, 1617);
    grid->addWidget(lstTerminals2, 0, 0, 6, 1);
    grid->addWidget(lab1616, 0, 1);
    grid->addWidget(VuskCalendar1, 1, 1, 3, 1);
    grid->addWidget(lab1617, 0, 2);
    grid->addWidget(boxTime, 1, 2);
    grid->addWidget(txtTime, 2, 2);
    grid->addWidget(cmdUsePCTime, 3, 2);
    grid->addWidget(cmdGetTime, 4, 2);
    grid->addWidget(cmdSetTime, 5, 2);
    grid->addWidget(chkTimeLocked, 4, 1);
}

void TPanelCanServer::ChooseClockBackground()
{
    if (!VuskCore)
        return;
    // Bits 4 to 7 of the tick count decide, so the second picture comes up for 16 of every 256
    // ticks: 0x1217 gives 0x10 and picks it, 0x1234 gives 0x30 and does not.
    const bool playful = (sys::GetTickCount() & 0xF0) == 0x10;
    ClockBackground = VuskCore->GetPngImage(playful ? QStringLiteral("CLOCK2_BG") : QStringLiteral("CLOCK_BG"));
}

void TPanelCanServer::SelectClockTerminal(const TTerminalDeviceData& terminal)
{
    chkTimeLocked->setEnabled(false);
    chkTimeLocked->setChecked(terminal.HasFlag(TTerminalDeviceData::FlagStatus1));
    chkTimeLocked->setEnabled(true);
    // This reads the lock box, so it has to come after the box has taken the terminal's flag. A
    // locked or offline terminal leaves the calendar disabled.
    VuskCalendar1->setEnabled(terminal.ConnectionState == TTerminalDeviceData::StateOnline &&
                              !chkTimeLocked->isChecked());
    DeviceTimeAtSelect = terminal.GetDeviceTime();
    PcTimeAtSelect = sys::GetTickCount();
    RefreshShownTime();
}

void TPanelCanServer::RefreshShownTime()
{
    // The time is worked out afresh from the base value and its tick instead of being added to the
    // last shown one, so rounding does not pile up. 43,200,000 ms after the base, 0.5 day is
    // added.
    ShownTime = DeviceTimeAtSelect + (sys::GetTickCount() - PcTimeAtSelect) / MillisecondsPerDay;
    ShowClock();
}

void TPanelCanServer::ShowClock()
{
    QDate date;
    QTime time;
    if (rtl::ToDateAndTime(ShownTime, date, time)) {
        // Without the blocker, setTime would call txtTimeChange, which makes the edit's whole
        // seconds the new base and calls back into this method through RefreshShownTime.
        const QSignalBlocker quiet(txtTime);
        txtTime->setTime(time);
    }
    VuskCalendar1->SetSelectedDate(ShownTime);
    boxTime->update();
}

void TPanelCanServer::CalendarClicked(QWidget*) { VuskCalendar1Click(); }

void TPanelCanServer::VuskCalendar1Click()
{
    // Only the day comes from the calendar: with a base of 45000.75, a click on day 45010 gives
    // 45010.75. The tick is renewed with the base, because RefreshShownTime adds the time between
    // the two.
    DeviceTimeAtSelect = DatePart(VuskCalendar1->SelectedDate()) + TimePart(DeviceTimeAtSelect);
    PcTimeAtSelect = sys::GetTickCount();
    RefreshShownTime();
}

void TPanelCanServer::txtTimeChange()
{
    const QTime time = txtTime->time();
    // The integer division drops the milliseconds before the conversion to days: 12:00:00.900
    // becomes 43200 s, and so 0.5.
    const double dayPart = (time.msecsSinceStartOfDay() / 1000) / 86400.0;
    DeviceTimeAtSelect = DatePart(DeviceTimeAtSelect) + dayPart;
    PcTimeAtSelect = sys::GetTickCount();
    RefreshShownTime();
}

void TPanelCanServer::cmdUsePCTimeClick()
{
    PcTimeAtSelect = sys::GetTickCount();
    DeviceTimeAtSelect = ShownTime = rtl::Now();
    boxTime->update();
}

void TPanelCanServer::cmdGetTimeClick()
{
    // This takes the same path as picking the terminal, so the lock box and the calendar's enabled
    // state are reset together with the clock.
    if (const TTerminalDeviceData* terminal = SelectedTerminalData(tabDateTime))
        SelectClockTerminal(*terminal);
}

void TPanelCanServer::cmdSetTimeClick() { SetTerminalTime(); }

void TPanelCanServer::SetTerminalTime()
{
    if (!Session || VersionWord() < ClockWriteVersion)
        return;
    // The message is packed by hand: two leading bytes, the terminal number at offset 2 and the
    // time as an eight-byte double at offset 6, 14 bytes in all. The time goes out in UTC, while
    // the page works in local time.
    std::uint8_t message[14] = {'c', 45};
    PutU32(message + 2, static_cast<std::uint32_t>(SelectedTerminal));
    PutF64(message + 6, LocalToUniversalTime(ShownTime));
    TScadaReply* reply = Session->SendAndWaitNoStream(message, sizeof message);
    if (!reply)
        return;
    if (reply->HasMessageID() && reply->Payload[1] == TimeRefused)
        Host->ShowPopup(Text(3679), 2);
    // The reply belongs to this method once it has arrived, so a new early return after the null
    // check must free it too.
    FreeReply(reply);
}

void TPanelCanServer::boxTimePaint(QPainter& painter)
{
    painter.fillRect(boxTime->rect(), Qt::white);
    PaintTerminalClock(painter, boxTime->size(), ClockBackground, ShownTime);
}
