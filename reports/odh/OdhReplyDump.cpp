/*
 * Turns a reply into lines of text: a short header, then one block per series chosen by the mode.
 * Lines decides whether the reply is shown at all and which series are, and AppendSeries prints a
 * series' identity followed by its valid samples. The identity comes from the live group where one
 * is found, else from the request item stored in the reply.
 */
#include "reports/odh/OdhReplyDump.h"

#include "client/ImplScadaGroupItem.h"
#include "client/LogDataRequest.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/ParStamp.h"
#include "foundation/ValueDisplayFormat.h"
#include "model/ParValueText.h"
#include "model/ReportLookups.h"
#include "platform/rtl/DateTimeFormat.h"
#include "reports/odh/OdhDailyFigures.h"

using bkv::parvalue::TParValue3;

namespace bkv {

namespace {

// Indexed by Mode, so the order has to follow the enum.
const QLatin1String ModeNames[] = {QLatin1String(""), QLatin1String("flowdir"), QLatin1String("concise"),
                                   QLatin1String("verbose")};

QString Labelled(const char* label, qint64 number)
{
    return QLatin1String(label) + QString::number(number);
}

} // namespace

// Both tests pick the same days: week request 48 starts after 47 * 7 = 329 days and covers days
// 330 to 336, which are requests 330 to 336 of a day run.
bool OdhReplyDump::FlowDirWanted(std::uint32_t requestNumber) const
{
    if (periodKind == 2)
        return requestNumber == 48;
    if (periodKind == 1)
        return requestNumber >= 330 && requestNumber <= 336;
    return false;
}

QStringList OdhReplyDump::Lines(const TLogDataRequest& reply, Mode mode, std::int32_t edgeLines) const
{
    QStringList lines;
    // This check also keeps the mode within ModeNames.
    if (mode < FlowDir || mode > Verbose || (mode == FlowDir && !FlowDirWanted(reply.RequestWord)))
        return lines;
    lines << QLatin1String("OdhGraphDataProcessor::output_reply ") + ModeNames[mode];
    lines << Labelled("  requestid: ", reply.RequestWord);
    if (mode != FlowDir)
        lines << Labelled("  #series  : ", reply.ParameterCount());
    lines << QStringLiteral("  ------------------");
    for (std::int32_t i = 0; i < reply.ParameterCount(); ++i)
        if (mode != FlowDir || i == odhseries::FlowDirection || i == odhseries::FlowPerHour)
            AppendSeries(lines, reply, i, mode, edgeLines);
    return lines;
}

void OdhReplyDump::AppendSeries(QStringList& lines, const TLogDataRequest& reply, std::int32_t series, Mode mode,
                                std::int32_t edgeLines) const
{
    const auto s = static_cast<std::size_t>(series);
    // Only the first item and the first row of a series are shown; the reply's defaults stand in
    // when it has none.
    const TLogParItem& item =
        reply.TimeRanges.empty() || reply.Parameters[s].empty() ? reply.DefaultItem : reply.Parameters[s].front();
    const TLogBlockResult& row =
        s < reply.Results.size() && !reply.Results[s].empty() ? reply.Results[s].front() : reply.DefaultBlock;
    IScadaGroupItem* group =
        groupLists ? FindTerminalGroup(*groupLists, item.Terminal, item.Words[0], item.ScadaGroupID) : nullptr;
    const auto* known = dynamic_cast<const TImplScadaGroupItem*>(group);
    // Without the group (its terminal reloaded, say) the item's own numbers stand in.
    const std::uint32_t definition = group ? group->GroupDefinitionID() : item.Words[0];
    const std::uint32_t instance = known ? known->InstanceNumber : item.Words[1];
    const TDefParameter* def = group ? group->GetDefParameter(item.ParID) : nullptr;
    const TValueDisplayFormat format = def ? DisplayFormatForUnit(*def, 0) : TValueDisplayFormat{};

    // Printed from 1, so odhseries::FlowDirection (3) appears as series 4.
    lines << Labelled("    series     : ", series + 1);
    lines << Labelled("    terminalid : ", item.Terminal);
    lines << Labelled("    fk_groupid : ", definition);
    lines << Labelled("    scadagrpid : ", item.ScadaGroupID);
    lines << Labelled("    groupno    : ", instance);
    lines << Labelled("    parameterid: ", item.ParID);
    if (row.Mark != 0) {
        lines << QStringLiteral("    not okay   ");
    } else {
        const auto n = static_cast<std::int32_t>(row.ValidIndex.size());
        lines << Labelled("    #values    : ", n);
        // j counts valid samples only; ValidIndex maps it to the position in Values.
        const auto valid = [&](std::int32_t j) -> const TParValue3& {
            return row.Values[static_cast<std::size_t>(row.ValidIndex[static_cast<std::size_t>(j)])];
        };
        if (n > 0) {
            const QString pattern = QStringLiteral("yyyy-mm-dd hh.nn.ss");
            lines << QLatin1String("    from       : ") +
                         rtl::FormatDateTime(pattern, Seconds2000ToDateTime(valid(0).stamp));
            lines << QLatin1String("    till       : ") +
                         rtl::FormatDateTime(pattern, Seconds2000ToDateTime(valid(n - 1).stamp));
        }
        for (std::int32_t j = 0; j < n; ++j) {
            // With 3 edge lines and 10 samples, 0 to 2 and 7 to 9 are printed; up to 6 samples are
            // all printed.
            if (mode == Concise && !(j < edgeLines || j + edgeLines >= n))
                continue;
            const TParValue3& v = valid(j);
            // Adding 10001 and dropping the first digit pads the number with zeros: j = 0 gives
            // 10001 and so 0001.
            lines << QLatin1String("    ") + QString::number(10001 + j).mid(1, 4) + QLatin1String(": ") +
                         QString::number(v.stamp) + QLatin1String(" => ") + FormatParValueWithUnit(&v, format);
        }
    }
    lines << QStringLiteral("    --------------------------");
}

} // namespace bkv
