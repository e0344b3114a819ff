/*
 * Holds the column sets of the ready-made exports and packs them, with terminal and period, into
 * request messages. A choice's code selects its columns and interval, and the request takes one of
 * three forms: a fixed message without columns, a message with fixed-size column records behind
 * its head, or a short head whose columns go separately into a tree. The messages start from the
 * same zero-filled head, so bytes that are not written later stay zero. The tables are constant
 * and handed out by reference.
 */
#include "sessionui/SpecialCsvExports.h"

#include "model/KPTObject.h"
#include "platform/rtl/AnsiString.h"
#include "protocol/PayloadBytes.h"

#include <algorithm>

namespace csvexport {

namespace {

// Must stay above the tables: they copy it while they are initialised, and objects at this level
// are initialised in the order they are defined.
const QString DegreesC = QStringLiteral("\u00B0C");

using Columns = std::vector<TLogExportColumn>;

// The values are positional, so the last four numbers of a row go to Option, Signed, Counter and
// Mode. The row of 18037 thus has Counter 1 and Mode 2.
const Columns TableA = {
    {9503, 0.1, "Uit koelwater", "C", 1, 1, 0, 0},
    {9500, 0.1, "Uit gekoeldwater", "C", 1, 1, 0, 0},
    {9527, 0.1, "Tot motorstroom", "A", 0, 1, 0, 0},
    {9510, 1, "Mom. capaciteit", "%", 0, 1, 0, 0},
    {12311, 0.1, "Debiet magflo", "m3/h", 0, 1, 0, 0},
    {12300, 0.01, "TSA warm sec.", "C", 1, 1, 0, 0},
    {12301, 0.01, "TSA koud sec.", "C", 1, 1, 0, 0},
    {12302, 0.01, "TSA warm bronnen", "C", 1, 1, 0, 0},
    {12303, 0.01, "TSA koud bronnen", "C", 1, 1, 0, 0},
    {12304, 0.01, "TSA na overschot", "C", 1, 1, 0, 0},
    {22520, 0.01, "COP Koud", "", 0, 0, 0, 0},
    {22521, 0.01, "COP Warm", "", 0, 0, 0, 0},
    {22522, 1, "Geleverd koelvermogen", "kW", 0, 0, 0, 1},
    {22523, 1, "Geleverd verwvermogen", "kW", 0, 0, 0, 1},
    {22524, 1, "Opgenomen elekvermogen", "kW", 0, 0, 0, 1},
    {22525, 0.1, "Verg. gasverbruik", "m3", 0, 0, 0, 1},
    {2323, 0.1, "Debiet B1", "m3/h", 0, 0, 0, 0},
    {2423, 0.1, "Debiet B2", "m3/h", 0, 0, 0, 0},
    {2523, 0.1, "Debiet B3", "m3/h", 0, 0, 0, 0},
    {2623, 0.1, "Debiet B4", "m3/h", 0, 0, 0, 0},
    {2723, 0.1, "Debiet B5", "m3/h", 0, 0, 0, 0},
    {2823, 0.1, "Debiet B6", "m3/h", 0, 0, 0, 0},
    {2005, 1, "Gem. richting", "", 0, 0, 0, 0},
    {2011, 0.1, "Debiet magnaflow", "m3/h", 0, 0, 0, 0},
    {18037, 0.01, "Volume K-W", "m3", 0, 0, 1, 2},
    {18039, 0.01, "Energie K-W", "GJ", 0, 0, 1, 2},
    {18007, 0.01, "Volume W-K", "m3", 0, 0, 1, 2},
    {18009, 0.01, "Energie W-K", "GJ", 0, 0, 1, 2},
};

const Columns TableB = {
    {28006, 0.01, "RV Meetbox 701", "%", 1, 1, 0, 0},
    {2021, 0.01, "Opgenomen kW segment 701", "kW", 1, 1, 0, 0},
    {12154, 0.1, "Opgenomen kW fan 708", "kW", 1, 1, 0, 0},
};

const Columns TableC = {
    {22415, 1, "Totaal opgenomen electrisch vermogen", "kW", 1, 0, 0, 1},
};

const Columns TableE = {
    {18013, 0.1, "Uittrede koelwater M1", DegreesC, 1, 1, 0, 2},
    {18113, 0.1, "Uittrede koelwater M2", DegreesC, 1, 1, 0, 2},
    {14014, 0.01, "Koeltoren uit", DegreesC, 1, 1, 0, 2},
    {19342, 0.01, "Vermogen koeltoren fan", "kW", 1, 1, 0, 2},
    {14006, 0.1, "Ventilator freq.", "Hz", 1, 1, 0, 2},
    {14017, 0.1, "Freq pomp 1", "Hz", 1, 1, 0, 2},
    {14019, 0.1, "Freq pomp 2", "Hz", 1, 1, 0, 2},
    {15000, 0.01, "Droge bol", DegreesC, 1, 1, 0, 2},
    {15007, 0.01, "Natte bol", DegreesC, 1, 1, 0, 2},
    {15002, 0.01, "RV", "%", 1, 1, 0, 2},
};

// A column is found by both numbers together: ParID 20 stands under groups 38 and 37 as two
// different columns.
const std::vector<TLogExportParColumn> TableD = {
    {29, 11, "Gewenste T", DegreesC},
    {29, 12, "Gewenste RV", "%"},
    {38, 20, "LED Left - Gewenst", "stap"},
    {37, 20, "LED Right - Gewenst", "stap"},
    {29, 1, "Droge bol", DegreesC},
    {29, 2, "Natte bol", DegreesC},
    {29, 3, "RV", "%"},
    {41, 10, "AHU2 - Inblaaslucht/Menglucht", DegreesC},
    {41, 11, "AHU2 - Uitblaaslucht koeler", DegreesC},
    {41, 12, "AHU2 - Uitblaaslucht heater", DegreesC},
    {67, 8, "UT Extra meting no.1 - Gemeten temperatuur", DegreesC},
    {68, 8, "UT Extra meting no.2 - Gemeten temperatuur", DegreesC},
    {69, 8, "UT Extra meting no.3 - Gemeten temperatuur", DegreesC},
    {42, 10, "Mixinggroup cold AHU1 - Aanvoer temperatuur", DegreesC},
    {42, 11, "Mixinggroup cold AHU1 - Retour temperatuur", DegreesC},
    {42, 12, "Mixinggroup cold AHU1 - Positie mengklep", "%"},
    {43, 10, "Mixinggroup cold AHU2 - Aanvoer temperatuur", DegreesC},
    {43, 11, "Mixinggroup cold AHU2 - Retour temperatuur", DegreesC},
    {43, 12, "Mixinggroup cold AHU2 - Positie mengklep", "%"},
    {44, 12, "Mixinggroup warm AHU1 - Positie mengklep", "%"},
    {39, 14, "AHU1 fan - Ventilator snelheid (%)", "%"},
    {40, 14, "AHU2 fan - Ventilator snelheid (%)", "%"},
};

// Puts the text's 8-bit form into a zero-padded field, cut to the field's width.
void PutText(std::uint8_t* field, std::size_t width, const QString& text)
{
    // Only the text's own bytes are copied, so the padding relies on the field being zero
    // beforehand. A text that fills the field has no zero after it: the 36 characters of TableC's
    // name end up as "Totaal opgenomen electrisch ve" in a field of 30.
    const QByteArray bytes = rtl::StringToAnsi(text);
    std::copy_n(bytes.constData(), std::min<std::size_t>(width, bytes.size()), field);
}

QByteArray Head(std::uint8_t code, int length)
{
    QByteArray message(length, 0);
    message[0] = 'L';
    message[1] = static_cast<char>(code);
    return message;
}

// The pointer holds only while the array keeps its size, so a message gets its full length in Head
// before anything is written through it.
std::uint8_t* Bytes(QByteArray& message) { return reinterpret_cast<std::uint8_t*>(message.data()); }

} // namespace

const std::vector<TExportChoice>& ExportChoices()
{
    // The customer-specific exports are named after what they hold.
    static const std::vector<TExportChoice> choices = {
        {1001, 1635, {}},
        {1002, 0, QStringLiteral("Bronsysteem uurwaarden")},
        {1003, 0, QStringLiteral("Meetbox 5-minutenwaarden")},
        {1004, 0, QStringLiteral("COPAlgemeen kW Electrisch")},
        {1005, 0, QStringLiteral("Klimaatcel 5-minutenwaarden")},
        {1006, 0, QStringLiteral("Koeltoren uurwaarden")},
    };
    return choices;
}

// Codes 1001 and 1005 fall to the empty set, as does an unknown code. The set is static because a
// reference to it is returned.
const std::vector<TLogExportColumn>& BinaryColumns(std::int32_t code)
{
    static const Columns none;
    switch (code) {
    case 1002:
        return TableA;
    case 1003:
        return TableB;
    case 1004:
        return TableC;
    case 1006:
        return TableE;
    default:
        return none;
    }
}

// Intervals are fractions of a day. Any code not named here gets an hour, including 1001, whose
// request carries no interval.
double ChoiceInterval(std::int32_t code)
{
    return code == 1003 || code == ParColumnsChoice ? FiveMinutes : OneHour;
}

const std::vector<TLogExportParColumn>& ParColumns() { return TableD; }

// The terminal takes two bytes here, so the dates start at byte 8; in the binary request it takes
// four and they start at 10.
QByteArray GreenLabelRequest(std::uint16_t terminal, double start, double end)
{
    QByteArray message = Head(19, 28);
    PutU16(Bytes(message) + 6, terminal);
    PutF64(Bytes(message) + 8, start);
    PutF64(Bytes(message) + 16, end);
    PutU32(Bytes(message) + 24, 1);
    return message;
}

QByteArray BinaryExportRequest(std::uint32_t terminal, double start, double end, double interval,
                               const std::vector<TLogExportColumn>& columns)
{
    // The head takes 38 bytes and each column 54, so the three columns of TableB make 38 + 162 =
    // 200 bytes. The length must agree with the count written at byte 34, as the loop writes one
    // record per column without checking bounds.
    QByteArray message = Head(21, static_cast<int>(38 + ColumnRecordSize * columns.size()));
    std::uint8_t* p = Bytes(message);
    PutU32(p + 6, terminal);
    PutF64(p + 10, start);
    PutF64(p + 18, end);
    PutF64(p + 26, interval);
    PutU32(p + 34, static_cast<std::uint32_t>(columns.size()));
    std::uint8_t* record = p + 38;
    for (const TLogExportColumn& c : columns) {
        // The fields fill the record without gaps: 2 + 8 + 30 + 10 + 4 single bytes = 54. A wider
        // field moves all offsets after it and changes ColumnRecordSize.
        PutU16(record, c.PN);
        PutF64(record + 2, c.Factor);
        PutText(record + 10, 30, c.Name);
        PutText(record + 40, 10, c.Unit);
        record[50] = c.Option;
        record[51] = c.Signed;
        record[52] = c.Counter;
        record[53] = c.Mode;
        record += ColumnRecordSize;
    }
    return message;
}

// Shares its code with the binary request but not its layout: the dates start at byte 7, and
// neither terminal nor column count is in it. The terminal goes into each column's node instead.
QByteArray ParExportRequestHead(double startUtc, double endUtc, double interval)
{
    QByteArray message = Head(21, 31);
    PutF64(Bytes(message) + 7, startUtc);
    PutF64(Bytes(message) + 15, endUtc);
    PutF64(Bytes(message) + 23, interval);
    return message;
}

void FillParExportColumns(TKPTObject& tree, std::uint32_t terminal, const std::vector<TLogExportParColumn>& columns)
{
    constexpr std::uint8_t ModeAll = 2;
    for (const TLogExportParColumn& c : columns) {
        // Three 32-bit numbers and the mode byte give 13 bytes, all of them written on each pass.
        std::uint8_t payload[13];
        PutU32(payload, terminal);
        PutU32(payload + 4, c.GroupDefinition);
        PutU32(payload + 8, c.ParID);
        payload[12] = ModeAll;
        TKPTNode* node = tree.AddData(1, payload, sizeof payload);
        // Name and unit hang under the column's node as strings 2 and 3. They are not cut here,
        // unlike in the binary records, so the names in TableD may be longer than 30 characters.
        node->AddRawString(2, rtl::StringToAnsi(c.Name));
        node->AddRawString(3, rtl::StringToAnsi(c.Unit));
    }
}

} // namespace csvexport
