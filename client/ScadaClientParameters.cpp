#include "client/ScadaClientParameters.h"

#include "client/ClientCore.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaReply.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>

namespace {
constexpr std::int32_t JobFailedText = 990;
// Why a job's wait ended without the server's answer, or with one that was not understood.
constexpr std::int32_t NoAnswerInTimeText = 991;
constexpr std::int32_t RestoreMayHaveLandedText = 992;
constexpr std::int32_t NotSentText = 993;
constexpr std::int32_t LinkDroppedText = 994;
constexpr std::int32_t WaitCancelledText = 995;
constexpr std::int32_t AnswerNotUnderstoodText = 996;
constexpr std::int32_t AnotherWaitRanText = 997;
constexpr std::int32_t FailedWithoutCauseText = 998;
// Why a file is not restored.
constexpr std::int32_t EmptyImageText = 1644;
constexpr std::int32_t PartWordImageText = 1645;
constexpr std::int32_t WrongSizeImageText = 1646;
constexpr std::int32_t OtherTerminalImageText = 1647;
constexpr std::int32_t NotThisTerminalImageText = 1648;

std::int32_t CauseText(std::int32_t failure)
{
    switch (failure) {
    case TScadaReply::FailureTimedOut: return NoAnswerInTimeText;
    case TScadaReply::FailureNotSent: return NotSentText;
    case TScadaReply::FailureLinkDown: return LinkDroppedText;
    case TScadaReply::FailureCancelled: return WaitCancelledText;
    case TScadaReply::FailureWaitRunning: return AnotherWaitRanText;
    case TServerHandlerParameters::FailedWithoutCause: return FailedWithoutCauseText;
    default: return AnswerNotUnderstoodText;
    }
}

QString SourceName(QIODevice* source)
{
    const auto* file = qobject_cast<QFileDevice*>(source);
    return file ? QDir::toNativeSeparators(file->fileName()) : QString();
}
} // namespace

TScadaGroupsList* TScadaClientParameters::CreateGroupsList()
{
    return new TScadaGroupsList(this);
}

void TScadaClientParameters::TellFailure(const QString& text)
{
    CommandFailure = text;
    ShowClientPopup(text, IClientCore::PopupError);
}

bool TScadaClientParameters::Reported(std::int32_t resultCode, TJob job)
{
    if (resultCode == EC_OK)
        return true;
    // A server's own code names its cause; a transfer that ended without one says why, and shows
    // no code the server never sent.
    const std::int32_t failure = job == TJob::Other ? 0 : LastTransferFailure();
    QString text = ClientText(JobFailedText);
    if (failure == 0) {
        QString codeText;
        text += QStringLiteral(" (") + ResultCodeText(resultCode, codeText) + QStringLiteral(")");
    } else {
        text += QLatin1Char(' ') + ClientText(CauseText(failure));
    }
    // A restore that went out and got no answer may have been written all the same.
    const bool wentUnanswered = failure == TScadaReply::FailureTimedOut || failure == TScadaReply::FailureLinkDown ||
                                failure == TScadaReply::FailureCancelled;
    if (job == TJob::Restore && wentUnanswered)
        text += QLatin1Char(' ') + ClientText(RestoreMayHaveLandedText);
    TellFailure(text);
    return false;
}

bool TScadaClientParameters::CleanUpTerminalGroups(std::uint32_t terminal)
{
    CommandFailure.clear();
    return Reported(CleanUpGroupTable(terminal));
}

bool TScadaClientParameters::ExportTerminalMemory(std::uint32_t terminal, QIODevice* destination)
{
    CommandFailure.clear();
    return Reported(ReadTerminalMemory(terminal, destination), TJob::Transfer);
}

bool TScadaClientParameters::EraseTerminalMemory(std::uint32_t terminal, bool onlyUsed, TTransferProgress progress,
                                                 std::uint16_t last, std::uint16_t first)
{
    CommandFailure.clear();
    return Reported(EraseTerminalRange(terminal, onlyUsed, std::move(progress), last, first), TJob::Transfer);
}

bool TScadaClientParameters::RefusedRestore(TRestoreRefusal refusal, QIODevice* source, std::uint32_t terminal,
                                            const QByteArray& image, const QByteArray& memory)
{
    std::int32_t textId = 0;
    switch (refusal) {
    case TRestoreRefusal::None: return false;
    case TRestoreRefusal::Empty: textId = EmptyImageText; break;
    case TRestoreRefusal::PartWord: textId = PartWordImageText; break;
    case TRestoreRefusal::WrongSize: textId = WrongSizeImageText; break;
    case TRestoreRefusal::NotThisTerminal:
        textId = TerminalNamedBy(image) ? OtherTerminalImageText : NotThisTerminalImageText;
        break;
    }
    // The file name goes in last: what it holds is not read as a place for another value.
    const QString text = ClientText(textId)
                             .replace(QLatin1String("%s2"), QString::number(image.size()))
                             .replace(QLatin1String("%s3"), QString::number(terminal))
                             .replace(QLatin1String("%s4"), QString::number(memory.size()))
                             .replace(QLatin1String("%s5"), QString::number(TerminalNamedBy(image).value_or(0)))
                             .replace(QLatin1String("%s1"), SourceName(source));
    TellFailure(text);
    return true;
}

bool TScadaClientParameters::ImportTerminalMemory(std::uint32_t terminal, QIODevice* source,
                                                  TTransferProgress progress, const TRestoreConfirm& confirm)
{
    CommandFailure.clear();
    if (!source)
        return Reported(EC_BADPARAMETER);
    QByteArray image = ReadWholeImage(*source);
    if (RefusedRestore(CheckImageWords(image), source, terminal, image, {}))
        return false;
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    if (!Reported(ReadTerminalMemory(terminal, &memory), TJob::Transfer))
        return false;
    if (RefusedRestore(CheckImageAgainstMemory(image, memory.data(), terminal), source, terminal, image,
                       memory.data()))
        return false;
    if (confirm && !confirm())
        return false;
    QBuffer content(&image);
    content.open(QIODevice::ReadOnly);
    return Reported(WriteTerminalMemory(terminal, &content, std::move(progress)), TJob::Restore);
}
