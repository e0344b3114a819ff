#include "client/WaitTimeoutNotice.h"

#include "client/ClientCore.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::int32_t WaitTimeoutTextID = 139650; // "%s1 did not answer request %s2 within %s3 s."
// "... The server may or may not have carried it out."
constexpr std::int32_t ChangeTimeoutTextID = 139651;
// "Request %s2 was not sent to %s1: the station was still waiting for the answer to request %s3."
constexpr std::int32_t WaitRefusedTextID = 139652;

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

QString RequestName(char letter, std::uint8_t code)
{
    return QString(QChar::fromLatin1(letter)) + QString::number(code);
}

} // namespace

QString WaitTimeoutText(const QString& serverName, const TScadaConnection::TTimedOutWait& wait)
{
    return ClientText(ChangesSomething(wait.Letter, wait.Code) ? ChangeTimeoutTextID : WaitTimeoutTextID)
        .replace(QLatin1String("%s1"), serverName)
        .replace(QLatin1String("%s2"), RequestName(wait.Letter, wait.Code))
        .replace(QLatin1String("%s3"), QString::number(std::max<std::int64_t>(1, (wait.WaitedMs + 500) / 1000)));
}

QString WaitRefusedText(const QString& serverName, const TScadaConnection::TRefusedWait& wait)
{
    return ClientText(WaitRefusedTextID)
        .replace(QLatin1String("%s1"), serverName)
        .replace(QLatin1String("%s2"), RequestName(wait.Letter, wait.Code))
        .replace(QLatin1String("%s3"), RequestName(wait.WaitingLetter, wait.WaitingCode));
}
