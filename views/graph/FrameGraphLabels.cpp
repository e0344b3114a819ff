/*
 * Replaces the chart's own tick texts with labels in the user's terms. GraphGetAxisLabel reads the
 * text back into a number or date and splits by axis: the bottom axis becomes local date and time,
 * any other axis goes to ValueAxisLabel. There the first suitable line on that axis decides the
 * format, and SpaceLongLabel then fits the result over more than one row. Wherever a step can't
 * read or format a tick, the chart's text stays.
 */
#include "views/graph/FrameGraph.h"

#include "foundation/DecimalWords.h"
#include "foundation/TimeUtils.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "model/ParValueText.h"
#include "platform/chart/Chart.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint16_t UnitClass = 0x02;
constexpr QChar NoBreakSpace(0x00A0);

// The short date with a month that never shows as a name or with a leading zero, then the
// short time. A month name stood between blanks; its number is joined by the date separator.
QString BottomLabelFormat(const rtl::FormatSettings& fs)
{
    // With "dd mmm yyyy" the blanks become slashes, giving "dd/mmm/yyyy". The loop then takes one
    // letter for "mmm" and one more for "mm", ending at "dd/m/yyyy". The longer part must come
    // first, or a month name would lose only one letter.
    QString date = fs.ShortDateFormat;
    if (date.contains(QStringLiteral("mmm")))
        date = date.simplified().replace(QLatin1Char(' '), QLatin1Char('/'));
    for (const QString& part : {QStringLiteral("mmm"), QStringLiteral("mm")}) {
        const int at = date.indexOf(part);
        if (at >= 0)
            date.remove(at, 1);
    }
    return date + QLatin1Char(' ') + fs.ShortTimeFormat;
}

void RemoveFirst(QString& text, const QString& part)
{
    const int at = text.indexOf(part);
    if (at >= 0)
        text.remove(at, part.size());
}

} // namespace

// The text is both input and result: the tick's value is recovered from what the chart wrote. An
// empty text is left empty.
void TfrmGraph::GraphGetAxisLabel(chart::TChartAxis* sender, QString& text)
{
    if (text.isEmpty())
        return;
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    if (sender == &Graph->BottomAxis()) {
        double value = 0;
        // A present-day date as a day number has five digits before the decimals and so one
        // thousand separator at most; removing the first is enough. The value axis below removes
        // all of them, as in 1,234,567.
        QString number = text;
        RemoveFirst(number, QString(fs.ThousandSeparator));
        // A short date format with a month name, or without the date separator, gives a text
        // only the lenient reading takes.
        const bool read = text.contains(fs.DateSeparator) || !rtl::TryStrToFloat(number, value, fs)
                              ? rtl::TryStrToDateTime(text, value, fs) || rtl::TryVariantTextToDateTime(text, value, fs)
                              : true;
        if (!read)
            return;
        // The text is assigned only after formatting has succeeded, so an exception leaves the
        // chart's label whole.
        try {
            text = rtl::FormatDateTime(BottomLabelFormat(fs), UniversalToLocalTime(value), fs).toUpper();
        } catch (const std::exception&) {
            return;
        }
        // Matches because the label was put in upper case above.
        RemoveFirst(text, QStringLiteral(" AM"));
        RemoveFirst(text, QStringLiteral(" PM"));
        return;
    }
    QString number = text;
    number.remove(fs.ThousandSeparator);
    double value = 0;
    if (!rtl::TryStrToFloat(number, value, fs)) {
        // A long text that is no number gives up its last two characters for dots and keeps its
        // length: nine characters ending in 000 become seven and "..".
        if (text.size() >= 9 && text.endsWith(QLatin1String("000")))
            text = text.left(text.size() - 2) + QStringLiteral("..");
        return;
    }
    ValueAxisLabel(sender, value, text);
}

// Takes the first line on this axis that is of a unit, binary or variant type, or whose view unit
// differs from its system unit. If only other lines use the axis, the chart's text stays as it is.
void TfrmGraph::ValueAxisLabel(chart::TChartAxis* sender, double value, QString& text)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    TGraphItem* line = nullptr;
    for (int i = 0; i < info->LineCount() && !line; ++i) {
        TGraphItem* candidate = info->LineAt(i);
        const TDefParameter* display = candidate->DisplayParameter;
        if (!candidate->Series || candidate->Series->CustomVertAxis != sender || !display)
            continue;
        const std::uint16_t type = display->TypeClass();
        if (type == UnitClass || type == BinaryClass || type == VariantClass ||
            display->GetViewUnit() != display->SystemUnit)
            line = candidate;
    }
    if (!line)
        return;
    const TDefParameter* display = line->DisplayParameter;
    const std::uint16_t type = display->TypeClass();
    if (type == BinaryClass) {
        // Ticks on a binary axis are bit numbers from 0, item numbers start at 1. Tick 3 asks for
        // item 4; with bit 3 set in the XOR mask it asks for 3 + 32768 + 1 = 32772, a separate
        // item. Without a name the label is "bit" and the item number.
        const auto bit = static_cast<std::int64_t>(std::trunc(value));
        // A bit outside the mask's 32 tests as clear.
        if (bit >= 0 && bit < 32 && (static_cast<std::uint32_t>(line->Series->BitXorMask) >> bit & 1u))
            value += 32768;
        const auto item = static_cast<std::uint16_t>(std::trunc(value + 1));
        const QString name = display->GetEnumItemText(item);
        text = name.isEmpty() ? QStringLiteral("bit ") + QString::number(item) : name;
    } else {
        // Only a variant line that has already seen a quantity passes it on; in other cases 0 is
        // used.
        const std::uint16_t quantity =
            type == VariantClass && line->QuantitySeen > 0 ? static_cast<std::uint16_t>(line->QuantitySeen) : 0;
        // The label step is measured as the difference of two converted values, so a unit's offset
        // drops out. From Celsius to Fahrenheit, a step of 5 at 20 gives 77 - 68 = 9.
        TValueDisplayFormat format;
        display->GetDisplayFormatForUnit(quantity, format);
        // A tick is a number between the values the parameter holds: it is neither rounded to
        // them nor shown with fewer decimals than the ticks' step takes, or ticks read alike.
        format.LabelStep = std::fabs(format.ToView(value + sender->TickStep()) - format.ToView(value));
        const auto contentType = static_cast<unsigned>(display->GetContentType());
        const bool number = bkv::parvalue::ContentTypeIsNumeric(contentType) &&
                            !bkv::parvalue::ContentTypeIsVariantCoded(contentType);
        // A variant parameter is read from a coded word, so the plain tick value is first packed
        // with its quantity. Other types pass the value unchanged.
        double raw = value;
        if (type == VariantClass)
            raw = static_cast<double>(TVariant32::Make(quantity, value));
        TParValue3 parValue{};
        if (number)
            TParValue3::create_numeric(bkv::parvalue::pvst_double, quantity, bkv::parvalue::CurrentParStamp(),
                                       &parValue, 1.0, value);
        else
            TParValue3::create_from_double(contentType, quantity, static_cast<std::uint16_t>(display->FK_EnumID),
                                           &parValue, bkv::parvalue::CurrentParStamp(), 1.0, raw);
        const QString formatted = bkv::parvalue::FormatParValue(&parValue, format);
        if (!formatted.isEmpty())
            text = formatted;
    }
    SpaceLongLabel(sender, text);
}

// Prepares a label for drawing over several rows by choosing which blank may break it.
void TfrmGraph::SpaceLongLabel(chart::TChartAxis* axis, QString& text)
{
    // All blanks become no-break ones, then one at the sixth, seventh or eighth character turns
    // back into a plain blank: "Boiler running" breaks after "Boiler". If none stands there, a
    // blank goes in after the seventh character.
    if (text.size() >= 8) {
        text.replace(QLatin1Char(' '), NoBreakSpace);
        bool broken = false;
        for (int position : {6, 7, 8}) {
            if (position - 1 < text.size() && text[position - 1] == NoBreakSpace) {
                text[position - 1] = QLatin1Char(' ');
                broken = true;
                break;
            }
        }
        if (!broken)
            text.insert(7, QLatin1Char(' '));
        // Cut after the blank is placed, so an inserted blank counts towards the 17 characters
        // kept.
        if (text.size() >= 18)
            text.truncate(17);
        axis->LabelsMultiLine = true;
    } else if (axis->LabelsMultiLine) {
        // Once a long label has switched the axis to several rows, a short one would break at its
        // blanks too. They become no-break blanks to keep it on one row.
        for (int i = 0; i + 1 < text.size(); ++i)
            if (text[i] == QLatin1Char(' '))
                text[i] = NoBreakSpace;
    }
}
