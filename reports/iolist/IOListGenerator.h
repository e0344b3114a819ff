#pragma once
#include "reports/iolist/IOListRecords.h"

#include <cstdint>
#include <utility>
#include <vector>

class ExcelAutomation;
class TImplScadaGroupsList;
namespace bkv::output {
class StreamWriter;
class StreamWriter_Excel;
}

// The inputs, outputs and doubtful IO references of one CAN terminal, gathered from its groups
// and written as five views: inputs and outputs by connection and by circuit board, and the
// doubts by connection. Made for one export; the group list must outlive it.
class IOListGenerator {
public:
    // (bus address, device type) of every device of the terminal.
    using DeviceList = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

    IOListGenerator(const TImplScadaGroupsList& groups, DeviceList devices);

    // Gathers inputs, outputs and doubts anew from the groups' current values.
    void Build();
    // The device type at that bus address; 0 when the terminal has no device there.
    std::int32_t FindDeviceType(std::int32_t connection, std::int32_t board) const;

    // The five views under their titles, appended to the text.
    bool WriteTextReport(QString& stream);
    // The five views into the first five sheets of the session's open workbook; false when no
    // workbook could be reached.
    bool ExportToExcel(ExcelAutomation& session);
    void PrepareColumnAlignments();

    // The views; `keepListOrder` lists the records as stored instead of sorting them.
    void WriteInputsByConnection(const std::vector<IOListRecordEx>& records, bool keepListOrder,
        bkv::output::StreamWriter& writer) const;
    void WriteInputsByCircuitBoard(const std::vector<IOListRecordEx>& records,
        const std::vector<IOListBoardEntry>& boards, bkv::output::StreamWriter& writer, bool keepListOrder) const;
    void WriteOutputsByConnection(const std::vector<IOListRecord>& records, bool keepListOrder,
        bkv::output::StreamWriter& writer) const;
    void WriteOutputsByCircuitBoard(const std::vector<IOListRecord>& records,
        const std::vector<IOListBoardEntry>& boards, bkv::output::StreamWriter& writer, bool keepListOrder) const;
    void WriteDoubtsByConnection(const std::vector<IOListDoubtRecord>& records, bool keepListOrder,
        bkv::output::StreamWriter& writer) const;

    // Positions of the groups with that segment function, ascending.
    std::vector<std::int32_t> CollectIOGroupIndexes(std::uint8_t high, std::uint8_t low) const;
    // (group index, parameter number) of every IO-typed value outside the groups of that segment
    // function, in group order and then value order.
    std::vector<IOListLink> CollectIOReferences(std::uint8_t high, std::uint8_t low) const;

    const TImplScadaGroupsList& Groups;
    DeviceList Devices;
    std::vector<IOListBoardEntry> InputBoards;
    std::vector<IOListBoardEntry> OutputBoards;
    std::vector<IOListBoardEntry> DoubtBoards;
    std::vector<IOListRecordEx> Inputs;
    std::vector<IOListRecord> Outputs;
    std::vector<IOListDoubtRecord> Doubts;
    std::vector<std::int32_t> InputAlignments;
    std::vector<std::int32_t> OutputAlignments;
    std::vector<std::int32_t> DoubtAlignments;

private:
    void GatherInputs();
    void GatherOutputs();
    void GatherDoubts();
    template <typename Record>
    void GatherPoints(std::vector<Record>& records, std::vector<IOListBoardEntry>& boards);
};

// Formats the columns of the writer's current sheet after a view was written into it.
void ApplyColumnFormats(const std::vector<std::int32_t>& alignments, bkv::output::StreamWriter_Excel& writer);
