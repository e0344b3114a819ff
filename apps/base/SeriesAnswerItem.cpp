/*
 * Turns the logged records of one parameter into protocol samples, and in two of the fills also
 * into low/high bands, appended to the caller's item. Each fill reads a TSeriesFormat from the
 * definition once and passes the records in order through its own TRecordFilter, so a rejected
 * record reaches neither samples nor bands. The plain fill picks an encoding by the parameter's
 * kind, while the other two write numeric values only.
 */
#include "apps/base/SeriesAnswerItem.h"

#include "foundation/DecimalWords.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/LogUtils.h"
#include "foundation/ParStamp.h"

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// 1998-11-01: older records are not trusted.
constexpr double EarliestRecord = 36100.0;
// In days, like the record times: with now at 45000.0 a record at 45100.0 still passes, one at
// 45100.5 does not.
constexpr double LatestAfterNow = 100.0;
constexpr std::uint8_t VariantClass = 0x11;

// What every fill takes from the definition.
struct TSeriesFormat {
    unsigned ContentType = 0;
    std::uint16_t Unit = 0;
    std::uint16_t EnumID = 0;
    double Factor = 1.0;
    bool Variant = false;

    explicit TSeriesFormat(const TDefParameter& definition)
    {
        const TDefParameterFields fields = DefParameterFields(definition);
        ContentType = DefParameterContentType(definition);
        Unit = ResolveUnitID(definition, 0);
        EnumID = fields.EnumID;
        Factor = fields.Factor;
        Variant = fields.TypedefClass() == VariantClass;
    }
    TParValue3 Numeric(ParStamp stamp, double x) const
    {
        TParValue3 v{};
        TParValue3::create_numeric(ContentType, Unit, stamp, &v, Factor, x);
        return v;
    }
    // Variant values above 1 are kept at the precision the controller logs them with.
    double Rounded(double x) const { return Variant && x > 1.0 ? TVariant32::RoundValue(x) : x; }
};

// The time window and the repeat test every fill applies to a record.
class TRecordFilter {
public:
    explicit TRecordFilter(double now) : latest(now + LatestAfterNow) {}

    // Accepting a record changes the state, so call it once per record, in record order. A
    // rejected record leaves the remembered one untouched.
    bool Use(const TLoggedRecord& r)
    {
        // Written as a negated range so that a NaN time, which fails both comparisons, is rejected
        // too.
        if (!(r.Time >= EarliestRecord && r.Time <= latest))
            return false;
        // Compares with the last accepted record only: at one time the values 21, 21, 22, 21 come
        // out as 21, 22, 21. Repeated NaN values all pass.
        const bool repeat = used && r.Time == lastTime && r.Value == lastValue && !std::isnan(r.Value) &&
                            !std::isnan(lastValue);
        if (repeat)
            return false;
        used = true;
        lastTime = r.Time;
        lastValue = r.Value;
        return true;
    }

private:
    double latest;
    bool used = false;
    double lastTime = 0;
    double lastValue = 0;
};

} // namespace

void graphlog_create_serie_only(const TDefParameter* definition, TSeriesAnswerItemCrt& item,
                                const std::vector<TLoggedRecord>& records, double now)
{
    if (records.empty() || !definition)
        return;
    const TSeriesFormat format(*definition);
    item.Samples.reserve(records.size());
    TRecordFilter filter(now);
    for (const TLoggedRecord& r : records) {
        if (!filter.Use(r))
            continue;
        const ParStamp stamp = DateTimeToSeconds2000(r.Time);
        TParValue3 v{};
        // Tested before the content type, as it rests on the typedef class; the definition's unit
        // and factor are not used for a variant.
        if (format.Variant) {
            std::uint16_t quantity = 0;
            const double x = TVariant32::RoundTrip(r.Value, quantity);
            TParValue3::create_variant(quantity, stamp, &v, x);
        } else if (format.ContentType == bkv::parvalue::pvst_reference) {
            LogText(QStringLiteral("TScadaAppBase::graphlog_create_serie_only: pvst_reference"));
            continue;
        } else {
            TParValue3::create_from_double(format.ContentType, format.Unit, format.EnumID, &v, stamp, format.Factor,
                                           r.Value);
        }
        item.Samples.push_back(v);
    }
}

void graphlog_create_serie_bands(const TDefParameter* definition, TSeriesAnswerItemCrt& item,
                                 const std::vector<TLoggedRecord>& records, double now)
{
    if (records.empty() || !definition)
        return;
    const TSeriesFormat format(*definition);
    item.Samples.reserve(records.size());
    item.Bands.reserve(records.size());
    TRecordFilter filter(now);
    for (const TLoggedRecord& r : records) {
        if (!filter.Use(r))
            continue;
        const ParStamp stamp = DateTimeToSeconds2000(r.Time);
        item.Samples.push_back(format.Numeric(stamp, format.Rounded(r.Value)));
        // Added together with the sample and under the same stamp, so in an item that started
        // empty both share an index.
        item.Bands.emplace_back(format.Numeric(stamp, r.Minimum), format.Numeric(stamp, r.Maximum));
    }
}

// Steps the bucket end on from the first record's time while one cursor moves through the records,
// whose times must therefore ascend. A bucket takes the records after the previous end up to and
// including its own, and its sample is stamped with that end.
void graphlog_create_serie_averaged(const TDefParameter* definition, TSeriesAnswerItemCrt& item, double bucketWidth,
                                    const std::vector<TLoggedRecord>& records, double now)
{
    if (records.empty() || !definition || !(bucketWidth > 0))
        return;
    const double first = records.front().Time;
    const double last = records.back().Time;
    if (!(last > first))
        return;
    const TSeriesFormat format(*definition);
    item.Samples.reserve(records.size());
    item.Bands.reserve(records.size());
    TRecordFilter filter(now);
    std::size_t next = 0;
    bool anyUsed = false;
    // Not reset per bucket: low and high run on from one bucket to the next, while sum and count
    // start afresh.
    bool haveRange = false;
    double low = NAN, high = NAN, lastRead = NAN;
    double end = first;
    do {
        double sum = 0;
        int count = 0;
        bool took = false;
        for (; next < records.size() && records[next].Time <= end; ++next) {
            if (!filter.Use(records[next]))
                continue;
            // Set before the NaN test, so a bucket holding only NaN values keeps the running band
            // instead of being treated as one without records.
            took = true;
            anyUsed = true;
            lastRead = records[next].Value;
            if (std::isnan(lastRead))
                continue;
            const double v = format.Rounded(lastRead);
            if (!haveRange) {
                low = high = v;
                haveRange = true;
            } else if (v < low) {
                low = v;
            } else if (v > high) {
                high = v;
            }
            sum += v;
            ++count;
        }
        // A bucket without records carries the last value on as a band of no width.
        if (!took && anyUsed)
            low = high = lastRead;
        // With no number to average, the middle of the band stands in: 18 and 22 give 40 / 2 = 20.
        if (count == 0) {
            for (double edge : {low, high})
                if (!std::isnan(edge)) {
                    sum += edge;
                    ++count;
                }
        }
        // Also guards the division: count is still 0 here only when both edges are NaN.
        if (anyUsed && !std::isnan(low) && !std::isnan(high)) {
            const ParStamp stamp = DateTimeToSeconds2000(end);
            item.Samples.push_back(format.Numeric(stamp, sum / count));
            item.Bands.emplace_back(format.Numeric(stamp, low), format.Numeric(stamp, high));
        }
        // Far from zero a width below the precision of the times leaves the end where it was: the
        // buckets stop there, or they would never stop.
        const double next = end + bucketWidth;
        if (!(next > end))
            break;
        end = next;
    } while (end < last);
}
