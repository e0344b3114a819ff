// The flash page's upload: the image is sent as one request, and the server's notices are followed
// without holding the window, until every board has its last word, the bus goes silent, the link
// drops or the user aborts.
#include "devices/FrameDeviceFlash.h"

#include "devices/DevicePageBinding.h"
#include "devices/FlashPageTexts.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/FlashUploadMessages.h"
#include "client/IntelHexImage.h"
#include "client/VuskClient.h"
#include "controls/VuskDrawGrid.h"
#include "localdb/DeviceRecords.h"
#include "protocol/ScadaConnection.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

using namespace flashtext;

constexpr std::uint16_t WaitingProtocol = 141;
constexpr std::uint8_t UploadCommand = 8;
// Bus statuses of the upload command that concern one board: 20 is its status 1.
constexpr std::uint32_t FirstBoardStatus = 20;
constexpr std::uint32_t LastBoardStatus = 30;

QString FaultText(TIntelHexImage::TFault fault)
{
    using F = TIntelHexImage::TFault;
    if (fault == F::BeyondAddressSpace)
        return CoreText(BeyondAddressSpaceTextID);
    return CoreText(FirstFaultTextID + static_cast<int>(fault) - static_cast<int>(F::NoStartCode));
}

std::vector<flashmsg::TBank> BanksOf(const TExBaseDevice* device)
{
    std::vector<flashmsg::TBank> banks;
    const TDeviceVersionRecord* version = device ? device->DeviceVersion : nullptr;
    if (!version)
        return banks;
    for (int i = 0; i < std::clamp<int>(version->MemoryAreaCount, 0, flashmsg::MaxBanks); ++i)
        banks.emplace_back(static_cast<std::uint32_t>(version->AreaStart[static_cast<std::size_t>(i)]),
                           static_cast<std::uint32_t>(version->AreaEnd[static_cast<std::size_t>(i)]));
    return banks;
}

QString BoardName(const TFlashDeviceItem& item)
{
    const TBaseDeviceData* data = item.Device->GetData();
    return data ? BusAddressText(data->Address) + QLatin1Char(' ') + item.Text.trimmed() : item.Text.trimmed();
}

} // namespace

void TfrmDeviceFlash::AddLog(const QString& line)
{
    Log->appendPlainText(line);
}

void TfrmDeviceFlash::ShowOutcome(bool done, const QString& why)
{
    FDone = done;
    labOutcome->setText(!why.isEmpty() ? why : CoreText(done ? DoneTextID : NotDoneTextID));
    labOutcome->setStyleSheet(done ? QString() : QStringLiteral("color: #B00000; font-weight: bold"));
}

bool TfrmDeviceFlash::ReadImage(QByteArray& file)
{
    const QString name = Edit4->text();
    QFile source(name);
    QString fault;
    if (name.isEmpty() || !source.open(QIODevice::ReadOnly)) {
        fault = CoreText(UnreadableTextID);
    } else {
        file = source.readAll();
        TIntelHexImage image;
        if (!image.Read(file) || !image.CheckBanks(BanksOf(FDevicesList->GetItem(0)->Device)))
            fault = image.FaultLine() > 0 ? CoreText(LineTextID).arg(image.FaultLine()).arg(FaultText(image.Fault()))
                                          : FaultText(image.Fault());
    }
    if (fault.isEmpty())
        return true;
    const QString message = name + QStringLiteral("\n") + fault;
    AddLog(message);
    ShowOutcome(false, fault);
    ShowWarningBox(message);
    return false;
}

std::vector<int> TfrmDeviceFlash::RowsToFlash()
{
    std::vector<int> rows;
    for (int i = 0; i < FDevicesList->Count(); ++i) {
        TFlashDeviceItem* item = FDevicesList->GetItem(i);
        if (FResume && item->Finished())
            AddLog(CoreText(AlreadyDoneTextID).arg(BoardName(*item)));
        else
            rows.push_back(i);
    }
    return rows;
}

void TfrmDeviceFlash::Button11Click()
{
    if (Uploading())
        return;
    Log->clear();
    // A board that left the bus while it was listed cannot be flashed.
    FDevicesList->DropVanished();
    if (FDevicesList->Count() == 0) {
        ShowOutcome(false, CoreText(EmptyListTextID));
        return;
    }
    auto* client = FDevicesList->FClient;
    if (!client || client->GetSessionLevel() < DeviceWriteLevel) {
        AddLog(CoreText(DeviceWriteLevelTextID));
        ShowWarningBox(CoreText(DeviceWriteLevelTextID));
        return;
    }
    QByteArray file;
    if (!ReadImage(file))
        return;
    const std::vector<int> rows = RowsToFlash();
    if (rows.empty())
        ShowOutcome(true);
    else
        Upload(rows, file);
}

void TfrmDeviceFlash::SetRunning(bool running)
{
    for (QWidget* input : std::initializer_list<QWidget*>{Edit4, Button10, Button11, Button1})
        input->setEnabled(!running);
    cmdAbort->setEnabled(running);
    FillBoards();
    // Closing the window during an upload asks first; its ancestors carry the close.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (running)
            above->installEventFilter(this);
        else
            above->removeEventFilter(this);
    if (running)
        cmdAbort->setFocus();
}

void TfrmDeviceFlash::Upload(const std::vector<int>& rows, const QByteArray& file)
{
    TScadaConnection* connection = FDevicesList->FClient;
    std::vector<std::uint16_t> addresses;
    for (int row : rows)
        addresses.push_back(FDevicesList->GetItem(row)->Device->GetData()->Address);
    const std::vector<std::uint8_t> header =
        flashmsg::BuildFlashUploadHeader(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this)), FDevicesList->FTerminalID,
                                         BanksOf(FDevicesList->GetItem(0)->Device), addresses,
                                         static_cast<std::uint32_t>(file.size()));
    FUploadTerminal = FDevicesList->FTerminalID;
    FUploadConnection = connection;
    FUploadRows = rows;
    // Each board's statuses of this upload start from nothing, and so does the bar.
    for (int row : rows)
        SetStatus(row, 0);
    ShowProgress(0, 0);
    labOutcome->clear();
    for (std::uint8_t code : {flashmsg::FailureCode, flashmsg::StatusCode, flashmsg::SuccessCode})
        connection->RegisterMessageHandler('B', code, TScadaMessageHandler(this, &TfrmDeviceFlash::OnFlashNotify), this);
    connection->RegisterInstance(this);
    Watch(connection);
    SetRunning(true);
    QByteArray copy = file;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    const auto length = static_cast<std::uint32_t>(header.size());
    const bool sent = connection->ServerInfo.ProtocolVersion < WaitingProtocol
                          ? connection->Send(header.data(), length, &stream)
                          : connection->PostMessageCB(header.data(), length, 0,
                                                      TScadaRequestCallback(this, &TfrmDeviceFlash::OnUploadReply), &stream) != 0;
    if (!sent) {
        Finish(connection->LinkUp.load() ? TEnd::Failed : TEnd::LinkLost);
        return;
    }
    FSilence.start(WaitLimitMs);
}

// The request's own reply: a refusal ends the upload at once; a reply that never came leaves
// the notices to tell.
void TfrmDeviceFlash::OnUploadReply(TScadaConnection* connection, TScadaReply* reply, std::uint32_t)
{
    if (connection != FUploadConnection || !reply)
        return;
    if (reply->Kind.load() == TScadaReply::KindFailed) {
        if (reply->Failure.load() == TScadaReply::FailureLinkDown)
            Finish(TEnd::LinkLost);
        else if (reply->Failure.load() == TScadaReply::FailureNotSent)
            Finish(TEnd::Failed);
        return;
    }
    if (reply->PayloadLength == flashmsg::NotificationSize && reply->Payload && reply->Payload[1] == flashmsg::FailureCode)
        Finish(TEnd::Refused);
}

void TfrmDeviceFlash::cmdAbortClick()
{
    if (Uploading())
        Finish(TEnd::Aborted);
}

void TfrmDeviceFlash::Finish(TEnd end)
{
    TScadaConnection* connection = FUploadConnection;
    if (!connection)
        return;
    FSilence.stop();
    connection->UnregisterMessageHandlers(this);
    connection->UnregisterInstance(this);
    FUploadConnection = nullptr;
    switch (end) {
    case TEnd::Refused: AddLog(CoreText(RefusedTextID)); break;
    case TEnd::LinkLost: AddLog(CoreText(LinkLostTextID)); break;
    case TEnd::TimedOut: AddLog(CoreText(TimedOutTextID).arg(WaitLimitMs / 1000.0)); break;
    case TEnd::Aborted:
        AddLog(CoreText(AbortedTextID));
        AddLog(CoreText(BusGoesOnTextID));
        break;
    default: break;
    }
    const bool done = end == TEnd::Done;
    // An aborted board keeps the step it last reported; any other that did not settle failed.
    if (!done && end != TEnd::Aborted)
        for (int row : FUploadRows)
            if (!FDevicesList->GetItem(row)->Settled())
                SetStatus(row, end == TEnd::TimedOut ? TFlashDeviceItem::StatusTimeout : TFlashDeviceItem::StatusError);
    FResume = !done;
    SetRunning(false);
    ShowOutcome(done, done ? QString() : WhatIsLeft(end));
}

// Why the upload did not finish, then every listed board by what it runs now.
QString TfrmDeviceFlash::WhatIsLeft(TEnd end) const
{
    QStringList lines;
    switch (end) {
    case TEnd::Refused: lines << CoreText(RefusedTextID); break;
    case TEnd::LinkLost: lines << CoreText(LinkLostTextID); break;
    case TEnd::TimedOut: lines << CoreText(TimedOutTextID).arg(WaitLimitMs / 1000.0); break;
    case TEnd::Aborted: lines << CoreText(AbortedTextID); break;
    default: lines << CoreText(NotEveryBoardTextID); break;
    }
    QStringList fresh, waiting, old;
    for (int i = 0; i < FDevicesList->Count(); ++i) {
        const TFlashDeviceItem* item = FDevicesList->GetItem(i);
        (item->Finished() ? fresh : item->BootLoader ? waiting : old) << BoardName(*item);
    }
    const QString separator = QStringLiteral(", ");
    if (!fresh.isEmpty())
        lines << CoreText(NewFirmwareTextID).arg(fresh.join(separator));
    if (!waiting.isEmpty())
        lines << CoreText(InBootLoaderTextID).arg(waiting.join(separator));
    if (!old.isEmpty())
        lines << CoreText(OldFirmwareTextID).arg(old.join(separator));
    lines << CoreText(NotDoneTextID);
    return lines.join(QLatin1Char('\n'));
}

void TfrmDeviceFlash::ShowProgress(int percent, std::uint32_t reported)
{
    // The bar repaints itself at once on every visible step; several steps arrive in one batch
    // of notifications, so it is left to the next pass of the event loop, which paints it once.
    ProgressBar1->setUpdatesEnabled(false);
    ProgressBar1->setValue(percent);
    ProgressBar1->setUpdatesEnabled(true);
    labProgress->setText(QStringLiteral("%1%").arg(reported));
}

void TfrmDeviceFlash::SetStatus(int row, int status)
{
    TFlashDeviceItem* item = FDevicesList->GetItem(row);
    item->Status = status;
    if (item->Finished())
        item->BootLoader = false;
    else if (status >= TFlashDeviceItem::StatusGoingBootMode && status <= TFlashDeviceItem::StatusChecksumFail)
        item->BootLoader = true;
    grdFlashDest->InvalidateRow(row + grdFlashDest->FixedRows());
}

void TfrmDeviceFlash::OnConnectionEvent(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t)
{
    auto* page = static_cast<TfrmDeviceFlash*>(object);
    if (connection == page->FUploadConnection &&
        (code == TScadaConnection::EventLinkClosed || code == TScadaConnection::EventSessionEnding))
        page->Finish(TEnd::LinkLost);
    if (code != TScadaConnection::EventSessionEnding)
        return;
    // The destinations and the chosen terminal belong to the session: when it goes, they go with it.
    if (connection == page->FChosenClient)
        page->Bind(nullptr, nullptr);
    if (connection == page->FWatched)
        page->ForgetSession();
}

void TfrmDeviceFlash::OnFlashNotify(TScadaConnection* connection, TScadaReply* record)
{
    if (connection != FUploadConnection || !record || !record->Payload)
        return;
    const auto n = flashmsg::ReadBusNotification(record->Payload.get(), record->PayloadLength);
    if (!n)
        return;
    switch (flashmsg::Code(*n)) {
    case flashmsg::SuccessCode:
        AddLog(CoreText(SuccessNoticeTextID));
        OnDone(0);
        break;
    case flashmsg::FailureCode:
        AddLog(CoreText(FailureNoticeTextID));
        Finish(TEnd::Failed);
        break;
    case flashmsg::StatusCode:
        // Another terminal's upload is not this page's.
        if (flashmsg::Terminal(*n) != FUploadTerminal)
            return;
        FSilence.start(WaitLimitMs);
        if (flashmsg::Command(*n) == UploadCommand)
            OnStatus(flashmsg::Status(*n), flashmsg::Value(*n));
        break;
    default: break;
    }
}

void TfrmDeviceFlash::OnStatus(std::uint32_t status, std::uint32_t value)
{
    const QString board = FormatBusAddress(static_cast<std::uint16_t>(value));
    switch (status) {
    case 10: AddLog(CoreText(HaltingMainAppTextID)); break;
    case 11: AddLog(CoreText(MainAppHaltedTextID)); break;
    case 12: AddLog(CoreText(CommSuspendedTextID)); break;
    case 13: AddLog(CoreText(CommResumedTextID)); break;
    case 14: AddLog(CoreText(TerminalResetTextID)); break;
    case 15: OnDone(value); break;
    case 16: ShowProgress(static_cast<int>(std::min<std::uint32_t>(value, 100)), value); break;
    case 17: AddLog(CoreText(BusAbortedTextID)); break;
    case 31: AddLog(CoreText(BoardHaltingTextID).arg(board)); break;
    case 32: AddLog(CoreText(BoardHaltedTextID).arg(board)); break;
    case 33: AddLog(CoreText(BoardResetTextID).arg(board)); break;
    default:
        if (status >= FirstBoardStatus && status <= LastBoardStatus) {
            const int row = FDevicesList->IndexOfAddress(static_cast<std::uint16_t>(value));
            if (row >= 0 && std::count(FUploadRows.begin(), FUploadRows.end(), row))
                OnBoardStatus(row, static_cast<int>(status - FirstBoardStatus) + 1);
        }
        break;
    }
}

// Notices name only the terminal: a status that does not follow the board's last one in this
// upload is a late word of an earlier upload, and taking it could show a board flashed that is not.
void TfrmDeviceFlash::OnBoardStatus(int row, int status)
{
    TFlashDeviceItem* item = FDevicesList->GetItem(row);
    if (!TFlashDeviceItem::Follows(item->Status, status)) {
        IgnoreNotice(BoardName(*item) + QStringLiteral(": ") + CoreText(FirstStatusTextID + status - 1));
        return;
    }
    SetStatus(row, status);
}

bool TfrmDeviceFlash::EveryRowSettled() const
{
    return std::all_of(FUploadRows.begin(), FUploadRows.end(),
                       [this](int row) { return FDevicesList->GetItem(row)->Settled(); });
}

// The bus's count of failures is not enough: the upload is done only when every board's own row
// says so, and a "Done" before every board had its last word belongs to another upload.
void TfrmDeviceFlash::OnDone(std::uint32_t failures)
{
    const QString line = CoreText(failures != 0 ? DoneWithErrorsTextID : DoneLogTextID);
    if (!EveryRowSettled()) {
        IgnoreNotice(line);
        return;
    }
    AddLog(line);
    const bool allFinished = std::all_of(FUploadRows.begin(), FUploadRows.end(),
                                         [this](int row) { return FDevicesList->GetItem(row)->Finished(); });
    Finish(failures == 0 && allFinished ? TEnd::Done : TEnd::Failed);
}

void TfrmDeviceFlash::IgnoreNotice(const QString& what)
{
    AddLog(CoreText(NoticeIgnoredTextID).arg(what));
}
