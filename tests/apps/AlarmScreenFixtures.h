#pragma once
#include "LinkedSessionFixtures.h"

#include "app/core/UserSettings.h"
#include "apps/alarms/FormAlarms.h"
#include "apps/alarms/FrameAlarms.h"
#include "client/ClientAlarmsEx.h"
#include "client/ServerVersion.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTime.h"
#include "demo/server/FakeAlarms.h"

#include <QImage>
#include <QMdiSubWindow>
#include <cstring>

// A main window whose active connection is linked to the fake server's alarm service, with the
// online CAN terminals 4 ("Kas 4", site 2) and 5 ("Kas 5", site 3) and the alarm screens
// registered; the user works at level 40.
class AlarmScreenFixture : public LinkedSessionFixture {
protected:
    void SetUp() override
    {
        LinkedSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterAlarmViews();
        EffectiveUserLevel = 40;
        user.Level = user.MaxLevel = 40;
        session->RequestTimeoutMs = 400;
        // A server of today's codes: levels and states as they stand.
        session->ServerInfo.ServerVersion = session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 1);
        AddTerminal(4, QStringLiteral("Kas 4"));
        AddTerminal(5, QStringLiteral("Kas 5"));
        session->AlarmsClient->Activate();
        ASSERT_TRUE(server.WaitForFrames(1));
    }
    void TearDown() override
    {
        EffectiveUserLevel = 0;
        LinkedSessionFixture::TearDown();
    }

    // Maximizes the screen's window and waits until the screen fills the work area (the main
    // window lays its work area out once it is shown).
    static bool FillWorkArea(TfrmAlarms* screen)
    {
        if (auto* window = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
            window->showMaximized();
        return PumpUntil([&] { return screen->height() > 500; }, 3000);
    }

    TTerminalDeviceData* AddTerminal(std::uint32_t number, const QString& name)
    {
        TVuskClientCanTerminals* terminals = TVuskClientCanTerminals::Of(session);
        TTerminalDeviceData* terminal = terminals->CreateItem();
        terminal->ID = DeviceKey(number, TerminalAddress);
        terminal->TerminalID = static_cast<std::uint16_t>(number);
        terminal->Name = name;
        terminal->Online = true;
        terminals->InsertSorted(terminal);
        terminal->SetConnectionState(TTerminalDeviceData::StateOnline);
        return terminal;
    }

    // Sends the list and waits until the replica holds exactly its alarms.
    void Deliver(const std::vector<fake::ServerAlarm>& alarms)
    {
        alarmService.SendAlarms(alarms);
        ASSERT_TRUE(PumpUntil([&] {
            if (session->AlarmsClient->Count() != static_cast<int>(alarms.size()))
                return false;
            for (const fake::ServerAlarm& a : alarms)
                if (!session->AlarmsClient->FindAlarm(a.id))
                    return false;
            return true;
        }, 3000));
    }

    // An alarm that started at local time `start`: the server's lists carry universal time.
    static fake::ServerAlarm Alarm(std::uint32_t id, std::uint32_t terminal, std::uint8_t level, double start,
                                   std::uint8_t state = 2)
    {
        fake::ServerAlarm a;
        a.id = id;
        a.terminal = terminal;
        a.level = level;
        a.state = state;
        a.pos = static_cast<std::uint16_t>(id);
        a.code = static_cast<std::uint16_t>(100 + id);
        a.address = 0xFFFF;
        a.start = a.change = LocalToUniversalTime(start);
        return a;
    }

    TAlarmExItem* Item(std::uint32_t id) const
    {
        return static_cast<TAlarmExItem*>(session->AlarmsClient->FindAlarm(id));
    }

    std::vector<std::uint32_t> RowIDs(const TFrameAlarms& frame) const
    {
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < frame.Rows().Count(); ++i)
            ids.push_back(frame.RowAlarm(i)->AlarmID());
        return ids;
    }

    static QImage Save(QWidget* widget, const QString& name)
    {
        QImage image = widget->grab().toImage();
        const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!folder.isEmpty())
            image.save(QStringLiteral("%1/alarms-%2.png").arg(folder, name));
        return image;
    }

    fake::FakeAlarmService alarmService{server};
    const double now = rtl::Now();
};

// The same with an alarm list of its own, not yet bound to the session.
class AlarmFrameFixture : public AlarmScreenFixture {
protected:
    void SetUp() override
    {
        AlarmScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        frame = std::make_unique<TFrameAlarms>(nullptr);
        frame->resize(900, 300);
    }
    void TearDown() override
    {
        frame.reset();
        AlarmScreenFixture::TearDown();
    }

    std::unique_ptr<TFrameAlarms> frame;
};

// The 32-bit word of a message at a byte offset.
inline std::uint32_t WordAt(const QByteArray& payload, int offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, payload.constData() + offset, 4);
    return value;
}
