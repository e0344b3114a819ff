#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TKPTObject;

// The ready-made CSV exports the server builds from a terminal's logged values: the choices of
// the export list, their column sets and the requests that order them.
namespace csvexport {

// One column of a binary export request (a 54-byte record on the wire).
struct TLogExportColumn {
    std::uint16_t PN = 0;
    double Factor = 1;
    QString Name;
    QString Unit;
    std::uint8_t Option = 0;
    std::uint8_t Signed = 0;
    std::uint8_t Counter = 0;
    std::uint8_t Mode = 0;
};

// One column of the export request that names parameters by group definition and ParID.
struct TLogExportParColumn {
    std::uint32_t GroupDefinition = 0;
    std::uint32_t ParID = 0;
    QString Name;
    QString Unit;
};

constexpr std::int32_t FirstChoice = 1001;
constexpr std::int32_t LastChoice = 1006;
constexpr std::int32_t GreenLabelChoice = 1001;
constexpr std::int32_t ParColumnsChoice = 1005;
constexpr std::size_t ColumnRecordSize = 54;
constexpr double OneHour = 1.0 / 24;
constexpr double FiveMinutes = 1.0 / 288;

struct TExportChoice {
    std::int32_t Code = 0;
    std::int32_t TextID = 0; // 0: `Text` as it stands
    QString Text;
};
const std::vector<TExportChoice>& ExportChoices();

// The binary columns and interval of a choice (1002, 1003, 1004, 1006); empty for the others.
const std::vector<TLogExportColumn>& BinaryColumns(std::int32_t code);
double ChoiceInterval(std::int32_t code);
const std::vector<TLogExportParColumn>& ParColumns();

// 'L'19: the green-label report of a terminal for a period (local dates).
QByteArray GreenLabelRequest(std::uint16_t terminal, double start, double end);
// 'L'21 with binary column records; names and units in the system code page.
QByteArray BinaryExportRequest(std::uint32_t terminal, double start, double end, double interval,
                               const std::vector<TLogExportColumn>& columns);
// 'L'21 head of the request whose columns travel as the tree (dates already in UTC); bytes 2-5
// are the sender's.
QByteArray ParExportRequestHead(double startUtc, double endUtc, double interval);
// The columns of that request for a terminal, one node of id 1 each.
void FillParExportColumns(TKPTObject& tree, std::uint32_t terminal, const std::vector<TLogExportParColumn>& columns);

} // namespace csvexport
