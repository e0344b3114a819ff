#include "client/WaitTimeoutNotice.h"

#include "client/ClientCore.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::int32_t WaitTimeoutTextID = 139650; // "%s1 did not answer request %s2 within %s3 s."
// "... The server may or may not have carried it out."
constexpr std::int32_t ChangeTimeoutTextID = 139651;

struct TRequestID {
    char letter;
    std::uint8_t code;
};

// The requests a station waits for that change something on the server or a controller: groups
// stored or deleted, value changes, a configuration; table records posted, moved, deleted, their
// properties; a blob stored; alarm and terminal commands; bus and terminal settings.
constexpr TRequestID ChangingRequests[] = {
    {'P', 15}, {'P', 17}, {'P', 19}, {'P', 20},                        // parameters
    {'t', 6},  {'t', 7},  {'t', 24}, {'t', 41}, {'t', 44},             // tables
    {'T', 1},  {'T', 6},  {'T', 7},  {'T', 8},  {'T', 9},              // legacy tables
    {'E', 12}, {'E', 14}, {'E', 15}, {'E', 17}, {'E', 18}, {'E', 20}, {'E', 22}, // alarm commands
    {'B', 14}, {'c', 14}, {'c', 44},                                   // terminals
};

bool ChangesSomething(char letter, std::uint8_t code)
{
    return std::any_of(std::begin(ChangingRequests), std::end(ChangingRequests),
                       [&](const TRequestID& id) { return id.letter == letter && id.code == code; });
}

} // namespace

QString WaitTimeoutText(const QString& serverName, const TScadaConnection::TTimedOutWait& wait)
{
    const QString request = QString(QChar::fromLatin1(wait.Letter)) + QString::number(wait.Code);
    return ClientText(ChangesSomething(wait.Letter, wait.Code) ? ChangeTimeoutTextID : WaitTimeoutTextID)
        .replace(QLatin1String("%s1"), serverName)
        .replace(QLatin1String("%s2"), request)
        .replace(QLatin1String("%s3"), QString::number(std::max<std::int64_t>(1, (wait.WaitedMs + 500) / 1000)));
}
