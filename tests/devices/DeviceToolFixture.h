#pragma once
// The demo installation's controllers on terminal 5 reached by device tools of a logged-in
// session: A (address 20, firmware 4.23, device type 4) and B (address 21, firmware 4.19).
#include "SystemSetupFixture.h"

#include "app/core/MessageDialogs.h"
#include "devices/tools/ToolApp_Default.h"
#include "demo/plant/DemoController.h"

#include <QMessageBox>
#include <memory>

class DeviceToolFixture : public SystemSetupFixture {
protected:
    using Bus = fake::DemoBus;

    DeviceToolFixture()
    {
        // Values set by hand must not be overwritten by the plant's pushes.
        plant.PushIntervalMs = 3600 * 1000;
    }
    void TearDown() override
    {
        SetDialogRunner({});
        tools.clear();
        SystemSetupFixture::TearDown();
    }

    bool Start(const QString& user = QStringLiteral("service"))
    {
        session = LoggedInAsService(user);
        return session != nullptr;
    }
    TBaseDeviceData* Record(std::uint8_t address) const
    {
        TVuskClientCanTerminals* replica = TVuskClientCanTerminals::Of(session);
        TTerminalDeviceData* terminal = replica ? replica->FindTerminal(Bus::ControllerTerminal) : nullptr;
        // The sub-address byte 0xFF: a board reached without one.
        const auto word = static_cast<std::uint16_t>(0xFF00 | address);
        return terminal ? replica->FindDevice(terminal->Devices.get(), Bus::ControllerTerminal, word) : nullptr;
    }
    fake::DemoController& Controller(std::uint8_t address) { return *plant.Bus().Controller(Bus::ControllerTerminal, address); }
    TBaseToolApp& Tool(std::uint8_t address)
    {
        auto tool = std::make_unique<TToolApp_Default>(nullptr);
        tool->SetConnection(session);
        tool->Device = Record(address);
        tools.push_back(std::move(tool));
        return *tools.back();
    }
    // Polls as the set-up window does, granting the turn at once, until the tool is in `state`.
    static bool RunUntilState(TBaseToolApp& tool, int state)
    {
        return PumpUntil([&] {
            bool idle = true;
            tool.Poll(TBaseToolApp::PollStep, idle);
            if (tool.Phase == TBaseToolApp::PhaseWaiting)
                tool.Phase = TBaseToolApp::PhaseGranted;
            return tool.State == state;
        });
    }
    // The test pump never lets the loop block, so the idle work runs from here: one cycle of the
    // core's main tasks per turn.
    static bool PumpWithIdle(const std::function<bool()>& done, int limitMs = LeastWaitMs)
    {
        return PumpFor([&] {
            for (int i = 0; i <= VuskCore->MainTasks->Count(); ++i) {
                bool idle = true;
                VuskCore->MainTasks->ApplicationIdle(idle);
            }
            return done();
        }, limitMs);
    }
    // Repeats a slot request as a tool's step does until it completes.
    static int UntilDone(const std::function<int()>& request)
    {
        int result = TBaseToolApp::Pending;
        PumpUntil([&] { return (result = request()) != TBaseToolApp::Pending; });
        return result;
    }
    // The properties the controller was asked for, in order.
    std::vector<std::uint32_t> Asked(std::uint8_t address, bool writes = false)
    {
        std::vector<std::uint32_t> asked;
        for (const auto& r : Controller(address).Requests())
            if (r.write == writes)
                asked.push_back(r.property);
        return asked;
    }
    // Answers every dialog: message boxes with `answer`, other dialogs through `other`; the texts
    // of the message boxes are kept.
    void AnswerDialogs(int answer, std::function<int(QDialog&)> other = {})
    {
        SetDialogRunner([this, answer, other](QDialog& dialog) {
            if (auto* box = dynamic_cast<QMessageBox*>(&dialog)) {
                messages.append(box->text());
                const QMessageBox::StandardButton wanted = answer == mrYes   ? QMessageBox::Yes
                                                           : answer == mrNo    ? QMessageBox::No
                                                           : answer == mrCancel ? QMessageBox::Cancel
                                                                                : QMessageBox::Ok;
                QAbstractButton* button = box->button(wanted) ? box->button(wanted) : box->button(QMessageBox::Ok);
                if (button)
                    button->click();
                return answer;
            }
            return other ? other(dialog) : mrCancel;
        });
    }
    static QString Text(std::int32_t id) { return VuskCore->GetText(id); }

    TVuskClient* session = nullptr;
    std::vector<std::unique_ptr<TBaseToolApp>> tools;
    QStringList messages;
};
