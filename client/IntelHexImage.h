#pragma once
#include <QByteArray>

#include <cstdint>
#include <utility>
#include <vector>

// A firmware image read from an Intel HEX file: the data records in address order with the line
// each came from, and the runs of consecutive addresses they cover. Reading stops at the first
// fault, which is given with its line number (1-based); nothing of a faulty file is kept.
class TIntelHexImage {
public:
    enum class TFault {
        None,
        NoStartCode,   // a line that does not begin with ':'
        BadDigit,      // a character that is not a hexadecimal digit, or an odd number of digits
        BadLength,     // the byte count disagrees with the line, or a record type has the wrong count
        BadChecksum,
        UnknownType,
        NoEndRecord,
        DataAfterEnd,
        ConflictingData, // two records give one address different bytes
        NoData,
        OutsideBanks,    // a byte outside every flash bank of the device version
        BeyondAddressSpace, // a record that runs past the last address, 0xFFFFFFFF
        ForAnotherDevice, // not one byte within the flash banks of the device version
    };
    struct TRecord {
        std::uint32_t Address = 0;
        std::uint32_t Length = 0;
        std::uint32_t DataOffset = 0; // into `Data`
        int Line = 0;
    };
    struct TRange {
        std::uint32_t Start = 0;
        std::uint32_t End = 0; // the last address, inclusive
    };
    // Flash bank: first and last address, both inclusive.
    using TBank = std::pair<std::uint32_t, std::uint32_t>;

    // Reads the whole file. Lines end in LF or CR LF; blank lines are skipped.
    bool Read(const QByteArray& file);
    // Every byte must lie in one of the banks; false, with the fault and the first record's line
    // that leaves them, when one does not, or when the image holds no data at all. An image none
    // of whose bytes lies in a bank is one for another kind of device, and is told as such.
    bool CheckBanks(const std::vector<TBank>& banks);

    TFault Fault() const { return fault; }
    int FaultLine() const { return faultLine; }
    const std::vector<TRecord>& Records() const { return records; }
    const std::vector<TRange>& Ranges() const { return ranges; }
    // The image's byte at an address, or -1 where no record gives one.
    int ByteAt(std::uint32_t address) const;
    std::uint32_t DataSize() const { return static_cast<std::uint32_t>(data.size()); }

private:
    bool Fail(TFault what, int line);
    bool ReadLine(const char* begin, const char* end, int line, bool& ended);
    bool SortAndMerge();
    // The byte given by the records before `index` (in address order), or -1.
    int ByteBefore(std::size_t index, std::uint32_t address) const;

    std::vector<TRecord> records;
    std::vector<TRange> ranges;
    std::vector<std::uint8_t> data;
    std::uint32_t base = 0;
    TFault fault = TFault::None;
    int faultLine = 0;
};
