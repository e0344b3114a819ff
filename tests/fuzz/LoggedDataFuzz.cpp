#include "client/PeriodTable.h"
#include "client/ScadaClientLogging.h"
#include "model/GroupModel.h"
#include "platform/rtl/DateTime.h"
#include "tests/client/FakeParameterDefinitions.h"
#include "tests/fuzz/FuzzReply.h"

#include <cmath>
#include <cstdlib>

// The readers of the logging service's replies: a period table ('L'17 with a tree of columns) and
// a block of logged values ('L'15). The first byte picks the reply and the server's protocol, the
// next four the table's kind and its span; the rest is the tree, or the whole 'L'15 payload.
// Whatever the input, nothing crashes, a table has exactly the rows of its span and a block gives
// no more values than its payload holds.
namespace {

class Group : public IScadaGroupItem {
public:
    explicit Group(const TDefParameter* definition) : definition(definition) {}
    std::uint32_t ScadaGroupID() const override { return 1; }
    std::uint32_t GroupDefinitionID() const override { return 1; }
    std::uint16_t Index() const override { return 0; }
    void GetParValue(std::uint32_t, bkv::parvalue::TParValue3& out) const override { out = {}; }
    const TDefParameter* GetDefParameter(std::uint32_t) const override { return definition; }

private:
    const TDefParameter* definition;
};

class Logging : public TScadaClientLogging {
public:
    using TScadaClientLogging::DecodeValues;
    using TScadaClientLogging::ParsePeriodTable;
    using TScadaClientLogging::TScadaClientLogging;
};

struct FixedState {
    FakeParameterDefinitions Definitions;
    TScadaConnection Connection;
    Logging Client{&Connection};
    const TDefParameter* Definition = &Definitions.AddParameter(1, 1, 1, 22, 0.1);
};

FixedState& State()
{
    static FixedState* state = new FixedState; // lives for the whole run, never torn down
    return *state;
}

void PeriodTable(FixedState& state, const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return;
    const std::uint32_t kind = data[0] % 7; // 6 is no kind
    const rtl::TDateTime start = rtl::EncodeDate(2024, 1, 1) + (data[1] | (data[2] << 8)) % 4000;
    const rtl::TDateTime end = start + data[3] - 16;
    std::vector<TLogPeriodRow> rows;
    const std::int32_t result = state.Client.ParsePeriodTable(FuzzReply(FuzzPayload('L', 17, 6), data + 4, size - 4).get(),
                                                              kind, rows, start, end);
    // A readable table has one row per interval; an unreadable one none.
    if (result == 0 && !rows.empty() && static_cast<std::int64_t>(rows.size()) != PeriodLayout(kind, start, end).Count)
        std::abort();
}

void LoggedValues(FixedState& state, bool legacy, const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t first = legacy ? 16 : 22;
    if (size < first)
        return;
    state.Connection.ServerInfo.ProtocolVersion = legacy ? 139 : 146;
    const QByteArray payload(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto values = state.Client.DecodeValues(FuzzReply(payload, nullptr, 0, false).get(), Group(state.Definition), 1);
    if (values.size() > (size - first) / 16)
        std::abort();
}

} // namespace

int FuzzLoggedData(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    FixedState& state = State();
    state.Connection.ServerInfo.ServerVersion = (data[0] & 4) ? 0x00920011 : 0x00920010;
    if (data[0] & 1)
        PeriodTable(state, data + 1, size - 1);
    else
        LoggedValues(state, data[0] & 2, data + 1, size - 1);
    return 0;
}
