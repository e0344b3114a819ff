#pragma once
#include "client/LogDataRequest.h"
#include "model/ReportLookups.h"
#include "reports/logdata/ExportColumn.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class IScadaClientParameters;
class TScadaClientLogging;
struct TLogRequestEntry;

namespace bkv {

// The logged values of chosen parameters of chosen groups of one server session, for one period
// on a one-minute grid, turned into the columns of the phytotron export table. Per run: Reset,
// RebuildGroupIndex, the items, the columns, RequestData; the reply fills and evaluates the
// columns and calls the completion, after which WriteTable writes them. Main thread only.
class GraphDataExporter {
public:
    using ExporterItem = ReportGroupEntry;
    using Completion = std::function<void(GraphDataExporter* exporter, std::int32_t* mode)>;

    // Where a parameter of a device kind lies among the exporter's items.
    struct ItemParameter {
        bool Found = false;
        std::int32_t Terminal = 0;
        std::int32_t GroupDefId = 0;
        std::int32_t Instance = 0;
        std::int32_t ParId = 0;
        std::int32_t ItemIndex = 0;
        std::int32_t ParameterPosition = 0;
        std::int32_t Flags = 0;
    };
    struct ColumnTexts {
        QString Category;
        QString Parameter;
        QString Unit;
    };
    struct ColumnLabels {
        std::int32_t Flags = 0;
        ColumnTexts Texts;
        std::int32_t ItemIndex = 0;
        std::int32_t ParameterPosition = 0;
    };

    GraphDataExporter(TScadaClientLogging* logging, const IScadaClientParameters* parameters);
    // Withdraws a pending request, so its reply reaches nothing.
    ~GraphDataExporter();
    GraphDataExporter(const GraphDataExporter&) = delete;
    GraphDataExporter& operator=(const GraphDataExporter&) = delete;

    // Empties items, columns, reply data, request and index and withdraws a pending request;
    // keeps the request mode, the last request id and the completion.
    void Reset();
    void RebuildGroupIndex();

    // ---- items ----
    // 1 added, 0 present already or no such group.
    std::int32_t AddItemParameter(const ReportGroupKey& key, std::uint32_t parId);
    // The number of the ParIDs newly taken; 0 for no such group.
    std::int32_t AddItemParameters(const ReportGroupKey& key, const std::vector<std::uint32_t>& parIds);
    // The kind's parameters for the group; true when all were newly taken.
    bool AddGroupItems(std::int32_t kind, std::int32_t terminal, std::int32_t& count, std::int32_t instance);

    // ---- lookups and texts ----
    ItemParameter FindItemParameter(std::int32_t kind, std::int32_t terminal, std::uint32_t parId,
                                    std::int32_t instance) const;
    bool GetColumnLabels(std::int32_t kind, std::int32_t terminal, std::uint32_t parId, std::int32_t instance,
                         ColumnLabels& labels) const;
    bool ResolveColumnTexts(std::int32_t kind, const ReportGroupKey& key, std::uint32_t parId,
                            ColumnTexts& texts) const;

    // ---- columns ----
    bool AddColumn(std::int32_t kind, std::int32_t terminal, std::uint32_t parId, std::int32_t instance);
    void AppendColumn(const ExportColumn& column);
    bool AddSumColumn(std::int32_t kind, std::int32_t terminal, const std::vector<double>& factors,
                      std::uint32_t sourceParId, const std::vector<std::int32_t>& instances, std::int32_t sourceKind,
                      std::uint32_t parId, std::int32_t instance);
    bool AddOnTimeColumn(std::int32_t kind, std::int32_t terminal, const std::vector<double>& factors,
                         std::uint32_t sourceParId, const std::vector<std::int32_t>& instances,
                         std::int32_t sourceKind, std::uint32_t parId, std::int32_t instance);
    bool AddLightSumColumn(std::int32_t kind, std::int32_t terminal, std::uint32_t sourceParId, std::uint32_t parId,
                           std::int32_t instance);
    bool AddGroupLightSumColumn(std::int32_t kind, std::int32_t terminal, std::uint32_t sourceParId,
                                const std::vector<std::int32_t>& instances, std::int32_t sourceKind,
                                std::uint32_t parId, std::int32_t instance);
    bool AddTotalColumn(std::int32_t kind, std::int32_t terminal, const QString& title, bool onTime,
                        std::uint32_t parId, const std::vector<double>& factors,
                        const std::vector<std::int32_t>& instances);

    // ---- request and reply ----
    // Sends the request for start .. end at the interval; RequestId is 0 when it was not sent.
    void RequestData(std::int32_t mode, std::int32_t interval, Completion completion, rtl::TDateTime end,
                     rtl::TDateTime start);
    void BuildRequest(rtl::TDateTime end, rtl::TDateTime start);
    // The logging client's call when a request is complete; any other than the pending one is
    // ignored. Nothing it meets escapes: a failure is kept in `Failure` and the completion told.
    void OnDataReply(TScadaClientLogging* client, TLogRequestEntry* entry);
    std::vector<std::int32_t> ItemParameterCounts() const;
    bool RequestPending() const { return pendingKey != 0; }

    // ---- the table ----
    // Appends the tab-separated table to `text`; nothing without columns.
    QString& WriteTable(QString& text) const;

    const IScadaClientParameters* const Parameters;
    TScadaClientLogging* const Logging;
    ReportGroupIndex GroupIndex;
    std::vector<ExporterItem> Items;
    std::int32_t RequestMode = 0;
    std::uint32_t RequestId = 0;
    TLogDataRequest Request;
    GraphReplyData Reply;
    Completion OnComplete;
    std::vector<ExportColumn> Columns;
    // Why the last reply could not be evaluated; empty when it was.
    QString Failure;

private:
    ExporterItem* FindItem(const ReportGroupKey& key);
    // The sources of (kind, ParID) over the instances, in order; false when one is not an item.
    bool BuildSources(std::int32_t kind, std::int32_t terminal, std::uint32_t parId,
                      const std::vector<std::int32_t>& instances, const std::vector<double>& factors,
                      std::vector<ColumnSource>& sources) const;
    bool AddCombinedSumColumn(std::int32_t kind, std::int32_t terminal, const std::vector<double>& factors,
                              std::uint32_t sourceParId, const std::vector<std::int32_t>& instances,
                              std::int32_t sourceKind, std::uint32_t parId, std::int32_t instance, bool onTime);
    void FillReply(const TLogDataRequest& finished);
    void Withdraw();

    std::uint32_t pendingKey = 0;
};

} // namespace bkv
