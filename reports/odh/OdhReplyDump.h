#pragma once
#include <QStringList>

#include <cstdint>

class IScadaClientParameters;
struct TLogDataRequest;

namespace bkv {

// The text of a received ODH reply, for debugging a run: per series its group and parameter and
// its valid samples. Flowdir shows only the flow direction and the flow, and only for the replies
// of two windows of a day or week run; concise only the first and last `edgeLines` samples.
class OdhReplyDump {
public:
    enum Mode : std::int32_t { None = 0, FlowDir = 1, Concise = 2, Verbose = 3 };

    OdhReplyDump(const IScadaClientParameters* groupLists, std::int32_t periodKind)
        : groupLists(groupLists), periodKind(periodKind)
    {
    }

    QStringList Lines(const TLogDataRequest& reply, Mode mode, std::int32_t edgeLines) const;

private:
    bool FlowDirWanted(std::uint32_t requestNumber) const;
    void AppendSeries(QStringList& lines, const TLogDataRequest& reply, std::int32_t series, Mode mode,
                      std::int32_t edgeLines) const;

    const IScadaClientParameters* groupLists;
    std::int32_t periodKind;
};

} // namespace bkv
