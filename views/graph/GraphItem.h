#pragma once
#include "foundation/BaseListItem.h"
#include "foundation/LivePlacement.h"
#include "model/ParValue3.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TDefParameter;
class TGraphPerFormRecord;
class TImplScadaGroupItem;
class TScadaGroupImpl;
class TFastLineNullSeriesGDIPlus;

// One line of a graph: a stored line record bound to its parameter, drawn by its own series,
// with the statistics of the samples it shows.
class TGraphItem : public TBaseListItem {
public:
    TGraphItem();
    ~TGraphItem() override;

    // Counted references.
    TDefParameter* Parameter = nullptr;
    TDefParameter* DisplayParameter = nullptr;
    TDefParameter* ResolvedParameter = nullptr;
    bool Variant = false;
    // Held by counted reference: the server may delete the record while the line still exists.
    TGraphPerFormRecord* Record = nullptr;
    // Held by counted reference as well, so a group dropped by its list stays readable.
    TImplScadaGroupItem* Group = nullptr;
    QString Caption;
    std::int32_t Timer = 0;
    bool Condensed = false;
    std::unique_ptr<TFastLineNullSeriesGDIPlus> Series;
    TScadaGroupImpl* Implementation = nullptr;
    std::int32_t ReferenceIndex = 0;
    // The frame changed the line's record; it is posted to the server later.
    bool LineChanged = false;
    bool AxisSidePending = false;
    bool LastValueValid = false;
    bkv::parvalue::TParValue3 LastValue{};
    // Where the pushed values go on the line's time axis.
    TLivePlacement Live;
    std::vector<double> Minimum;
    std::vector<double> Maximum;
    std::vector<double> Average;
    std::int32_t QuantitySeen = 0;
    // Identifies the line in requests and replies while it exists.
    std::uint32_t Tag = 0;

    void SetParameter(TDefParameter* definition);
    void SetResolvedParameter(TDefParameter* definition);
    // Binds the definition values are shown and drawn through; `statisticSlots` elements per
    // statistic (one, or one per quantity for a variant definition).
    void SetDisplayParameter(TDefParameter* definition, int quantitySlots);
    void SetRecord(TGraphPerFormRecord* record);
    void SetGroup(TImplScadaGroupItem* group);
    bool IsStrategyLine() const;
    // The group's caption, " - " and the display parameter's caption.
    void UpdateCaption();
    // The display parameter's PN plus the group's parameter-number offset.
    std::uint16_t ParameterNumber() const;
    // The record's ID, 0 without record.
    std::int32_t RecordID() const;
};
