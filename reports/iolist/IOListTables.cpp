/*
 * Writes the rows of the input, output and doubt tables through a StreamWriter: two header rows, a
 * main row per record, continuation rows for its further links and placeholder rows for free
 * channels. Main and placeholder rows stop in front of "PrintOrder" and leave the order cells and
 * the line end to the caller, whereas link rows are complete. The functions keep no state of their
 * own, so the writer's current cell carries over from one call to the next and every row must
 * start in the first cell.
 */
#include "reports/iolist/IOListTables.h"

#include "client/ImplScadaGroupsList.h"
#include "localdb/DefParameter.h"
#include "localdb/DeviceRecords.h"
#include "reports/iolist/StreamWriter.h"

namespace {

using bkv::output::StreamWriter;

// A new input column has to enter the names, the tags, WriteInputRow, both paddings of 13 and
// InputLeadingColumns together: 6 common cells and 13 input cells make the 19 in front of
// "PrintOrder".
const QString InputNames = QStringLiteral(
    "Print\tDeviceType\tIO-Type\tDescription\tIsInUse\tIsOnline\tInputType\tSubtype\tInterval\tFull Input Min\t"
    "Full Input Max\tUsed Input Min\tUsed Input Max\tClippingOn\tMeasured\tOutput Min\tOutput Max\tGeneric Index\t"
    "Calibration Timer\tPrintOrder\tSubOrder");
const QString InputTags = QStringLiteral(
    "[n.n]\t[type]\t[text]\t[text]\t[y/n]\t[y/n]\t[text]\t[text]\t[sec]\t[int]\t[int]\t[int]\t[int]\t[y/n]\t[value]\t"
    "[value, unit]\t[value, unit]\t[int]\t[sec]\t[int]\t[int]");
const QString OutputNames = QStringLiteral(
    "Print\tDeviceType\tIO-Type\tDescription\tIsInUse\tIsOnline\tOutputType\tOutputInterval\tInput Min\tInput Max\t"
    "Output Min\tOutput Max\tOutput Value\tOutput Time\tGeneric Index\tErrorCount\tTimer\tInterruptFlag\t"
    "Index DeviceType\tInterval Timer\tPrintOrder\tSubOrder\n");
const QString OutputTags = QStringLiteral(
    "[n.n]\t[type]\t[text]\t[text]\t[y/n]\t[y/n]\t[text]\t[int]\t[value, unit]\t[value, unit]\t[int]\t[int]\t[int]\t"
    "[int]\t[int]\t[int]\t[int]\t[int]\t[int]\t[int]\t[int]\t[int]\n");
const QString DoubtNames =
    QStringLiteral("Print\tDeviceType\tIO-Type\tDescription\tIsInUse\tIsOnline\tUnitID\tPrintOrder\tSubOrder");
const QString DoubtTags = QStringLiteral("[n.n]\t[type]\t[text]\t[text]\t[y/n]\t[y/n]\t[int]\t[int]\t[int]");

// A template because point and doubt records share no base class, only member names.
template <typename Record>
QString AddressOf(const Record& r)
{
    return IOListAddressText(r.Connection, r.Board, r.Channel);
}

QString DeviceName(std::int32_t deviceType)
{
    // Only the low 16 bits select the name, so 0x10005 is looked up as 5.
    return GetDeviceName(deviceType & 0xFFFF);
}

QString FlagCell(std::int32_t flag)
{
    if (flag == FlagNotAvailable)
        return QStringLiteral("n/a");
    // A value outside the three defined ones also reads as "no".
    return flag == FlagYes ? QStringLiteral("yes") : QStringLiteral("no");
}

QString EnumCell(const IOListEnum& e)
{
    return QString::number(e.first) + u' ' + e.second;
}

QString ValueCell(const IOListValueText& v)
{
    return v.second.isEmpty() ? v.first : v.first + u' ' + v.second;
}

// "Level" at 1.2.3 with the caption "Setpoint" becomes "Level: 1.2.3 ==> Setpoint"; with an empty
// caption the text ends after the address.
QString AddressedDescription(const QString& description, const QString& address, const QString& parameterCaption)
{
    QString text = description + QStringLiteral(": ") + address;
    if (!parameterCaption.isEmpty())
        text += QStringLiteral(" ==> ") + parameterCaption;
    return text;
}

QString DescriptionText(const IOListPointRecord& r)
{
    // When the second flag was not read, the row's setting cells stay empty, so the description
    // carries the address and the parameter caption instead.
    return r.Flags.at(1) != 0 ? r.Description : AddressedDescription(r.Description, AddressOf(r), r.ParameterCaption);
}

void EmptyCells(StreamWriter& writer, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        writer.NextCell();
}

// Fills the six cells that input and output rows have in common. The at() calls throw
// std::out_of_range for a record with fewer than two flags or no kind element.
void WritePointStart(const IOListPointRecord& r, std::int32_t kindElement, StreamWriter& writer)
{
    writer.WriteText(AddressOf(r), true);
    writer.WriteText(DeviceName(r.DeviceType), true);
    writer.WriteText(EnumCell(r.Enums.at(kindElement)), true);
    writer.WriteText(DescriptionText(r), true);
    writer.WriteText(FlagCell(r.Flags.at(0)), true);
    writer.WriteText(FlagCell(r.Flags.at(1)), true);
}

QString LinkText(const TImplScadaGroupsList& groups, const IOListLink& link, const QString& address)
{
    // An index past the current group count yields an empty text, but the caller still writes the
    // row. Negative indexes must be filtered out beforehand, as WriteLinkRows does.
    if (link.first >= groups.Count())
        return {};
    const TImplScadaGroupItem* group = groups.GetGroup(link.first);
    const TDefParameter* definition = group->GetDefParameter(static_cast<std::uint32_t>(link.second));
    // Without a definition the caption stays empty, which also drops the arrow from the text.
    const QString caption = definition ? const_cast<TDefParameter*>(definition)->GetCaption() : QString();
    return AddressedDescription(group->GetCaption(), address, caption);
}

void WriteLinkRows(const IOListLinkContext& context, const std::vector<IOListLink>& links, const QString& address,
    std::int32_t printOrder, StreamWriter& writer)
{
    // The first link belongs to the main row, so numbering here starts at 2. A skipped link leaves
    // a gap: if the second of three is negative, the only row written has "SubOrder" 3.
    for (std::size_t i = 1; i < links.size(); ++i) {
        if (links[i].first < 0)
            continue;
        EmptyCells(writer, 3);
        writer.WriteText(LinkText(context.Groups, links[i], address), false);
        // The text cell is not advanced past when written, so this padding includes the step out
        // of it: for inputs 3 + 16 steps reach column 19, "PrintOrder".
        EmptyCells(writer, context.LeadingColumns - 3);
        writer.WriteInt(printOrder, true);
        writer.WriteInt(static_cast<std::int32_t>(i + 1), false);
        writer.NextLine();
    }
}

// Fills the same six cells as WritePointStart, so the callers pad by the same 13 or 14 cells.
void WritePlaceholderStart(const IOListPointRecord& p, const QString& kinds, StreamWriter& writer)
{
    const QString address = AddressOf(p);
    writer.WriteText(address, true);
    writer.WriteText(DeviceName(p.DeviceType), true);
    writer.WriteText(kinds, true);
    writer.WriteText(AddressedDescription(p.Description, address, QString()), true);
    writer.WriteText(FlagCell(FlagNotAvailable), true);
    writer.WriteText(FlagCell(FlagNotAvailable), true);
}

// Channels count from 1 and each quantity covers the first ones. With counts I 8, V 8, R 4 and T
// 4, channel 3 gives "I/V/R/T" and channel 6 "I/V"; channel 9 gives an empty text.
QString AnalogInputKinds(std::int32_t channel, const IOListBoardType& t)
{
    QString text;
    const std::pair<std::int32_t, const char*> letters[] = {{t.CountI, "I/"}, {t.CountV, "V/"}, {t.CountR, "R/"},
        {t.CountT, "T/"}};
    for (const auto& [count, letter] : letters) {
        if (channel <= count)
            text += QLatin1String(letter);
    }
    text.chop(text.isEmpty() ? 0 : 1);
    return text;
}

QString UpTo(std::int32_t channel, std::int32_t count, const char* text)
{
    return channel <= count ? QString::fromLatin1(text) : QString();
}

} // namespace

QString IOListAddressText(std::int32_t connection, std::int32_t board, std::int32_t channel)
{
    // The unsigned cast turns a negative board into a huge number, so it is left out like 255:
    // board -1 and channel 7 on connection 1 give "1.7", while board 0 gives "1.0.7".
    if (static_cast<std::uint32_t>(board) > 254)
        return QStringLiteral("%1.%2").arg(connection).arg(channel);
    return QStringLiteral("%1.%2.%3").arg(connection).arg(board).arg(channel);
}

void WriteInputHeader(StreamWriter& writer)
{
    writer.WriteRow(InputNames, true);
    writer.WriteRow(InputTags, true);
}

void WriteOutputHeader(StreamWriter& writer)
{
    writer.WriteRow(OutputNames, true);
    writer.WriteRow(OutputTags, true);
}

void WriteDoubtHeader(StreamWriter& writer)
{
    writer.WriteRow(DoubtNames, true);
    writer.WriteRow(DoubtTags, true);
}

void WriteInputRow(const IOListRecordEx& r, StreamWriter& writer)
{
    WritePointStart(r, IOListRecordEx::KindElement, writer);
    if (r.Flags.at(1) == 0) {
        // Empty cells replace the settings so that "PrintOrder" stays in its column.
        EmptyCells(writer, 13);
        return;
    }
    const auto& n = r.Numbers;
    writer.WriteText(EnumCell(r.Enums.at(0)), true);
    writer.WriteText(EnumCell(r.Enums.at(1)), true);
    // Numbers are not stored in column order: the interval is element 5, the full range 0 and 1,
    // the used range 2 and 3. Element 8, the group's index, is not printed.
    for (int i : {5, 0, 1, 2, 3})
        writer.WriteInt(n.at(i), true);
    writer.WriteText(FlagCell(r.Flags.at(2)), true);
    writer.WriteInt(n.at(4), true);
    writer.WriteText(ValueCell(r.ValueTexts.at(0)), true);
    writer.WriteText(ValueCell(r.ValueTexts.at(1)), true);
    writer.WriteInt(n.at(7), true);
    writer.WriteInt(n.at(6), true);
}

void WriteOutputRow(const IOListRecord& r, StreamWriter& writer)
{
    WritePointStart(r, IOListRecord::KindElement, writer);
    if (r.Flags.at(1) == 0) {
        EmptyCells(writer, 14);
        return;
    }
    const auto& n = r.Numbers;
    writer.WriteText(EnumCell(r.Enums.at(0)), true);
    writer.WriteInt(n.at(2), true);
    writer.WriteText(ValueCell(r.ValueTexts.at(0)), true);
    writer.WriteText(ValueCell(r.ValueTexts.at(1)), true);
    // Listed in column order, from "Output Min" (element 4) to "Interval Timer" (element 3);
    // element 11, the group's index, is left out.
    for (int i : {4, 5, 0, 1, 6, 7, 8, 9, 10, 3})
        writer.WriteInt(n.at(i), true);
}

void WriteDoubtRow(const IOListDoubtRecord& r, StreamWriter& writer)
{
    writer.WriteText(AddressOf(r), true);
    writer.WriteText(DeviceName(r.DeviceType), true);
    writer.WriteText(QStringLiteral("Undefined"), true);
    writer.WriteText(AddressedDescription(r.Description, AddressOf(r), r.ParameterCaption), true);
    // Fixed texts, since a doubt record stores no flags; with "UnitID" the row fills the 7 cells
    // of DoubtLeadingColumns.
    writer.WriteText(FlagCell(FlagYes), true);
    writer.WriteText(FlagCell(FlagNotAvailable), true);
    writer.WriteInt(r.UnitID, true);
}

void WriteInputLinkRows(const IOListLinkContext& context, const IOListRecordEx& record, std::int32_t printOrder,
    StreamWriter& writer)
{
    WriteLinkRows(context, record.Links, AddressOf(record), printOrder, writer);
}

void WriteOutputLinkRows(const IOListLinkContext& context, const IOListRecord& record, std::int32_t printOrder,
    StreamWriter& writer)
{
    WriteLinkRows(context, record.Links, AddressOf(record), printOrder, writer);
}

void WriteDoubtLinkRows(const IOListLinkContext& context, const IOListDoubtRecord& record, std::int32_t printOrder,
    StreamWriter& writer)
{
    WriteLinkRows(context, record.Links, AddressOf(record), printOrder, writer);
}

void WritePlaceholderRow(const IOListRecordEx& placeholder, StreamWriter& writer, const IOListBoardType& boardType)
{
    const std::int32_t k = placeholder.Channel;
    // A placeholder from MakePlaceholderRecord has 0 as its first setting, so its kind decides the
    // class. A channel beyond the board type's count still gets a row, with an empty "IO-Type"
    // cell.
    const QString kinds = IsAnalogIOPoint(placeholder) ? AnalogInputKinds(k, boardType)
                                                       : UpTo(k, boardType.DigitalInputs, "Dig");
    WritePlaceholderStart(placeholder, kinds, writer);
    EmptyCells(writer, 13);
}

void WritePlaceholderRow(const IOListRecord& placeholder, StreamWriter& writer, const IOListBoardType& boardType)
{
    const std::int32_t k = placeholder.Channel;
    // With 4 analog outputs, analog channel 4 shows "V" and channel 5 an empty cell.
    const QString kinds = IsAnalogIOPoint(placeholder) ? UpTo(k, boardType.AnalogOutputs, "V")
                                                       : UpTo(k, boardType.DigitalOutputs, "Dig");
    WritePlaceholderStart(placeholder, kinds, writer);
    EmptyCells(writer, 14);
}
