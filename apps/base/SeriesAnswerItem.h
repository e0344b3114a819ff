#pragma once
#include "model/ParValue3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TDefParameter;

// The lowest and highest value of one interval of a series.
using TValueBand = std::pair<bkv::parvalue::TParValue3, bkv::parvalue::TParValue3>;

// One logged record of an answer: time (UTC date-time), value and, in extended answers, the
// interval's minimum and maximum.
struct TLoggedRecord {
    double Time = 0;
    double Value = 0;
    double Minimum = 0;
    double Maximum = 0;
};

// The converted result of one logged-series answer, handed to the requester, who owns it.
struct TSeriesAnswerItemCrt {
    std::uint32_t Tag = 0;
    std::int32_t GroupDefID = 0;
    std::vector<bkv::parvalue::TParValue3> Samples;
    std::vector<TValueBand> Bands;
};

using TSeriesAnswerHandler = std::function<void(std::unique_ptr<TSeriesAnswerItemCrt>)>;

// The three ways of filling an answer item from the records of the parameter `definition`
// (none: nothing is added). `now` is the current local time: records after now + 100 days, or
// before November 1998, are not used; a record repeating the last (time, value) is skipped.
// Plain records, one sample each; reference parameters give none.
void graphlog_create_serie_only(const TDefParameter* definition, TSeriesAnswerItemCrt& item,
                                const std::vector<TLoggedRecord>& records, double now);
// Extended records: a sample and a band each.
void graphlog_create_serie_bands(const TDefParameter* definition, TSeriesAnswerItemCrt& item,
                                 const std::vector<TLoggedRecord>& records, double now);
// Plain records averaged over buckets of `bucketWidth` days: the mean and the running band per
// bucket.
void graphlog_create_serie_averaged(const TDefParameter* definition, TSeriesAnswerItemCrt& item, double bucketWidth,
                                    const std::vector<TLoggedRecord>& records, double now);
