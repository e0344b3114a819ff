#include "client/VuskClient.h"

#include "client/VuskClientCanTerminals.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskComboBox.h"
#include "sessionui/PanelCanServer.h"
#include "sessionui/PanelCanServerHost.h"
#include "sessionui/PanelWidgets.h"
#include "sessionui/SpecialCsvExports.h"
#include "sessionui/TerminalListBox.h"
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QTime>
#include <QTimeEdit>

#include <cstdlib>
#include <exception>
#include <memory>

// The server panel's pages that take the server's answers: the special CSV exports of the repair
// page ('L'19 and 'L'21 replies, saved where the user says), the terminal clock page's time
// written to a terminal ('c'45, waited for) and a terminal's clock as the server reports it
// (terminal table and 'c'2 before protocol 137), shown and drawn. The first byte picks the server's protocol and
// whether the user keeps the chosen file; then the server's messages follow (see
// `TFuzzServerConnection`), the user's turns among them: the turn's first payload byte picks the
// action (an export chosen and generated, the period moved, the time edited or taken from the PC,
// the time written, a terminal's clock shown), the rest its arguments. Whatever the input, nothing crashes or throws, and a
// saved file holds exactly the content of a reply.
namespace {

struct TProtocol {
    std::uint16_t Version;
    std::uint16_t Minor;
};
// Below the clock write, with it, the newest, and one whose terminals come as a table with their
// clocks ('t'2, 't'20, 't'1, 'c'2).
constexpr TProtocol Protocols[] = {{141, 25}, {141, 26}, {146, 70}, {136, 0}};
// The first day of the period the repair page starts with.
constexpr double FirstOf2021 = 44197;

class TFuzzPanelHost : public IPanelCanServerHost {
public:
    QString SavedPath = FuzzScratchFolder().filePath(QStringLiteral("export.csv"));
    bool KeepChosenFile = true;
    int Saves = 0;

    bool IsUserAdmin() override { return true; }
    std::int32_t MainUserLevel() override { return 50; }
    bool ChooseFile(FileDialog, const QString&, const QString&, QString& path) override
    {
        path = SavedPath;
        Saves += KeepChosenFile;
        return KeepChosenFile;
    }
    bool ChoosePicture(QString&) override { return false; }
    bool AskYesNo(std::int16_t, const QString&) override { return false; }
    void ShowMessage(const QString&) override {}
    void ShowPopup(const QString&, int) override {}
};

// A session logged in as an engineer, the panel's host and the panel, made once. Making the
// panel took most of each run: it is kept for many inputs, as a panel left open, and made anew
// now and then, so its own making and ending stay covered.
class Office {
public:
    TFuzzEngineerSession session{"Lct", 50};
    TFuzzPanelHost host;

    Office()
    {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        FuzzCore();
    }

    // The panel as the server node's commands open it: the repair page with the export choices,
    // and the clock page of the server's properties.
    TPanelCanServer& OpenPanel()
    {
        if (!panel || ++inputsSinceMade >= InputsPerPanel) {
            panel.reset();
            panel = std::make_unique<TPanelCanServer>();
            panel->Host = &host;
            inputsSinceMade = 0;
        }
        panel->cboRepairMethods->Items().Clear();
        panel->calStart->SetSelectedDate(FirstOf2021);
        panel->calEnd->SetSelectedDate(FirstOf2021 + 364);
        panel->BindSession(&session);
        panel->HandlePanelCommand(4);
        panel->HandlePanelCommand(0);
        return *panel;
    }

    void ClosePanel() { panel.reset(); }

private:
    static constexpr int InputsPerPanel = 256;
    std::unique_ptr<TPanelCanServer> panel;
    int inputsSinceMade = 0;
};

Office& Desk()
{
    // Lives for the whole run and is never torn down. Its panel, a window, cannot go at exit:
    // the thread storage Qt's widgets use is gone before any exit handler runs, so the panel
    // crashed both when the application object's end reached it and when an exit handler closed
    // it. The run ends here instead, with the fuzzer's own status, before the application object's
    // end; its making and ending stay covered by the panel made anew every few hundred inputs.
    // The corpus replay ends as any test program, so the sanitizers' leak search still runs.
    static auto* office = [] {
        auto* made = new Office;
#ifdef ZUR_LIBFUZZER
        on_exit([](int status, void*) { std::_Exit(status); }, nullptr);
#endif
        return made;
    }();
    return *office;
}

std::uint8_t Byte(const QByteArray& bytes, int at)
{
    return at < bytes.size() ? std::uint8_t(bytes[at]) : 0;
}

void Act(TPanelCanServer& panel, const FuzzMessage& turn)
{
    const QByteArray& p = turn.Payload;
    switch (Byte(p, 0) % 7) {
    case 0: {
        // The export, by its place in the list, with the terminal the request names.
        const int count = panel.cboRepairMethods->Items().Count();
        if (count > 0)
            panel.cboRepairMethods->SetItemIndex(Byte(p, 1) % count);
        panel.SelectedTerminal = Byte(p, 2);
        panel.cmdGenerateClick();
        break;
    }
    case 1:
        // The period, days around the start of 2021 (either way round).
        panel.calStart->SetSelectedDate(FirstOf2021 + Byte(p, 1) - 128);
        panel.calEnd->SetSelectedDate(FirstOf2021 + Byte(p, 2) - 128);
        break;
    case 2: panel.txtTime->setTime(QTime(Byte(p, 1) % 24, Byte(p, 2) % 60, Byte(p, 3) % 60)); break;
    case 3: panel.cmdUsePCTimeClick(); break;
    case 4: panel.VuskCalendar1->SetSelectedDate(FirstOf2021 + Byte(p, 1)); panel.VuskCalendar1Click(); break;
    case 5:
        panel.SelectedTerminal = Byte(p, 1);
        panel.cmdSetTimeClick();
        break;
    default: {
        // A terminal's clock as the server reported it, on the clock page as it is opened again.
        panel.HandlePanelCommand(0);
        const int count = panel.lstTerminals2->Count();
        if (count > 0)
            panel.lstTerminals2->SetItemIndex(Byte(p, 1) % count);
        panel.cmdGetTimeClick();
        panel.boxTime->grab();
        break;
    }
    }
}

// A saved file holds the whole content of one reply of the CSV form (family, code and the
// content's size, with the content attached).
void CheckSaved(const TFuzzPanelHost& host, const std::uint8_t* data, std::size_t size)
{
    if (host.Saves == 0)
        return;
    const QByteArray saved = ReadFuzzFile(host.SavedPath);
    bool found = false;
    ForEachFuzzMessage(data, size, [&](const FuzzMessage& message) {
        found = found || (message.Payload.size() == 5 && !message.Stream.isEmpty() && message.Stream == saved);
    });
    if (!found)
        std::abort();
}

void RunPanel(const std::uint8_t* data, std::size_t size)
{
    Office& office = Desk();
    TFuzzEngineerSession& session = office.session;
    const TProtocol protocol = Protocols[data[0] % std::size(Protocols)];
    session.ServerInfo.ProtocolVersion = protocol.Version;
    session.ServerInfo.ProtocolMinor = protocol.Minor;
    office.host.KeepChosenFile = !(data[0] & 0x80);
    office.host.Saves = 0;
    QFile::remove(office.host.SavedPath);
    session.Begin(data + 1, size - 1);
    // The session asks for its terminals as after a login; those of earlier inputs stay until
    // a table replaces them, as on a session that stays open.
    if (protocol.Version <= 136)
        TVuskClientCanTerminals::Of(&session)->RequestTerminals();
    TPanelCanServer& panel = office.OpenPanel();
    FuzzMessage turn;
    while (session.NextTurn(turn))
        Act(panel, turn);
    session.Finish();
    CheckSaved(office.host, data + 1, size - 1);
    FuzzDeleteLeftovers();
}

} // namespace

int FuzzServerPanelAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    try {
        RunPanel(data, size);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
