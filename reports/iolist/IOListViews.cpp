/*
 * Writes the input, output and doubt lists as five report views, into one text or onto five
 * workbook sheets. Two shared templates do the work: one lists the records by connection, the
 * other walks the circuit boards channel by channel and fills unused channels with placeholder
 * rows. Both see just the StreamWriter interface, so text and workbook get their rows from the
 * same code. WriteTextReport and ExportToExcel run the views in the same order; the workbook also
 * needs column formats, which are applied after each sheet is filled because they depend on the
 * row the writer has reached.
 */
#include "platform/xlsx/ExcelAutomation.h"
#include "reports/iolist/BoardChannelIndex.h"
#include "reports/iolist/IOListGenerator.h"
#include "reports/iolist/IOListTables.h"
#include "reports/iolist/StreamWriterExcel.h"
#include "reports/iolist/StreamWriterText.h"

#include <algorithm>
#include <functional>
#include <numeric>

using bkv::output::StreamWriter;

namespace {

// Records equal in every key keep their stored order, so a report is the same on every run.
template <typename Record, typename Order>
std::vector<std::uint32_t> SortedIndex(const std::vector<Record>& records, bool keepListOrder, Order order)
{
    // The sort moves positions and leaves the records where they are. Keys C, A, A give the index
    // 1, 2, 0; with keepListOrder the index stays 0, 1, 2.
    std::vector<std::uint32_t> index(records.size());
    std::iota(index.begin(), index.end(), 0u);
    if (!keepListOrder)
        std::stable_sort(index.begin(), index.end(),
            [&](std::uint32_t a, std::uint32_t b) { return order(records[a], records[b]); });
    return index;
}

// Adds the two closing cells to a row that writeRow has begun, so the writer must already stand on
// a fresh cell. The last cell does not advance, which keeps a TAB from standing before the line
// end: order 7 ends the text line with 7, TAB, 1.
void EndMainRow(StreamWriter& writer, std::int32_t printOrder)
{
    writer.WriteInt(printOrder, true);
    writer.WriteInt(1, false);
    writer.NextLine();
}

template <typename Record, typename Order, typename Row, typename LinkRows>
void WriteByConnection(const std::vector<Record>& records, bool keepListOrder, StreamWriter& writer, Order order,
    Row writeRow, LinkRows writeLinkRows, const IOListLinkContext& context)
{
    const std::vector<std::uint32_t> index = SortedIndex(records, keepListOrder, order);
    for (std::size_t i = 0; i < index.size(); ++i) {
        const Record& r = records[index[i]];
        // Numbers count main records from 1. Link rows get the number of their main row and use up
        // none themselves, so the second record is 2 however many link rows the first one has.
        const auto printOrder = static_cast<std::int32_t>(i + 1);
        writeRow(r, writer);
        EndMainRow(writer, printOrder);
        // Must follow EndMainRow: the link rows are lines of their own and start only after the
        // main row's line has ended.
        writeLinkRows(context, r, printOrder, writer);
    }
}

// What differs between the input and the output circuit-board view.
struct BoardView {
    // The kinds are handed to the channel lookup and the member pointers pick the matching channel
    // counts from a board type. Kind and count have to belong together, otherwise the walk would
    // look for the wrong channels.
    std::int32_t AnalogKind;
    std::int32_t DigitalKind;
    std::int32_t IOListBoardType::*AnalogCount;
    std::int32_t IOListBoardType::*DigitalCount;
    const char* Suffix;
};

// The boards decide which main rows appear, not the records: each channel a board type declares
// gives one row, either from a record or from a placeholder.
template <typename Record, typename Row, typename LinkRows>
void WriteByCircuitBoard(const std::vector<Record>& records, const std::vector<IOListBoardEntry>& boards,
    StreamWriter& writer, const BoardView& view, Row writeRow, LinkRows writeLinkRows,
    const IOListLinkContext& context)
{
    // The channel walk only moves forward, so it needs the sorted order whatever the caller asks.
    const std::vector<std::uint32_t> index =
        SortedIndex(records, false, [](const Record& a, const Record& b) { return RecordOrder(a, b); });
    BoardChannelIndex<Record> lookup(records, index, context.Groups);
    // Runs on over all boards and counts placeholders too. A first board with 8 analog and 4
    // digital channels takes 1 to 12, and the next board starts at 13.
    std::int32_t counter = 0;
    // Because the lookup cannot go back, boards, kinds and channels have to be visited in the
    // order the records were sorted in. The analog kind comes first here and has the lower number
    // in both views.
    for (const IOListBoardEntry& board : boards) {
        const auto type = static_cast<std::uint16_t>(board.Type.DeviceType);
        for (const auto& [kind, count] :
            {std::pair{view.AnalogKind, board.Type.*view.AnalogCount}, std::pair{view.DigitalKind, board.Type.*view.DigitalCount}}) {
            // Channels are numbered from 1, and a count of 0 writes no row for that kind.
            for (std::int32_t k = 1; k <= count; ++k) {
                ++counter;
                // Current() is read only after FindChannel has returned true; in the other case
                // the placeholder below takes the row.
                if (lookup.FindChannel(type, board.ConnectionNumber(), board.BoardNumber(), kind, k)) {
                    writeRow(lookup.Current(), writer);
                    EndMainRow(writer, counter);
                    writeLinkRows(context, lookup.Current(), counter, writer);
                    continue;
                }
                const QString name = lookup.ConnectionName(board.ConnectionNumber(), board.BoardNumber())
                    + QLatin1String(view.Suffix);
                // The placeholder carries the same kind and channel number that the lookup was
                // asked for, so the row still tells which channel is free. No link rows follow it.
                const Record placeholder = MakePlaceholderRecord<Record>(board.Type.DeviceType,
                    board.ConnectionNumber(), board.BoardNumber(), kind, k, name, QString(), {-1, -1});
                WritePlaceholderRow(placeholder, writer, board.Type);
                EndMainRow(writer, counter);
            }
        }
    }
}

constexpr BoardView InputBoardView{1, 2, &IOListBoardType::AnalogInputs, &IOListBoardType::DigitalInputs, " - IOin"};
constexpr BoardView OutputBoardView{
    3, 4, &IOListBoardType::AnalogOutputs, &IOListBoardType::DigitalOutputs, " - IOout"};

// These names serve as titles in the text and as sheet names in the workbook. Excel accepts at
// most 31 characters there; the longest of them has 23.
const QString InputsByConnection = QStringLiteral("Inputs-by-Connection");
const QString InputsByCircuitBoard = QStringLiteral("Inputs-by-CircuitBoard");
const QString OutputsByConnection = QStringLiteral("Outputs-by-Connection");
const QString OutputsByCircuitBoard = QStringLiteral("Outputs-by-CircuitBoard");
const QString DoubtsByConnection = QStringLiteral("Doubts-by-Connection");

// After a title the first of the three line ends closes the title's own line, so two empty lines
// follow it.
void ThreeLines(StreamWriter& writer)
{
    for (int i = 0; i < 3; ++i)
        writer.NextLine();
}

} // namespace

void IOListGenerator::WriteInputsByConnection(
    const std::vector<IOListRecordEx>& records, bool keepListOrder, StreamWriter& writer) const
{
    // The shared templates write rows only, so each view has to write its header before calling
    // them.
    WriteInputHeader(writer);
    WriteByConnection(records, keepListOrder, writer, InputRecordOrder, WriteInputRow, WriteInputLinkRows,
        IOListLinkContext{InputLeadingColumns, Groups});
}

void IOListGenerator::WriteInputsByCircuitBoard(const std::vector<IOListRecordEx>& records,
    const std::vector<IOListBoardEntry>& boards, StreamWriter& writer, bool /*keepListOrder*/) const
{
    // The unnamed flag has no effect on this view.
    WriteInputHeader(writer);
    WriteByCircuitBoard(records, boards, writer, InputBoardView, WriteInputRow, WriteInputLinkRows,
        IOListLinkContext{InputLeadingColumns, Groups});
}

void IOListGenerator::WriteOutputsByConnection(
    const std::vector<IOListRecord>& records, bool keepListOrder, StreamWriter& writer) const
{
    WriteOutputHeader(writer);
    WriteByConnection(records, keepListOrder, writer, OutputRecordOrder, WriteOutputRow, WriteOutputLinkRows,
        IOListLinkContext{OutputLeadingColumns, Groups});
}

void IOListGenerator::WriteOutputsByCircuitBoard(const std::vector<IOListRecord>& records,
    const std::vector<IOListBoardEntry>& boards, StreamWriter& writer, bool /*keepListOrder*/) const
{
    WriteOutputHeader(writer);
    WriteByCircuitBoard(records, boards, writer, OutputBoardView, WriteOutputRow, WriteOutputLinkRows,
        IOListLinkContext{OutputLeadingColumns, Groups});
}

void IOListGenerator::WriteDoubtsByConnection(
    const std::vector<IOListDoubtRecord>& records, bool keepListOrder, StreamWriter& writer) const
{
    WriteDoubtHeader(writer);
    WriteByConnection(records, keepListOrder, writer, DoubtRecordOrder, WriteDoubtRow, WriteDoubtLinkRows,
        IOListLinkContext{DoubtLeadingColumns, Groups});
}

bool IOListGenerator::WriteTextReport(QString& stream)
{
    // The writer refers to the same string that the function appends to directly, so both kinds of
    // append land in call order. Text already in the string stays in front of the report.
    bkv::output::StreamWriter_Text writer(stream);
    stream += InputsByConnection;
    writer.NextCell();
    ThreeLines(writer);
    WriteInputsByConnection(Inputs, false, writer);
    ThreeLines(writer);
    writer.WriteText(InputsByCircuitBoard, true);
    ThreeLines(writer);
    WriteInputsByCircuitBoard(Inputs, InputBoards, writer, false);
    ThreeLines(writer);
    writer.WriteText(OutputsByConnection, true);
    ThreeLines(writer);
    WriteOutputsByConnection(Outputs, false, writer);
    ThreeLines(writer);
    writer.WriteText(OutputsByCircuitBoard, true);
    ThreeLines(writer);
    WriteOutputsByCircuitBoard(Outputs, OutputBoards, writer, false);
    ThreeLines(writer);
    writer.WriteText(DoubtsByConnection, true);
    ThreeLines(writer);
    WriteDoubtsByConnection(Doubts, false, writer);
    stream += u'\n';
    return true;
}

// Fills the three lists once; later calls return at once. Testing the input list is enough because
// all three are filled together.
void IOListGenerator::PrepareColumnAlignments()
{
    if (!InputAlignments.empty())
        return;
    constexpr std::int32_t right = ExcelAutomation::xlRight, left = ExcelAutomation::xlLeft,
                           centre = ExcelAutomation::xlCenter;
    // Column numbers in these calls count from 1 as on the sheet, while the list counts from 0:
    // column 14 is stored at position 13. A column number beyond the list's size would write
    // outside it.
    const auto set = [](std::vector<std::int32_t>& list, std::initializer_list<int> columns, std::int32_t code) {
        for (int c : columns)
            list[static_cast<std::size_t>(c - 1)] = code;
    };
    InputAlignments.assign(21, right);
    set(InputAlignments, {2, 3, 4, 7, 8}, left);
    set(InputAlignments, {5, 6, 14}, centre);
    // Outputs start from the finished input list, so a change to the input columns above also
    // changes the outputs. Columns 8 and 14 go back to right, and a 22nd column is added.
    OutputAlignments = InputAlignments;
    set(OutputAlignments, {8, 14}, right);
    OutputAlignments.push_back(right);
    DoubtAlignments.assign(9, right);
    set(DoubtAlignments, {2, 3, 4}, left);
    set(DoubtAlignments, {5, 6}, centre);
}

bool IOListGenerator::ExportToExcel(ExcelAutomation& session)
{
    session.Start(false);
    if (!session.Application)
        return false;
    if (session.EnsureSheetCount(5, 2, 0) == 0)
        return false;
    PrepareColumnAlignments();
    bkv::output::StreamWriter_Excel writer(session);
    // The order here has to match the alignments array below, since one loop counter picks from
    // both and also selects the sheet.
    const std::pair<QString, std::function<void()>> sheets[] = {
        {InputsByConnection, [&] { WriteInputsByConnection(Inputs, false, writer); }},
        {InputsByCircuitBoard, [&] { WriteInputsByCircuitBoard(Inputs, InputBoards, writer, false); }},
        {OutputsByConnection, [&] { WriteOutputsByConnection(Outputs, false, writer); }},
        {OutputsByCircuitBoard, [&] { WriteOutputsByCircuitBoard(Outputs, OutputBoards, writer, false); }},
        {DoubtsByConnection, [&] { WriteDoubtsByConnection(Doubts, false, writer); }},
    };
    const std::vector<std::int32_t>* alignments[] = {
        &InputAlignments, &InputAlignments, &OutputAlignments, &OutputAlignments, &DoubtAlignments};
    for (std::int32_t i = 0; i < 5; ++i) {
        // A sheet that cannot be selected is passed over before anything is written, so its rows
        // do not land on another sheet.
        if (!session.SelectSheet(i + 1))
            continue;
        session.SetSheetName(sheets[i].first);
        // One writer serves all five sheets. Without this reset a sheet would begin at the row
        // where the previous one stopped.
        writer.Row = 1;
        writer.Column = 1;
        sheets[i].second();
        // Has to run before the next reset, because it takes the extent of the sheet from
        // writer.Row.
        ApplyColumnFormats(*alignments[i], writer);
    }
    // Counts down so that the first sheet is the last one handled.
    for (std::int32_t sheet = 5; sheet >= 1; --sheet)
        session.FreezePanes(sheet, 2, 3);
    return true;
}

void ApplyColumnFormats(const std::vector<std::int32_t>& alignments, bkv::output::StreamWriter_Excel& writer)
{
    ExcelAutomation& session = writer.Session;
    const auto n = static_cast<std::int32_t>(alignments.size());
    const std::int32_t r = writer.Row;
    // Rows 1 and 2 are the heading, or row 1 alone when the writer never left it. Ranges are given
    // as first column, last column, first row, last row.
    const std::int32_t h = std::min(r, 2);
    session.SetWrapText({1, n, 1, r}, false);
    session.SetHorizontalAlignment({1, n, 1, h}, ExcelAutomation::xlCenter, -1);
    // Below three rows there is no body, and the range from h + 1 to r would run backwards. With r
    // = 12 the heading is rows 1 to 2 and the body rows 3 to 12.
    if (r >= 3 && n > 0) {
        for (std::int32_t c = 1; c <= n; ++c)
            session.SetHorizontalAlignment({c, c, h + 1, r}, alignments[static_cast<std::size_t>(c - 1)], 1);
    }
    // Comes last, after the wrapping has been turned off for the same range.
    session.AutoFitColumns({1, n, 1, r});
}
