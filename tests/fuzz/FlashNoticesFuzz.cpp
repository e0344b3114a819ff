#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/VuskClient.h"
#include "devices/FlashDevicesInfoList.h"
#include "devices/FrameDeviceFlash.h"
#include "localdb/DeviceRecords.h"
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/fuzz/FuzzSession.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdlib>
#include <exception>
#include <vector>

// The flash page of the set-up window as it follows an upload: the server's notices ('B'10
// success, 'B'11 failure, 'B'13 a bus status with its step and board) and the upload's own reply
// arrive in the input's order (see `TFuzzServerConnection`), among the engineer's turns (another
// file named, FLASH again, a language switch, clearing the list, the silence running out, the link
// lost, the session ending) and the bus's new device lists. The first byte picks the server's protocol and how many of the terminal's boards are
// listed. Whatever the input, nothing crashes or throws, every board's status is one the page
// knows, and an upload is done only when every listed board has its new firmware.
namespace {

constexpr std::uint16_t Protocols[] = {140, 141, 146};
constexpr std::uint16_t Terminal = 5;
constexpr std::uint16_t BoardType = 23;
constexpr std::uint16_t BoardAddresses[] = {0x010C, 0x020C, 0x030C};

// A session logged in as an engineer, a terminal's boards of one type and a firmware image that
// fits their flash: made once, as the demo's engineer would find them.
struct Workshop {
    TFuzzEngineerSession session{"B", 30};
    TDeviceVersionRecord version;
    std::vector<TExBaseDevice*> boards;
    QString image = FuzzScratchFolder().filePath(QStringLiteral("board.hex"));

    Workshop()
    {
        // Every refused notice and empty text warns; a run of millions of inputs need not read them.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        SetDialogRunner([](QDialog&) { return mrOk; });
        FuzzCore();
        version.DeviceType = BoardType;
        version.MemoryAreaCount = 1;
        version.AreaStart[0] = 0;
        version.AreaEnd[0] = 0xFFFF;
        for (std::uint16_t address : BoardAddresses) {
            auto* data = new TDeviceData;
            data->TerminalID = Terminal;
            data->Address = address;
            data->DeviceType = BoardType;
            data->Online = true;
            auto* board = new TExDevice(nullptr, data);
            board->DeviceVersion = &version;
            board->AddRef(); // the run's own reference: a list that drops the board never frees it
            boards.push_back(board);
        }
        WriteFuzzFile(image, QByteArrayLiteral(":04010000DEADBEEFC3\n:00000001FF\n"));
    }
};

Workshop& Bench()
{
    static auto* workshop = new Workshop; // lives for the whole run, never torn down
    return *workshop;
}

void Act(TfrmDeviceFlash& page, TFuzzEngineerSession& session, const FuzzMessage& turn)
{
    const std::uint8_t what = turn.Payload.isEmpty() ? 0 : std::uint8_t(turn.Payload[0]);
    switch (what % 8) {
    case 0: page.Edit4->setText(what & 0x80 ? QString() : Bench().image); break;
    case 1: page.Button11Click(); break;
    case 2: NotifyEvent(0, TVuskClient::ApplicationChannel, TVuskClient::LanguageChangedCode, 0); break;
    case 3: page.Button1Click(); break;
    case 4: QCoreApplication::processEvents(); break; // the silence that ends an upload runs out
    case 5: session.NotifyConnectionListeners(TScadaConnection::EventLinkClosed, 0); break;
    case 6: NotifyEvent(0, TVuskClient::SessionChannel, 7, 0); break; // a terminal's device list changed
    default: session.NotifyConnectionListeners(TScadaConnection::EventSessionEnding, 0); break;
    }
}

void Check(const TfrmDeviceFlash& page)
{
    const TFlashDevicesInfoList& list = *page.DevicesList();
    for (int i = 0; i < list.Count(); ++i) {
        const TFlashDeviceItem* item = list.GetItem(i);
        if (item->Status < 0 || item->Status > TFlashDeviceItem::StatusTimeout)
            std::abort();
        if (page.UploadDone() && !page.Uploading() && !item->Finished())
            std::abort();
    }
}

void RunUpload(const std::uint8_t* data, std::size_t size)
{
    Workshop& workshop = Bench();
    TFuzzEngineerSession& session = workshop.session;
    session.ServerInfo.ProtocolVersion = Protocols[data[0] % std::size(Protocols)];
    session.Begin(data + 1, size - 1);
    {
        TfrmDeviceFlash page(nullptr);
        // The silence ends the upload only on the turn that lets time pass.
        page.WaitLimitMs = 0;
        const std::size_t listed = 1 + (data[0] >> 2) % std::size(BoardAddresses);
        for (std::size_t i = 0; i < listed; ++i)
            page.DevicesList()->AddDevice(workshop.boards[i], &session);
        page.Edit4->setText(workshop.image);
        page.Button11Click();
        FuzzMessage turn;
        while (session.NextTurn(turn)) {
            Act(page, session, turn);
            Check(page);
        }
        session.Finish();
        Check(page);
    }
    FuzzDeleteLeftovers();
}

} // namespace

int FuzzFlashNotices(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    try {
        RunUpload(data, size);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
