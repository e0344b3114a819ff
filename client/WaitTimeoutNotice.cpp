#include "client/WaitTimeoutNotice.h"

#include "client/ClientCore.h"

#include <algorithm>

namespace {
constexpr std::int32_t WaitTimeoutTextID = 139650; // "%s1 did not answer request %s2 within %s3 s."
} // namespace

QString WaitTimeoutText(const QString& serverName, const TScadaConnection::TTimedOutWait& wait)
{
    const QString request = QString(QChar::fromLatin1(wait.Letter)) + QString::number(wait.Code);
    return ClientText(WaitTimeoutTextID)
        .replace(QLatin1String("%s1"), serverName)
        .replace(QLatin1String("%s2"), request)
        .replace(QLatin1String("%s3"), QString::number(std::max<std::int64_t>(1, (wait.WaitedMs + 500) / 1000)));
}
