#pragma once
#include "apps/base/SeriesAnswerItem.h"
#include "apps/graph/ScadaAxis.h"
#include "model/ParValue3.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TDefParameter;
class TImplScadaGroupItem;
class TScadaAppBaseTR;

// One series of a graph: the logged values of a parameter of one group, its bands, the planned
// values of its linked day strategy, its statistics over the window and the axis it is drawn
// against.
class TScadaSerie {
public:
    // Without `axis` the series makes its own and frees it.
    TScadaSerie(TScadaAppBaseTR* app, std::int32_t id, std::int32_t terminalID, std::int32_t groupDefID,
                std::int32_t instance, std::int32_t parID, std::uint32_t color, bool drawOption,
                bool showGroupCaption, TScadaAxis* axis);
    ~TScadaSerie();
    TScadaSerie(const TScadaSerie&) = delete;
    TScadaSerie& operator=(const TScadaSerie&) = delete;

    std::int32_t Id = 0;
    TScadaAxis* Axis = nullptr;
    std::uint8_t OwnsAxis = 0;
    std::uint8_t ShowGroupCaption = 0;
    std::uint32_t Color = 0;
    std::int32_t GroupDefID = 0;
    std::int32_t Instance = 0;
    std::uint8_t ExtendedMenu = 0;
    std::int32_t ParID = 0;
    std::vector<bkv::parvalue::TParValue3> Samples;
    std::vector<TValueBand> Bands;
    std::vector<bkv::parvalue::TParValue3> PlannedValues;
    // The strategy of the planned values runs in a straight line from each to the next; else each
    // holds until the next, as the controller keeps it.
    bool PlannedStraight = false;
    double LastSampleTime = 0;
    // The receive time of the last live value appended.
    double LastReceivedTime = 0;
    const TDefParameter* Definition = nullptr;
    double MaxLimit = 0;
    double MinLimit = 0;
    double DecimalFactor = 1;
    // The application whose lookups the series uses (the graph's).
    TScadaAppBaseTR* App = nullptr;
    bkv::parvalue::TParValue3 PointerValue{};
    bkv::parvalue::TParValue3 Average{};
    bkv::parvalue::TParValue3 Maximum{};
    bkv::parvalue::TParValue3 Minimum{};
    // The group definition a reference parameter's value selects an instance of; 0 for other
    // parameters, -1 without a definition.
    std::int32_t RefGroupDefID = -1;
    std::int32_t RefParID = 0;
    TImplScadaGroupItem* Group = nullptr;
    // The smallest spacing of samples seen so far, in days.
    double SampleSpacing = 2.0 / 1440;
    std::uint8_t DrawOption = 0;
    const TDefParameter* LinkDefinition = nullptr;
    TImplScadaGroupItem* LinkGroup = nullptr;
    std::int32_t TerminalID = 0;
    // -1 no sample carries a quantity, 0 all that do share one, -2 mixed.
    std::int32_t QuantityState = -1;
    std::uint8_t Loaded = 0;
    std::uint8_t Visible = 1;
    const TDefParameter* RefDefinition = nullptr;

    void BindDefinition(const TDefParameter* definition);
    // Makes the series a reference series when its parameter is a group reference (typedef
    // class 13); returns that class, -1 without a definition.
    std::int32_t SetReferenceParID(std::int32_t parID);
    bool IsReferenceSeries() const { return RefGroupDefID > 0 && RefParID > 0 && RefDefinition; }
    void GetCaption(QString& text) const;

    // Adds an answer's samples and bands, each kept in stable time order; the bands stay only when
    // some pair's maximum lies above its minimum. Raises std::length_error past the array limits.
    void MergeAnswer(TSeriesAnswerItemCrt& answer);

    // Minimum, maximum and time-weighted average over the window (UTC date-times), and the axis'
    // data range from them; planned values count when the window ends after `now` (UTC).
    void UpdateStatistics(double factor, double windowEnd, double windowStart, double now);
    void ApplyAxisScale(const bkv::parvalue::TParValue3& low, const bkv::parvalue::TParValue3& high,
                        std::int32_t count, double highTick, double lowTick);
    // A range given by hand (the range window).
    void SetValueRange(double highest, double lowest);

private:
    double WalkWindow(double factor, ParStamp start, ParStamp end, ParStamp spacing, bool interpolating);
    std::unique_ptr<TScadaAxis> ownAxis;
};
