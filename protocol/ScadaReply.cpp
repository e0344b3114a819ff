#include "protocol/ScadaReply.h"

#include <QBuffer>
#include <QDateTime>

void TScadaStreamDeleter::operator()(TScadaStream* stream) const
{
    delete stream;
}

TScadaStreamPtr NewScadaStream()
{
    TScadaStreamPtr stream(new TScadaStream);
    stream->open(QIODevice::ReadWrite);
    return stream;
}

TScadaReply* NewReply()
{
    return new TScadaReply;
}

void FreeReply(TScadaReply* reply)
{
    if (!reply)
        return;
    reply->Payload.reset();
    reply->Stream.reset();
    reply->PayloadLength = 0;
    reply->HandleWord = 0;
    reply->ReceivedAt = 0;
    reply->InstanceID = 0;
    reply->Callback = {};
    reply->UserValue = 0;
    reply->RestartTimeout.store(0);
    reply->Failure.store(0);
    reply->RequestID.store(0);
    reply->Kind.store(0);
}

void DeleteReply(TScadaReply* reply)
{
    delete reply;
}

double CurrentDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 localMs = now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000;
    constexpr double UnixEpochDay = 25569.0; // 1970-01-01 counted from 1899-12-30
    return UnixEpochDay + double(localMs) / 86400000.0;
}
