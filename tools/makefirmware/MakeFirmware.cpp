// Writes a sample firmware image as an Intel HEX file: the version word at the start of the first
// flash bank, where a board reads it when it restarts, followed by a pattern of data, and a block
// of data in every further bank.
//
//   makefirmware <file.hex> <version word, hex> <first>-<last> [<first>-<last> ...]
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Builds the whole HEX text in memory and writes it in one go at the end, so a bad argument leaves
// an existing output file untouched. main makes the bytes of each bank, Data cuts them into
// records, and Record formats one line with its checksum. The upper address half last written is
// carried from bank to bank.
constexpr std::uint32_t FirstBankBytes = 3000;
constexpr std::uint32_t OtherBankBytes = 1024;
constexpr std::uint32_t RecordBytes = 16;

void Record(QByteArray& out, std::uint8_t type, std::uint16_t offset, const std::uint8_t* bytes, std::uint32_t count)
{
    // The checksum makes all bytes of a line add up to 0 modulo 256. Type 4 with bytes 08 00 sums
    // to 2 + 4 + 8 = 14, so the line ends in F2.
    std::uint8_t sum = static_cast<std::uint8_t>(count + (offset >> 8) + (offset & 0xFF) + type);
    QByteArray line = QByteArray(":") + QByteArray::number(count, 16).rightJustified(2, '0') +
                      QByteArray::number(offset, 16).rightJustified(4, '0') + QByteArray::number(type, 16).rightJustified(2, '0');
    for (std::uint32_t i = 0; i < count; ++i) {
        line += QByteArray::number(bytes[i], 16).rightJustified(2, '0');
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    }
    line += QByteArray::number(static_cast<std::uint8_t>(-sum), 16).rightJustified(2, '0');
    out += line.toUpper() + "\r\n";
}

// Data from `start`, with a linear address record wherever it enters another 64 kB.
void Data(QByteArray& out, std::uint32_t start, const std::vector<std::uint8_t>& bytes, std::uint32_t& upper)
{
    for (std::uint32_t done = 0; done < bytes.size();) {
        const std::uint32_t address = start + done;
        // A record holds just 16 address bits. As upper starts at 0 in main, data below 0x10000
        // needs no address record.
        if (address >> 16 != upper) {
            upper = address >> 16;
            const std::uint8_t word[2] = {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
            Record(out, 4, 0, word, 2);
        }
        std::uint32_t count = std::min<std::uint32_t>(RecordBytes, static_cast<std::uint32_t>(bytes.size()) - done);
        // No record may cross a 64 kB border: at 0x0800FFF8 only 8 bytes go out, and the next
        // round writes the new upper half first.
        count = std::min(count, 0x10000 - (address & 0xFFFF));
        Record(out, 0, static_cast<std::uint16_t>(address), bytes.data() + done, count);
        done += count;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: makefirmware <file.hex> <version word> <first>-<last> ...\n");
        return 2;
    }
    bool ok = false;
    const std::uint32_t version = QString::fromLatin1(argv[2]).toUInt(&ok, 16);
    if (!ok) {
        std::fprintf(stderr, "makefirmware: bad version word %s\n", argv[2]);
        return 2;
    }
    QByteArray out;
    std::uint32_t upper = 0;
    for (int i = 3; i < argc; ++i) {
        const QStringList bank = QString::fromLatin1(argv[i]).split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        // Base 0 goes by the prefix, so hex bounds need 0x, unlike the version word. For a missing
        // part value() gives an empty string, which fails to convert.
        const std::uint32_t first = bank.value(0).toUInt(&okFirst, 0);
        const std::uint32_t last = bank.value(1).toUInt(&okLast, 0);
        if (bank.size() != 2 || !okFirst || !okLast || last < first) {
            std::fprintf(stderr, "makefirmware: bad bank %s\n", argv[i]);
            return 2;
        }
        // last is inclusive, and a bank shorter than the constant is filled just to its end.
        std::vector<std::uint8_t> bytes(std::min(i == 3 ? FirstBankBytes : OtherBankBytes, last - first + 1));
        for (std::size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = static_cast<std::uint8_t>((b * 7 + static_cast<std::size_t>(i)) & 0xFF);
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01, over the start of the pattern.
        if (i == 3)
            for (std::size_t b = 0; b < 4 && b < bytes.size(); ++b)
                bytes[b] = static_cast<std::uint8_t>(version >> (8 * b));
        Data(out, first, bytes, upper);
    }
    // The end record, with no data: its sum is 1, hence FF.
    out += ":00000001FF\r\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "makefirmware: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
