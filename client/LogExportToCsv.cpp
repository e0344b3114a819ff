#include "client/LogExportToCsv.h"

#include "client/ClientCore.h"
#include "client/LogExportDataExTask.h"
#include "client/LogExportValues.h"
#include "foundation/TimeUtils.h"
#include "foundation/UniversalToLocal.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/LinearDays.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr char Separator = ';';
constexpr std::int32_t FileNotCreatedText = 139973;
constexpr std::int32_t FileNotWrittenText = 139974;
constexpr std::int32_t FileNotSavedText = 139975;
constexpr char LineEnd[] = "\r\n";
constexpr std::int64_t MsPerDay = 86400000;
constexpr std::size_t SecondsPerDay = 86400;

// "00" to "99", for writing digits two at a time.
constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";

std::string ToAnsi(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text)
        out += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : rtl::CharToAnsi(c);
    return out;
}

// As `std::nearbyint` in the default rounding mode, without the library call.
double RoundToEven(double x)
{
#if defined(__SSE2__)
    return static_cast<double>(_mm_cvtsd_si64(_mm_set_sd(x)));
#else
    return std::nearbyint(x);
#endif
}

// Collects lines in a block written to its end through a pointer (a string appended to piece by
// piece checks its length for every piece), and hands the block to the unbuffered file once it is
// large, checking that every block went out whole.
class CsvWriter {
public:
    static constexpr std::size_t BlockSize = 1 << 18;

    explicit CsvWriter(QSaveFile& file) : file(file), block(BlockSize + 4096, '\0')
    {
        end = block.data();
        limit = end + block.size();
    }

    // At least `size` bytes to write at, ended by Advance().
    char* Room(std::size_t size)
    {
        if (static_cast<std::size_t>(limit - end) < size)
            Grow(size);
        return end;
    }
    void Advance(char* written) { end = written; }
    std::size_t Used() const { return static_cast<std::size_t>(end - block.data()); }
    // What was written since Used() gave `start`, valid until the next write.
    std::string_view Written(std::size_t start) const { return {block.data() + start, Used() - start}; }
    void Append(std::string_view text)
    {
        char* at = Room(text.size());
        std::memcpy(at, text.data(), text.size());
        end = at + text.size();
    }
    void Append(char c)
    {
        char* at = Room(1);
        *at = c;
        end = at + 1;
    }
    bool EndLine()
    {
        Append(std::string_view(LineEnd, 2));
        return Used() < BlockSize || Flush();
    }
    bool Flush()
    {
        const auto size = static_cast<qint64>(Used());
        end = block.data();
        return file.write(block.data(), size) == size;
    }

private:
    [[gnu::noinline]] void Grow(std::size_t size)
    {
        const std::size_t used = Used();
        block.resize(used + size);
        end = block.data() + used;
        limit = block.data() + block.size();
    }

    QSaveFile& file;
    std::string block;
    char* end;   // where the next text goes
    char* limit; // the end of the block
};

void AppendFields(CsvWriter& writer, const QStringList& fields, bool quoted)
{
    for (const QString& field : fields) {
        writer.Append(ToAnsi(quoted ? QuoteCsvField(field) : field));
        writer.Append(Separator);
    }
}

// The general number form of the regional settings (up to 15 significant digits), as
// `FloatToStr` writes it. In plain decimal range the shortest decimal that reads back as the
// value is that form whenever it has 15 significant digits or fewer: the value lies within half
// a unit of its last digit, so rounding to 15 digits gives the same digits. Logged values mostly
// have few decimals, so that decimal is tried first. Logged values also repeat (a setpoint, a
// state, a temperature to a tenth), so the texts made last are kept by value, each with the
// separator that ends its cell, and copied.
class NumberTexts {
public:
    // Room for one cell: a number's text and its separator.
    static constexpr std::size_t CellRoom = 24;

    explicit NumberTexts(const rtl::FormatSettings& formats)
        : formats(formats), decimalSeparator(rtl::CharToAnsi(formats.DecimalSeparator)), made(MadeSlots)
    {
    }

    // The text of `x` and a separator at the end of `writer`.
    void AppendCell(CsvWriter& writer, double x)
    {
        char* at = writer.Room(CellRoom);
        writer.Advance(std::isnan(x) ? MakeCell(writer, at, x, 0, nullptr) : WriteCell(writer, at, x, 0));
    }

    // The text of `x` (not a NaN) and a separator written at `at`, in room taken from `writer`
    // for CellRoom bytes and `roomAfter` more; the end of the cell, with `roomAfter` bytes of room
    // after it.
    char* WriteCell(CsvWriter& writer, char* at, double x, std::size_t roomAfter)
    {
        const auto bits = std::bit_cast<std::uint64_t>(x);
        MadeText& slot = made[(bits * 0x9E3779B97F4A7C15u) >> (64 - MadeSlotBits)];
        if (slot.Bits == bits) {
            std::memcpy(at, slot.Text, sizeof slot.Text);
            return at + slot.Length;
        }
        return MakeCell(writer, at, x, roomAfter, &slot);
    }

private:
    // A cell's text, kept with the value it was made for. Its room also holds any short decimal
    // (sign, nine whole digits, separator and six places) and the separator after it.
    struct MadeText {
        char Text[CellRoom - 1];
        std::uint8_t Length = 0;
        // No cell is looked up by a NaN, so an empty slot's NaN matches none.
        std::uint64_t Bits = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
    };
    static constexpr int MadeSlotBits = 12;
    static constexpr std::size_t MadeSlots = std::size_t{1} << MadeSlotBits;

    // A cell not kept yet: made, and kept in `slot` unless that is null.
    [[gnu::noinline]] char* MakeCell(CsvWriter& writer, char* at, double x, std::size_t roomAfter, MadeText* slot)
    {
        const auto bits = std::bit_cast<std::uint64_t>(x);
        if (char* end = FewDecimals(at, x, std::fabs(x))) {
            *end++ = Separator;
            if (slot)
                Remember(*slot, bits, std::string_view(at, static_cast<std::size_t>(end - at)));
            return end;
        }
        writer.Advance(at);
        const std::size_t start = writer.Used();
        AppendLonger(writer, x);
        writer.Append(Separator);
        if (slot)
            Remember(*slot, bits, writer.Written(start));
        return writer.Room(roomAfter);
    }

private:
    // Any number that is not a short decimal, kept out of line so that the short path stays small.
    [[gnu::noinline]] void AppendLonger(CsvWriter& writer, double x) const
    {
        const double magnitude = std::fabs(x);
        if (magnitude >= 1e-4 && magnitude < 1e15) {
            char buffer[48];
            std::to_chars_result made = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
            if (made.ec == std::errc() && SignificantDigits(buffer, made.ptr) <= 15) {
                AppendDecimal(writer, buffer, made.ptr);
                return;
            }
            made = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
            if (made.ec == std::errc() && std::find(buffer, made.ptr, 'e') == made.ptr) {
                AppendDecimal(writer, buffer, made.ptr);
                return;
            }
        }
        writer.Append(ToAnsi(rtl::FloatToStr(x, formats)));
    }

private:
    // A value from 10^-4 to below 10^9 that is a decimal of at most six places is that decimal:
    // no other decimal of six places reads back as the same value there, so it is the shortest
    // one. Found with one multiplication, written to `text` as whole part and six places less
    // their trailing zeros; the end of the text, or null for any other value.
    char* FewDecimals(char* text, double x, double magnitude) const
    {
        if (!(magnitude >= 1e-4 && magnitude < 1e9))
            return nullptr;
        const auto units = static_cast<std::uint64_t>(RoundToEven(magnitude * 1e6));
        if (!ReadsBackAs(units, magnitude))
            return nullptr;
        char* at = text;
        if (x < 0)
            *at++ = '-';
        at = WriteWhole(at, static_cast<std::uint32_t>(units / 1000000));
        const auto places = static_cast<std::uint32_t>(units % 1000000);
        if (places == 0)
            return at;
        *at++ = decimalSeparator;
        const std::uint32_t high = places / 10000;
        const std::uint32_t middle = places / 100 % 100;
        const std::uint32_t low = places % 100;
        std::memcpy(at, DigitPairs + 2 * high, 2);
        std::memcpy(at + 2, DigitPairs + 2 * middle, 2);
        std::memcpy(at + 4, DigitPairs + 2 * low, 2);
        // Whole pairs of trailing zeros first, then a last single one.
        at += low != 0 ? 6 : middle != 0 ? 4 : 2;
        return at[-1] == '0' ? at - 1 : at;
    }

    // Whether `units` millionths read back as `magnitude` (from 10^-4 to below 10^9), as a
    // division would tell, but without its wait: the distance between the two is measured
    // exactly in integers, in millionths of the spacing of doubles there. Under a quarter spacing
    // it reads back even where the spacing halves below a power of two; over half a spacing it
    // does not; only in between is the division made.
    static bool ReadsBackAs(std::uint64_t units, double magnitude)
    {
        const auto bits = std::bit_cast<std::uint64_t>(magnitude);
        constexpr std::uint64_t Hidden = std::uint64_t{1} << 52;
        const std::uint64_t mantissa = (bits & (Hidden - 1)) | Hidden;
        const int shift = 1075 - static_cast<int>(bits >> 52); // magnitude = mantissa / 2^shift
        using Wide = unsigned __int128;
        const Wide unitsScaled = static_cast<Wide>(units) << shift;
        const Wide valueScaled = static_cast<Wide>(mantissa) * 1000000;
        const Wide distance = unitsScaled > valueScaled ? unitsScaled - valueScaled : valueScaled - unitsScaled;
        if (distance < 250000)
            return true;
        if (distance > 500000)
            return false;
        return static_cast<double>(units) / 1e6 == magnitude;
    }

    // The decimal digits of `value` (below 10^9), two at a time from the right.
    static char* WriteWhole(char* at, std::uint32_t value)
    {
        const int digits = value < 10 ? 1
                           : value < 100 ? 2
                           : value < 1000 ? 3
                           : value < 10000 ? 4
                           : value < 100000 ? 5
                           : value < 1000000 ? 6
                           : value < 10000000 ? 7
                           : value < 100000000 ? 8
                                               : 9;
        char* end = at + digits;
        char* cursor = end;
        while (value >= 100) {
            cursor -= 2;
            std::memcpy(cursor, DigitPairs + 2 * (value % 100), 2);
            value /= 100;
        }
        if (value >= 10)
            std::memcpy(cursor - 2, DigitPairs + 2 * value, 2);
        else
            cursor[-1] = static_cast<char>('0' + value);
        return end;
    }

    // Digits from the first that is not zero, the point not counted.
    static int SignificantDigits(const char* first, const char* last)
    {
        int count = 0;
        bool leading = true;
        for (const char* c = first; c != last; ++c) {
            if (*c < '0' || *c > '9')
                continue;
            if (leading && *c == '0')
                continue;
            leading = false;
            ++count;
        }
        return count;
    }

    void AppendDecimal(CsvWriter& writer, char* first, char* last) const
    {
        if (decimalSeparator != '.')
            std::replace(first, last, '.', decimalSeparator);
        writer.Append(std::string_view(first, static_cast<std::size_t>(last - first)));
    }

    static void Remember(MadeText& slot, std::uint64_t bits, std::string_view text)
    {
        if (text.size() > sizeof slot.Text)
            return;
        std::memcpy(slot.Text, text.data(), text.size());
        slot.Length = static_cast<std::uint8_t>(text.size());
        slot.Bits = bits;
    }

    const rtl::FormatSettings& formats;
    char decimalSeparator;
    std::vector<MadeText> made; // by a hash of the value's bits
};

// Local times of universal ones. The offset changes only at a zone's transitions, which fall on
// quarter hours, so one conversion serves every row of the same quarter hour.
class LocalTimes {
public:
    double Of(double universal)
    {
        // Within the cached quarter when its floor is that quarter, told without rounding down.
        const double linear = rtl::ToLinearDays(universal);
        const double quarters = linear * 96;
        if (!(quarters >= cachedQuarter && quarters < cachedQuarter + 1)) {
            cachedQuarter = std::floor(quarters);
            const double start = cachedQuarter / 96;
            offset = rtl::ToLinearDays(converter.Convert(rtl::FromLinearDays(start))) - start;
        }
        return rtl::FromLinearDays(linear + offset);
    }

private:
    TUniversalToLocal converter;
    double cachedQuarter = std::nan("");
    double offset = 0;
};

// A short text kept to be copied in one move of its whole room; a longer one is not kept.
template <std::size_t Room>
struct ShortText {
    static constexpr std::uint8_t TooLong = 0xFF;
    char Text[Room - 1];
    std::uint8_t Length = 0; // 0 while not made, TooLong when it did not fit

    void Set(std::string_view text)
    {
        Length = !text.empty() && text.size() <= sizeof Text ? static_cast<std::uint8_t>(text.size()) : TooLong;
        std::memcpy(Text, text.data(), std::min(text.size(), sizeof Text));
    }
    // False, writing nothing, when the text was too long to keep.
    bool AppendTo(CsvWriter& writer) const
    {
        if (Length == TooLong)
            return false;
        char* at = writer.Room(sizeof Text);
        std::memcpy(at, Text, sizeof Text);
        writer.Advance(at + Length);
        return true;
    }
};

// The date-time texts of the rows, in the one form every reader takes alike whatever its
// regional settings: "2026-12-17 00:05:00", midnight with its time, to the nearest second.
// Logged rows fall on whole seconds and many share a day, so the date and time parts are made
// once each and joined.
class DateTimeTexts {
public:
    explicit DateTimeTexts(const rtl::FormatSettings& formats) : formats(formats) {}

    // The text of `local` and a separator at the end of `writer`.
    void AppendCell(CsvWriter& writer, double local)
    {
        // Days from 1 to 2958465; below 1, past it or not a number, the time has no calendar date.
        if (!(local >= 1 && local < 2958466)) {
            writer.Append(ToAnsi(rtl::DateTimeToStr(local, formats)));
            writer.Append(Separator);
            return;
        }
        // Truncation is the floor of a positive day, and the fraction is exact, so the
        // milliseconds are rounded half away from zero as `llround` would, without its call;
        // then the nearest second, which may be the next day's first.
        auto dayKey = static_cast<std::int32_t>(local);
        const double scaled = (local - dayKey) * MsPerDay;
        auto ms = static_cast<std::int64_t>(scaled);
        if (scaled - static_cast<double>(ms) >= 0.5)
            ++ms;
        auto second = static_cast<std::size_t>((ms + 500) / 1000);
        if (second >= SecondsPerDay) {
            ++dayKey;
            second -= SecondsPerDay;
        }
        if (dayKey != cachedDay) {
            cachedDay = dayKey;
            cachedDate = DateText(dayKey) + ' ';
            date.Set(cachedDate);
        }
        if (!date.AppendTo(writer))
            writer.Append(cachedDate);
        AppendTimeCell(writer, second);
    }

private:
    static std::string DateText(std::int32_t day)
    {
        int year = 0, month = 0, dayOfMonth = 0;
        rtl::DecodeDate(day, year, month, dayOfMonth);
        return QString::asprintf("%04d-%02d-%02d", year, month, dayOfMonth).toStdString();
    }
    static std::string TimeText(std::size_t second)
    {
        return QString::asprintf("%02d:%02d:%02d", static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                                 static_cast<int>(second % 60))
            .toStdString();
    }

    // The time of `second` of the day and a separator.
    void AppendTimeCell(CsvWriter& writer, std::size_t second)
    {
        if (times.empty())
            times.resize(SecondsPerDay);
        ShortText<16>& time = times[second];
        if (time.Length == 0)
            time.Set(TimeText(second) + Separator);
        if (!time.AppendTo(writer))
            writer.Append(TimeText(second) + Separator);
    }

    const rtl::FormatSettings& formats;
    std::int32_t cachedDay = -1;
    std::string cachedDate;
    ShortText<32> date;               // a copy of `cachedDate` when it fits
    std::vector<ShortText<16>> times; // by second of the day, made when first needed
};

char* EndCell(char* at)
{
    *at = Separator;
    return at + 1;
}

// Cells of columns `first` to `last` (excluded), whose numbers are their stored doubles, as their
// built values are written: nothing for an absent cell or a NaN sample, "NaN" for a NaN otherwise
// set. The room for them all is taken at once, and the cells read through locals, which the
// writes of characters cannot change.
void AppendStoredDoubles(CsvWriter& writer, NumberTexts& numbers, const TDataRow& row, std::size_t first,
                         std::size_t last)
{
    const TDataCell* cells = row.Cells.data();
    const std::size_t present = std::min(last, row.Cells.size());
    std::size_t roomAfter = (last - first) * NumberTexts::CellRoom;
    char* at = writer.Room(roomAfter);
    for (std::size_t i = first; i < last; ++i) {
        roomAfter -= NumberTexts::CellRoom;
        if (i < present && cells[i].IsSet) {
            double x;
            std::memcpy(&x, cells[i].Value.data(), sizeof x);
            if (!std::isnan(x))
                at = numbers.WriteCell(writer, at, x, roomAfter);
            else
                at = cells[i].IsSet != 1 ? std::copy_n("NaN;", 4, at) : EndCell(at);
        } else {
            at = EndCell(at);
        }
    }
    writer.Advance(at);
}

// For each column, the end of the run of stored-double columns that starts there (itself when
// its number is built otherwise).
std::vector<std::size_t> StoredDoubleRuns(const TExportValueBuilder& values, std::size_t columns)
{
    std::vector<std::size_t> ends(columns);
    std::size_t end = columns;
    for (std::size_t i = columns; i-- > 0;) {
        if (!values.IsStoredDouble(i))
            end = i;
        ends[i] = end;
    }
    return ends;
}

bool Fail(QSaveFile& file, QString* reason, const QString& why)
{
    file.cancelWriting();
    if (reason)
        *reason = why;
    return false;
}
} // namespace

QString QuoteCsvField(const QString& text)
{
    QString field = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')))
        field = QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return field;
}

bool ExportToCsv(const TLogExportDataExTask& task, const QString& fileName, QString* reason,
                 const rtl::FormatSettings& formats)
{
    QSaveFile file(fileName);
    const QString shown = QDir::toNativeSeparators(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(file, reason, ClientText(FileNotCreatedText).arg(shown, file.errorString()));
    CsvWriter writer(file);
    const auto writeFailed = [&] {
        return Fail(file, reason,
                    ClientText(FileNotWrittenText).arg(shown, file.errorString()));
    };

    const TExportHeader header = BuildExportHeader(task);
    const std::pair<const QStringList*, bool> headerLines[] = {
        {&header.GroupCaptions, true}, {&header.ParameterCaptions, true}, {&header.Units, false}, {&header.Kinds, false}};
    for (const auto& [fields, quoted] : headerLines) {
        AppendFields(writer, *fields, quoted);
        if (!writer.EndLine())
            return writeFailed();
    }

    const TExportValueBuilder values(task, {.WholeVariantPayload = true, .TemperaturesInViewUnit = true});
    DateTimeTexts times(formats);
    NumberTexts numbers(formats);
    LocalTimes localTimes;
    TExportValue value;
    const std::size_t columns = task.Items.size();
    const std::vector<std::size_t> runEnds = StoredDoubleRuns(values, columns);
    for (const auto& row : task.Rows) {
        times.AppendCell(writer, std::isfinite(row->Time) ? localTimes.Of(row->Time) : UniversalToLocalTime(row->Time));
        for (std::size_t i = 0; i < columns; ++i) {
            if (runEnds[i] > i) {
                AppendStoredDoubles(writer, numbers, *row, i, runEnds[i]);
                i = runEnds[i] - 1;
                continue;
            }
            const bool variant = values.IsVariant(i);
            if (values.Build(*row, i, value)) {
                if (value.Valid)
                    numbers.AppendCell(writer, value.Number);
                else
                    writer.Append("NaN;");
                if (variant) {
                    writer.Append(ToAnsi(value.QuantityText));
                    writer.Append(Separator);
                }
            } else {
                writer.Append(Separator);
                if (variant)
                    writer.Append(Separator);
            }
        }
        if (!writer.EndLine())
            return writeFailed();
    }
    if (!writer.Flush())
        return writeFailed();
    if (!file.commit()) {
        if (reason)
            *reason = ClientText(FileNotSavedText).arg(shown, file.errorString());
        return false;
    }
    return true;
}
