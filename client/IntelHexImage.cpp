#include "client/IntelHexImage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::uint8_t DataRecord = 0;
constexpr std::uint8_t EndRecord = 1;
constexpr std::uint8_t SegmentAddressRecord = 2;
constexpr std::uint8_t StartSegmentRecord = 3;
constexpr std::uint8_t LinearAddressRecord = 4;
constexpr std::uint8_t StartLinearRecord = 5;
constexpr std::uint8_t NotHex = 0xFF;
constexpr std::uint32_t MaxRecordBytes = 255;

constexpr std::array<std::uint8_t, 256> MakeDigits()
{
    std::array<std::uint8_t, 256> digits{};
    for (auto& d : digits)
        d = NotHex;
    for (int c = '0'; c <= '9'; ++c)
        digits[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        digits[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 10);
        digits[static_cast<std::size_t>(c - 'A' + 'a')] = static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return digits;
}
constexpr std::array<std::uint8_t, 256> Digits = MakeDigits();

// The byte count each non-data record type must have.
int FixedCount(std::uint8_t type)
{
    switch (type) {
    case EndRecord: return 0;
    case SegmentAddressRecord:
    case LinearAddressRecord: return 2;
    case StartSegmentRecord:
    case StartLinearRecord: return 4;
    default: return -1;
    }
}

} // namespace

bool TIntelHexImage::Fail(TFault what, int line)
{
    fault = what;
    faultLine = line;
    records.clear();
    ranges.clear();
    data.clear();
    return false;
}

bool TIntelHexImage::Read(const QByteArray& file)
{
    records.clear();
    ranges.clear();
    data.clear();
    data.reserve(static_cast<std::size_t>(file.size() / 2));
    base = 0;
    fault = TFault::None;
    faultLine = 0;
    const char* at = file.constData();
    const char* const end = at + file.size();
    bool ended = false;
    int line = 0;
    while (at < end) {
        ++line;
        const char* eol = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* stop = eol ? eol : end;
        const char* last = stop;
        if (last > at && last[-1] == '\r')
            --last;
        if (last > at) {
            if (ended)
                return Fail(TFault::DataAfterEnd, line);
            if (!ReadLine(at, last, line, ended))
                return false;
        }
        at = eol ? eol + 1 : end;
    }
    if (!ended)
        return Fail(TFault::NoEndRecord, line + 1);
    return SortAndMerge();
}

bool TIntelHexImage::ReadLine(const char* begin, const char* end, int line, bool& ended)
{
    if (*begin != ':')
        return Fail(TFault::NoStartCode, line);
    const auto digits = end - begin - 1;
    if (digits % 2 != 0)
        return Fail(TFault::BadDigit, line);
    const auto count = static_cast<std::size_t>(digits / 2);
    if (count < 5)
        return Fail(TFault::BadLength, line);
    std::uint8_t bytes[260];
    if (count > sizeof bytes)
        return Fail(TFault::BadLength, line);
    const auto* p = reinterpret_cast<const unsigned char*>(begin + 1);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i, p += 2) {
        const std::uint8_t high = Digits[p[0]];
        const std::uint8_t low = Digits[p[1]];
        if (high == NotHex || low == NotHex)
            return Fail(TFault::BadDigit, line);
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    const std::size_t length = bytes[0];
    if (length + 5 != count)
        return Fail(TFault::BadLength, line);
    if (sum != 0)
        return Fail(TFault::BadChecksum, line);
    const std::uint8_t type = bytes[3];
    const std::uint8_t* payload = bytes + 4;
    if (type == DataRecord) {
        if (length == 0)
            return true;
        const std::uint32_t offset = static_cast<std::uint32_t>(bytes[1] << 8 | bytes[2]);
        // The ranges count addresses in 32 bits: a record that would wrap to address 0 has no
        // place in them.
        if (std::uint64_t{base} + offset + length - 1 > 0xFFFFFFFFu)
            return Fail(TFault::BeyondAddressSpace, line);
        records.push_back({base + offset, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(data.size()), line});
        data.insert(data.end(), payload, payload + length);
        return true;
    }
    const int fixed = FixedCount(type);
    if (fixed < 0)
        return Fail(TFault::UnknownType, line);
    if (static_cast<int>(length) != fixed)
        return Fail(TFault::BadLength, line);
    const std::uint32_t word = static_cast<std::uint32_t>(payload[0] << 8 | payload[1]);
    if (type == SegmentAddressRecord)
        base = word << 4;
    else if (type == LinearAddressRecord)
        base = word << 16;
    else if (type == EndRecord)
        ended = true;
    return true;
}

bool TIntelHexImage::SortAndMerge()
{
    // Files list their records in address order almost always; sort only when they do not.
    const auto byAddress = [](const TRecord& a, const TRecord& b) {
        return a.Address != b.Address ? a.Address < b.Address : a.Line < b.Line;
    };
    if (!std::is_sorted(records.begin(), records.end(), byAddress))
        std::stable_sort(records.begin(), records.end(), byAddress);
    std::uint64_t reach = 0; // one past the last address covered so far
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TRecord& r = records[i];
        const std::uint64_t start = r.Address;
        const std::uint64_t stop = start + r.Length;
        // Overlap: the shared bytes must agree with the records before.
        for (std::uint64_t a = start; a < std::min(stop, reach); ++a) {
            const auto address = static_cast<std::uint32_t>(a);
            if (ByteBefore(i, address) != data[r.DataOffset + (address - r.Address)])
                return Fail(TFault::ConflictingData, r.Line);
        }
        if (!ranges.empty() && start <= reach)
            ranges.back().End = static_cast<std::uint32_t>(std::max(reach, stop) - 1);
        else
            ranges.push_back({r.Address, static_cast<std::uint32_t>(stop - 1)});
        reach = std::max(reach, stop);
    }
    return true;
}

int TIntelHexImage::ByteBefore(std::size_t index, std::uint32_t address) const
{
    // A record holds at most 255 bytes: one that starts further back cannot reach the address.
    for (std::size_t i = index; i-- > 0;) {
        const TRecord& r = records[i];
        if (address - r.Address > MaxRecordBytes)
            break;
        if (address - r.Address < r.Length)
            return data[r.DataOffset + (address - r.Address)];
    }
    return -1;
}

int TIntelHexImage::ByteAt(std::uint32_t address) const
{
    const auto after = std::upper_bound(records.begin(), records.end(), address,
                                        [](std::uint32_t a, const TRecord& r) { return a < r.Address; });
    return ByteBefore(static_cast<std::size_t>(after - records.begin()), address);
}

bool TIntelHexImage::CheckBanks(const std::vector<TBank>& banks)
{
    if (records.empty())
        return Fail(TFault::NoData, 0);
    const auto last = [](const TRecord& r) { return static_cast<std::uint64_t>(r.Address) + r.Length - 1; };
    const bool touchesBank = std::any_of(records.begin(), records.end(), [&](const TRecord& r) {
        return std::any_of(banks.begin(), banks.end(),
                           [&](const TBank& b) { return r.Address <= b.second && last(r) >= b.first; });
    });
    if (!touchesBank)
        return Fail(TFault::ForAnotherDevice, 0);
    for (const TRecord& r : records) {
        const bool inside = std::any_of(banks.begin(), banks.end(), [&](const TBank& b) {
            return r.Address >= b.first && last(r) <= b.second;
        });
        if (!inside)
            return Fail(TFault::OutsideBanks, r.Line);
    }
    return true;
}
