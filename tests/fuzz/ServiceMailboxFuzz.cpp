#include "app/core/MessageDialogs.h"
#include "client/BaseDeviceData.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClientCanTerminals.h"
#include "devices/tools/FrameToolTarn.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzSession.h"

#include <QRegularExpression>
#include <QTableWidget>

#include <cstdlib>
#include <exception>

// The controller tool frame's raw exchange through the controller's mailbox: the engineer's grid
// (the request's and the answer's lengths, the request bytes) and the controller's bus answers to
// the words written and read, each waited for as on a real link (see `TFuzzServerConnection`;
// the server may also send messages of its own, its terminal table among them). The first two
// bytes are the lengths the grid holds (from -1 to 12, so some do not fit), the next
// `RequestBytes` its request bytes; the server's messages follow. Whatever the answers, nothing
// crashes or throws, the grid keeps its rows, and an answer cell is empty or two hexadecimal
// digits.
namespace {

constexpr std::uint16_t Terminal = 5;
constexpr std::uint16_t Controller = 0xFF14;
constexpr std::size_t RequestBytes = 12;
constexpr int LengthChoices = 14;
constexpr int LengthColumn = 1;
constexpr int AnswerColumn = 2;
constexpr int FirstByteRow = 3;

// A session logged in as an engineer whose terminal is online, and the controller tool's frame:
// made once, as the engineer finds them.
struct Workshop {
    TFuzzEngineerSession session{"cB", 50};
    TDeviceData device;
    TToolApp_Tarn tool{nullptr};
    TfrmToolTarn frame{nullptr};

    Workshop()
    {
        // Every refused word warns; a run of millions of inputs need not read them.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        SetDialogRunner([](QDialog&) { return mrOk; });
        FuzzCore();
        session.ServerInfo.ProtocolVersion = 141;
        session.Terminals->Valid = true;
        device.TerminalID = Terminal;
        device.Address = Controller;
        device.Online = true;
        tool.SetConnection(&session);
        tool.Device = &device;
        frame.ToolApp = &tool;
    }
};

Workshop& Bench()
{
    static auto* workshop = new Workshop; // lives for the whole run, never torn down
    return *workshop;
}

// The terminal online in the replica, as its table left it; an earlier input's table may have
// dropped it or taken it off line.
void PutTerminalOnline(TFuzzEngineerSession& session)
{
    TVuskClientCanTerminals& replica = *TVuskClientCanTerminals::Of(&session);
    TTerminalDeviceData* terminal = replica.FindTerminal(Terminal);
    if (!terminal) {
        terminal = replica.CreateItem();
        terminal->Owner = &replica;
        terminal->TerminalID = Terminal;
        terminal->ID = DeviceKey(Terminal, TerminalAddress);
        replica.InsertSorted(static_cast<rtl::TObject*>(terminal));
    }
    terminal->ConnectionState = TTerminalDeviceData::StateOnline;
}

void SetCell(QTableWidget& grid, int row, int column, const QString& text)
{
    grid.setItem(row, column, new QTableWidgetItem(text));
}

void FillGrid(QTableWidget& grid, const std::uint8_t* data)
{
    grid.clearContents();
    SetCell(grid, 1, LengthColumn, QString::number(data[0] % LengthChoices - 1));
    SetCell(grid, 2, LengthColumn, QString::number(data[1] % LengthChoices - 1));
    for (std::size_t i = 0; i < RequestBytes && FirstByteRow + static_cast<int>(i) < grid.rowCount(); ++i)
        SetCell(grid, FirstByteRow + static_cast<int>(i), LengthColumn, QString::number(data[2 + i]));
}

void CheckAnswer(const QTableWidget& grid, int rows)
{
    static const QRegularExpression byte(QStringLiteral("^([0-9A-F]{2})?$"));
    if (grid.rowCount() != rows)
        std::abort();
    for (int row = 0; row < rows; ++row)
        if (const QTableWidgetItem* cell = grid.item(row, AnswerColumn); cell && !byte.match(cell->text()).hasMatch())
            std::abort();
}

void RunMailbox(const std::uint8_t* data, std::size_t size)
{
    Workshop& bench = Bench();
    QTableWidget& grid = *bench.frame.StringGrid1;
    const int rows = grid.rowCount();
    FillGrid(grid, data);
    bench.session.Begin(data + 2 + RequestBytes, size - 2 - RequestBytes);
    PutTerminalOnline(bench.session);
    bench.frame.Button1Click();
    bench.session.Finish();
    CheckAnswer(grid, rows);
    FuzzDeleteLeftovers();
}

} // namespace

int FuzzServiceMailbox(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 + RequestBytes)
        return 0;
    try {
        RunMailbox(data, size);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
