// The flash page's upload: the image is sent as one request, and the server's notices are followed
// without holding the window, until every board has its last word, the bus goes silent or the
// link drops.
#include "devices/FrameDeviceFlash.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/FlashUploadMessages.h"
#include "client/IntelHexImage.h"
#include "client/VuskClient.h"
#include "controls/VuskDrawGrid.h"
#include "devices/DevicePageBinding.h"
#include "devices/FlashPageTexts.h"
#include "devices/SetupOutcome.h"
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
    if (fault == F::ForAnotherDevice)
        return CoreText(ForAnotherDeviceTextID);
    return CoreText(FirstFaultTextID + static_cast<int>(fault) - static_cast<int>(F::NoStartCode));
}

// A fault's words follow "Line n: "; shown alone they start the sentence.
QString SentenceOf(QString fault)
{
    if (!fault.isEmpty())
        fault[0] = fault[0].toUpper();
    return fault;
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

void TfrmDeviceFlash::AddLog(TText line)
{
    Log->appendPlainText(line());
    FLogLines.push_back(std::move(line));
}

void TfrmDeviceFlash::AddLog(std::int32_t textId)
{
    AddLog([textId] { return CoreText(textId); });
}

void TfrmDeviceFlash::ShowLog()
{
    QStringList lines;
    for (const TText& line : FLogLines)
        lines << line();
    Log->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfrmDeviceFlash::ShowOutcome(bool done, TText why)
{
    FDone = done;
    FOutcomeIsFault = !done;
    FOutcome = why ? std::move(why) : TText([done] { return CoreText(done ? DoneTextID : NotDoneTextID); });
    ShowOutcomeText();
    LogSetupOutcome(this, FOutcome());
}

void TfrmDeviceFlash::ShowRunning(std::int32_t textId)
{
    FOutcomeIsFault = false;
    FOutcome = [textId] { return CoreText(textId); };
    ShowOutcomeText();
}

void TfrmDeviceFlash::ShowOutcomeText()
{
    labOutcome->setText(FOutcome ? FOutcome() : QString());
    labOutcome->setStyleSheet(FOutcomeIsFault ? QStringLiteral("color: #B00000; font-weight: bold") : QString());
    LayOut();
}

void TfrmDeviceFlash::ClearAttempt()
{
    FOutcome = {};
    FOutcomeIsFault = false;
    ShowOutcomeText();
    ShowProgress(0, 0);
}

bool TfrmDeviceFlash::ReadImage(QByteArray& file)
{
    const QString name = Edit4->text();
    QFile source(name);
    TText fault;
    if (name.isEmpty() || !source.open(QIODevice::ReadOnly)) {
        fault = [] { return CoreText(UnreadableTextID); };
    } else {
        file = source.readAll();
        TIntelHexImage image;
        if (!image.Read(file) || !image.CheckBanks(BanksOf(FDevicesList->GetItem(0)->Device))) {
            const int line = image.FaultLine();
            const TIntelHexImage::TFault kind = image.Fault();
            fault = [line, kind] {
                return line > 0 ? CoreText(LineTextID).arg(line).arg(FaultText(kind)) : SentenceOf(FaultText(kind));
            };
        }
    }
    if (!fault)
        return true;
    AddLog([name, fault] { return name + QStringLiteral("\n") + fault(); });
    ShowOutcome(false, fault);
    ShowWarningBox(name + QStringLiteral("\n") + fault());
    return false;
}

std::vector<int> TfrmDeviceFlash::RowsToFlash()
{
    std::vector<int> rows;
    for (int i = 0; i < FDevicesList->Count(); ++i) {
        TFlashDeviceItem* item = FDevicesList->GetItem(i);
        if (FResume && item->Finished())
            AddLog([board = BoardName(*item)] { return CoreText(AlreadyDoneTextID).arg(board); });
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
    FLogLines.clear();
    // A board that left the bus while it was listed cannot be flashed.
    FDevicesList->DropVanished();
    if (FDevicesList->Count() == 0) {
        ShowOutcome(false, [] { return CoreText(EmptyListTextID); });
        return;
    }
    auto* client = FDevicesList->FClient;
    if (!client || client->GetSessionLevel() < DeviceWriteLevel) {
        AddLog(DeviceWriteLevelTextID);
        TellSetupBox(this, CoreText(DeviceWriteLevelTextID), TSetupBox::Warning);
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
    FillBoards();
    // Closing the window during an upload asks first; its ancestors carry the close.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget())
        if (running)
            above->installEventFilter(this);
        else
            above->removeEventFilter(this);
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
    FServerHasImage = false;
    // Each board's statuses of this upload start from nothing, and so does the bar.
    for (int row : rows) {
        SetStatus(row, 0);
        if (const TBaseDeviceData* data = FDevicesList->GetItem(row)->Device->GetData())
            FDevicesList->GetItem(row)->VersionBefore = data->Version;
    }
    ShowProgress(0, 0);
    ShowRunning(SendingTextID);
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
    else
        ServerHasImage();
}

// The protocol has no request that stops an upload the server has taken: the page says so and
// follows the boards to their end.
void TfrmDeviceFlash::ServerHasImage()
{
    if (FServerHasImage || !Uploading())
        return;
    FServerHasImage = true;
    AddLog(ServerHasImageTextID);
    LogSetupOutcome(this, CoreText(ServerHasImageTextID));
    ShowRunning(ServerHasImageTextID);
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
    case TEnd::Refused: AddLog(RefusedTextID); break;
    case TEnd::LinkLost: AddLog(LinkLostTextID); break;
    case TEnd::TimedOut: AddLog([seconds = WaitLimitMs / 1000.0] { return CoreText(TimedOutTextID).arg(seconds); }); break;
    default: break;
    }
    const bool done = end == TEnd::Done;
    // Every board keeps the status the bus reported last: the page's own end is no word of a board.
    FResume = !done;
    SetRunning(false);
    ShowOutcome(done, done ? TText() : TText([this, end] { return WhatIsLeft(end); }));
}

// Why the upload did not finish, then every listed board by what the bus reports of it now: a
// board whose row says it finished, or that reads back another version than before its upload,
// runs the new firmware; one that went to its boot loader and did neither waits there; with each
// board the version it reports and its own word of a fault.
QString TfrmDeviceFlash::WhatIsLeft(TEnd end) const
{
    QStringList lines;
    switch (end) {
    case TEnd::Refused: lines << CoreText(RefusedTextID); break;
    case TEnd::LinkLost: lines << CoreText(LinkLostTextID); break;
    case TEnd::TimedOut: lines << CoreText(TimedOutTextID).arg(WaitLimitMs / 1000.0); break;
    default: lines << CoreText(NotEveryBoardTextID); break;
    }
    QStringList fresh, waiting, old;
    for (int i = 0; i < FDevicesList->Count(); ++i) {
        const TFlashDeviceItem* item = FDevicesList->GetItem(i);
        const TBaseDeviceData* data = item->Device->GetData();
        QStringList said;
        if (data)
            said << BoardVersionText(*data);
        if (item->Faulted())
            said << CoreText(FirstStatusTextID + item->Status - 1);
        const QString board = said.isEmpty() ? BoardName(*item)
                                             : QStringLiteral("%1 (%2)").arg(BoardName(*item), said.join(QStringLiteral(", ")));
        const bool otherVersion = data && data->Version != item->VersionBefore;
        (item->Finished() || otherVersion ? fresh : item->BootLoader ? waiting : old) << board;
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
        AddLog(SuccessNoticeTextID);
        OnDone(0);
        break;
    case flashmsg::FailureCode:
        AddLog(FailureNoticeTextID);
        Finish(TEnd::Failed);
        break;
    case flashmsg::StatusCode:
        // Another terminal's upload is not this page's.
        if (flashmsg::Terminal(*n) != FUploadTerminal)
            return;
        FSilence.start(WaitLimitMs);
        // The bus at work on the terminal: the server has the image (no reply says so before 141).
        ServerHasImage();
        if (flashmsg::Command(*n) == UploadCommand)
            OnStatus(flashmsg::Status(*n), flashmsg::Value(*n));
        break;
    default: break;
    }
}

void TfrmDeviceFlash::OnStatus(std::uint32_t status, std::uint32_t value)
{
    const QString board = FormatBusAddress(static_cast<std::uint16_t>(value));
    const auto boardLine = [this, &board](std::int32_t textId) {
        AddLog([textId, board] { return CoreText(textId).arg(board); });
    };
    switch (status) {
    case 10: AddLog(HaltingMainAppTextID); break;
    case 11: AddLog(MainAppHaltedTextID); break;
    case 12: AddLog(CommSuspendedTextID); break;
    case 13: AddLog(CommResumedTextID); break;
    case 14: AddLog(TerminalResetTextID); break;
    case 15: OnDone(value); break;
    case 16: ShowProgress(static_cast<int>(std::min<std::uint32_t>(value, 100)), value); break;
    case 17: AddLog(BusAbortedTextID); break;
    case 31: boardLine(BoardHaltingTextID); break;
    case 32: boardLine(BoardHaltedTextID); break;
    case 33: boardLine(BoardResetTextID); break;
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
        IgnoreNotice([board = BoardName(*item), status] {
            return board + QStringLiteral(": ") + CoreText(FirstStatusTextID + status - 1);
        });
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
    const std::int32_t line = failures != 0 ? DoneWithErrorsTextID : DoneLogTextID;
    if (!EveryRowSettled()) {
        IgnoreNotice([line] { return CoreText(line); });
        return;
    }
    AddLog(line);
    const bool allFinished = std::all_of(FUploadRows.begin(), FUploadRows.end(),
                                         [this](int row) { return FDevicesList->GetItem(row)->Finished(); });
    Finish(failures == 0 && allFinished ? TEnd::Done : TEnd::Failed);
}

void TfrmDeviceFlash::IgnoreNotice(const TText& what)
{
    AddLog([what] { return CoreText(NoticeIgnoredTextID).arg(what()); });
}
