#include "devices/FrameDeviceFlash.h"
#include "devices/FrameDeviceTransparent.h"

#include "devices/DevicePageBinding.h"
#include "app/core/CoreFormatting.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/VuskTreeView.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/FlashUploadMessages.h"
#include "client/IntelHexImage.h"
#include "client/VuskClient.h"
#include "controls/VuskColumn.h"
#include "devices/FlashDestGrid.h"
#include "devices/FrameDeviceBoardView.h"
#include "devices/FrameDeviceDebug.h"
#include "localdb/DeviceRecords.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/OpenFileDialog.h"
#include "protocol/ScadaConnection.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <typeinfo>

namespace {

constexpr std::uint16_t WaitingProtocol = 141;
constexpr std::uint8_t UploadCommand = 8;

constexpr std::int32_t UnreadableTextID = 99661;
constexpr std::int32_t LineTextID = 99662;
constexpr std::int32_t FirstFaultTextID = 99663; // one per fault, in the order of TFault from NoStartCode
constexpr std::int32_t OtherSessionTextID = 99673;
constexpr std::int32_t OtherTerminalTextID = 99674;
constexpr std::int32_t OtherTypeTextID = 99675;
constexpr std::int32_t OtherBanksTextID = 99676;
constexpr std::int32_t FullTextID = 99677;
constexpr std::int32_t DoneTextID = 99678;
constexpr std::int32_t NotDoneTextID = 99679;

const char* const StatusTexts[] = {"",          "Going Boot Mode", "In Boot Mode", "Erase",         "In Flash Start", "Go End",
                                   "Checking CRC", "Checksum fail", "Checksum OK", "Reset",        "Error",          "Timeout"};

QString FaultText(TIntelHexImage::TFault fault)
{
    using F = TIntelHexImage::TFault;
    return CoreText(FirstFaultTextID + static_cast<int>(fault) - static_cast<int>(F::NoStartCode));
}

std::int32_t RefusalTextID(TFlashDevicesInfoList::TRefusal refusal)
{
    using R = TFlashDevicesInfoList::TRefusal;
    switch (refusal) {
    case R::OtherSession: return OtherSessionTextID;
    case R::OtherTerminal: return OtherTerminalTextID;
    case R::OtherType: return OtherTypeTextID;
    case R::OtherBanks: return OtherBanksTextID;
    case R::Full: return FullTextID;
    default: return 0;
    }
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

// The explorer's terminal or device node being dragged, with the session it belongs to.
TBaseNode* DraggedNode(QObject* source)
{
    if (!source || typeid(*source) != typeid(TVuskTreeView))
        return nullptr;
    auto* tree = static_cast<TVuskTreeView*>(source);
    TBaseNode* node = TVuskTreeView::NodeOf(tree->currentItem());
    return node && (node->Kind == TNodeCanTerm::NodeKind || node->Kind == TNodeDevice::NodeKind) ? node : nullptr;
}

} // namespace

TfrmDeviceFlash::TfrmDeviceFlash(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); }),
      FDevicesList(std::make_unique<TFlashDevicesInfoList>())
{
    setObjectName(QStringLiteral("frmDeviceFlash"));
    resize(760, 420);
    panFlash = new QWidget(this);
    panFlash->setObjectName(QStringLiteral("panFlash"));
    GroupBox1 = new QGroupBox(QStringLiteral("Remote Flash"), panFlash);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 4, 420, 128);
    Label11 = new QLabel(QStringLiteral("HEX File:"), GroupBox1);
    Label11->setGeometry(8, 22, 60, 21);
    Edit4 = new QLineEdit(GroupBox1);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setGeometry(70, 22, 230, 21);
    Button10 = new QPushButton(QStringLiteral("Open HEX File"), GroupBox1);
    Button10->setObjectName(QStringLiteral("Button10"));
    Button10->setGeometry(306, 20, 106, 25);
    Button11 = new QPushButton(QStringLiteral("FLASH"), GroupBox1);
    Button11->setObjectName(QStringLiteral("Button11"));
    Button11->setGeometry(306, 50, 106, 25);
    ProgressBar1 = new QProgressBar(GroupBox1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(8, 54, 292, 17);
    labProgress = new QLabel(QStringLiteral("0%"), GroupBox1);
    labProgress->setObjectName(QStringLiteral("labProgress"));
    labProgress->setAlignment(Qt::AlignCenter);
    labProgress->setGeometry(8, 74, 292, 16);
    labOutcome = new QLabel(GroupBox1);
    labOutcome->setObjectName(QStringLiteral("labOutcome"));
    labOutcome->setGeometry(8, 96, 292, 20);
    cmdAbort = new QPushButton(QStringLiteral("Abort"), GroupBox1);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    cmdAbort->setGeometry(306, 80, 106, 25);
    cmdAbort->hide();
    Button1 = new QPushButton(QStringLiteral("Lijst wissen"), panFlash);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 138, 100, 25);

    auto* grid = new TFlashDestGrid(panFlash);
    grdFlashDest = grid;
    grid->setObjectName(QStringLiteral("grdFlashDest"));
    grid->FixedColor = GridFixedColor;
    grid->SetFixedRows(1);
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goRangeSelect})
        options.Include(option);
    grid->SetOptions(options);
    grid->BeginColumnsUpdate();
    grid->Columns().Add()->SetWidth(13);
    for (auto [id, caption, width] : {std::tuple{1, "Adres", 40}, {2, "Device", 96}, {5, "Version", 64},
                                      {3, "Status", 96}, {4, "", 192}}) {
        TVuskColumn* column = grid->Columns().Add();
        column->ColumnID = id;
        column->SetCaption(QString::fromLatin1(caption));
        column->SetWidth(width);
    }
    grid->EndColumnsUpdate();
    grid->Loaded();
    grid->OnGetBoundText = {this, &TfrmDeviceFlash::grdFlashDestGetBoundText};
    grid->OnDragOver = [this](QObject* source, bool& accept) { grdFlashDestDragOver(source, accept); };
    grid->OnDragDrop = [this](QObject* source) { grdFlashDestDragDrop(source); };
    grid->SetDataList(FDevicesList.get());

    Log = new QPlainTextEdit(panFlash);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);

    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TfrmDeviceFlash::~TfrmDeviceFlash()
{
    if (FUploadConnection)
        FUploadConnection->UnregisterMessageHandlers(this);
    Watch(nullptr);
    grdFlashDest->SetDataList(nullptr);
}

void TfrmDeviceFlash::Watch(TScadaConnection* connection)
{
    if (connection == FWatched)
        return;
    if (FWatched)
        FWatched->RemoveConnectionListener(&TfrmDeviceFlash::OnConnectionEvent, this);
    FWatched = connection;
    if (FWatched)
        FWatched->AddConnectionListener(&TfrmDeviceFlash::OnConnectionEvent, this);
}

void TfrmDeviceFlash::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    panFlash->setGeometry(rect());
    const int logLeft = std::max(440, width() * 3 / 5);
    Log->setGeometry(logLeft, 8, std::max(0, width() - logLeft - 8), std::max(0, height() - 16));
    grdFlashDest->setGeometry(8, 170, std::max(0, logLeft - 16), std::max(0, height() - 178));
}

// The page takes its destinations only from drops; the window's binding changes nothing here.
sys::LResult TfrmDeviceFlash::WndProc(unsigned, sys::WParam, sys::LParam)
{
    return 0;
}

// ---- destinations ----

void TfrmDeviceFlash::grdFlashDestDragOver(QObject* source, bool& accept)
{
    accept = DraggedNode(source) != nullptr;
}

void TfrmDeviceFlash::grdFlashDestDragDrop(QObject* source)
{
    TBaseNode* node = DraggedNode(source);
    if (!node)
        return;
    TFlashDevicesInfoList::TRefusal refusal = TFlashDevicesInfoList::TRefusal::NoDevice;
    if (node->Kind == TNodeCanTerm::NodeKind) {
        auto* terminal = static_cast<TNodeCanTerm*>(node);
        refusal = FDevicesList->AddDevice(terminal->TerminalEntry, terminal->Session);
    } else {
        auto* device = static_cast<TNodeDevice*>(node);
        TNodeCanTerm* parent = device->TerminalNode();
        refusal = FDevicesList->AddDevice(device->DeviceEntry, parent ? parent->Session : nullptr);
    }
    Watch(FDevicesList->FClient);
    if (const std::int32_t text = RefusalTextID(refusal))
        ShowWarningBox(CoreText(text));
}

void TfrmDeviceFlash::grdFlashDestGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    const auto* item = static_cast<const TFlashDeviceItem*>(ptr);
    const TBaseDeviceData* data = item && item->Device ? item->Device->GetData() : nullptr;
    text.clear();
    if (!column || !data)
        return;
    switch (column->ColumnID) {
    case 1: {
        const int address = data->Address & 0xFF;
        const int sub = data->Address >> 8;
        text = sub == 0xFF ? QString::number(address) : QStringLiteral("%1.%2").arg(address).arg(sub);
        break;
    }
    case 2: text = item->Text; break;
    case 3:
        if (item->Status >= 1 && item->Status <= 11)
            text = QString::fromLatin1(StatusTexts[item->Status]);
        break;
    case 5: text = FormatVersion(static_cast<std::int32_t>(data->Version & 0xFFFF0000u)); break;
    default: break;
    }
}

void TfrmDeviceFlash::Button10Click()
{
    sys::IOpenFileDialog* dialog = sys::OpenFileDialog();
    if (!dialog)
        return;
    sys::OpenFileRequest request;
    request.Filter = QStringLiteral("Intel HEX (*.hex)|*.hex");
    request.DefaultExtension = QStringLiteral(".hex");
    // The sample images come with the program.
    const QString samples = QCoreApplication::applicationDirPath() + QStringLiteral("/firmware");
    if (QFileInfo(samples).isDir())
        request.InitialFolder = samples;
    QString chosen;
    if (dialog->Execute(request, chosen))
        Edit4->setText(chosen);
}

void TfrmDeviceFlash::Button1Click()
{
    FDevicesList->Clear();
    FResume = false;
}

void TfrmDeviceFlash::ForgetSession()
{
    FDevicesList->Clear();
    FDevicesList->FClient = nullptr;
    FResume = false;
    Watch(nullptr);
}

// ---- upload ----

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
            AddLog(item->Text + QStringLiteral(": already done"));
        else
            rows.push_back(i);
    }
    return rows;
}

void TfrmDeviceFlash::Button11Click()
{
    Log->clear();
    // A board that left the bus while it was listed cannot be flashed.
    FDevicesList->DropVanished();
    if (FDevicesList->Count() == 0)
        return;
    auto* client = FDevicesList->FClient;
    if (!client || client->GetSessionLevel() < DeviceWriteLevel) {
        AddLog(CoreText(DeviceWriteLevelTextID));
        ShowWarningBox(CoreText(DeviceWriteLevelTextID));
        return;
    }
    Button11->setEnabled(false);
    QByteArray file;
    if (ReadImage(file)) {
        const std::vector<int> rows = RowsToFlash();
        if (rows.empty())
            ShowOutcome(true);
        else
            Upload(rows, file);
    }
    Button11->setEnabled(true);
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
    FDoneSeen = false;
    FEnded = false;
    FLinkLost = false;
    labOutcome->clear();
    for (std::uint8_t code : {flashmsg::FailureCode, flashmsg::StatusCode, flashmsg::SuccessCode})
        connection->RegisterMessageHandler('B', code, TScadaMessageHandler(this, &TfrmDeviceFlash::OnFlashNotify), this);
    Watch(connection);
    // One lock over sending and following: the window is not enabled, and wholly repainted, for a
    // moment in between.
    sys::ModalWait::FormLock formLock;
    connection->AnswerFlag = 0;
    QByteArray copy = file;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    const auto length = static_cast<std::uint32_t>(header.size());
    bool wait = true;
    bool refused = false;
    if (connection->ServerInfo.ProtocolVersion < WaitingProtocol) {
        wait = connection->Send(header.data(), length, &stream);
        FLinkLost = !wait;
    } else if (TScadaReply* reply = connection->SendAndWait(header.data(), length, &stream)) {
        refused = reply->PayloadLength == flashmsg::NotificationSize && reply->Payload[1] == flashmsg::FailureCode;
        FreeReply(reply);
        wait = !refused;
    } else if (!connection->LinkUp.load()) {
        FLinkLost = true;
        wait = false;
    }
    if (refused)
        AddLog(QStringLiteral("Upload refused by the server"));
    if (wait && !FLinkLost)
        connection->WaitForAnswerTimeout(WaitLimitMs);
    connection->UnregisterMessageHandlers(this);
    FUploadConnection = nullptr;
    TEnd end = TEnd::Done;
    if (refused || FLinkLost || connection->AnswerFlag.load() == 2)
        end = TEnd::Failed;
    else if (connection->AnswerFlag.load() == 3)
        end = TEnd::TimedOut;
    else if (!FDoneSeen)
        end = TEnd::Failed;
    Finish(rows, end);
}

void TfrmDeviceFlash::Finish(const std::vector<int>& rows, TEnd end)
{
    if (FLinkLost)
        AddLog(QStringLiteral("Link to the server lost during the upload"));
    else if (end == TEnd::TimedOut)
        AddLog(QStringLiteral("No notification for %1 s: the upload timed out").arg(WaitLimitMs / 1000.0));
    const bool done = end == TEnd::Done;
    if (!done)
        for (int row : rows) {
            TFlashDeviceItem* item = FDevicesList->GetItem(row);
            // A board that reported its checksum failure keeps that status.
            if (!item->Finished() && item->Status != 7)
                SetStatus(row, end == TEnd::TimedOut ? TFlashDeviceItem::StatusTimeout : TFlashDeviceItem::StatusError);
        }
    FResume = !done;
    ShowOutcome(done);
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
    FDevicesList->GetItem(row)->Status = status;
    grdFlashDest->InvalidateRow(row + grdFlashDest->FixedRows());
}

void TfrmDeviceFlash::OnConnectionEvent(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t)
{
    auto* page = static_cast<TfrmDeviceFlash*>(object);
    // The destinations belong to the session: when it goes, they go with it.
    if (code == TScadaConnection::EventSessionEnding && connection == page->FWatched && !page->FUploadConnection) {
        page->ForgetSession();
        return;
    }
    if (connection != page->FUploadConnection || code != TScadaConnection::EventLinkClosed)
        return;
    page->FLinkLost = true;
    page->FEnded = true;
    connection->AnswerFlag = 2;
}

void TfrmDeviceFlash::OnFlashNotify(TScadaConnection* connection, TScadaReply* record)
{
    if (connection != FDevicesList->FClient || !record || !record->Payload)
        return;
    const auto n = flashmsg::ReadBusNotification(record->Payload.get(), record->PayloadLength);
    // Once the upload has ended, a later notice in the same batch must not restart the wait.
    if (!n || FEnded)
        return;
    switch (flashmsg::Code(*n)) {
    case flashmsg::SuccessCode:
        connection->AnswerFlag = 1;
        FEnded = true;
        AddLog(QStringLiteral("gaSuccess notify"));
        break;
    case flashmsg::FailureCode:
        connection->AnswerFlag = 2;
        FEnded = true;
        AddLog(QStringLiteral("cbFail notify"));
        break;
    case flashmsg::StatusCode:
        // Another terminal's upload is not this page's.
        if (flashmsg::Terminal(*n) != FUploadTerminal)
            return;
        connection->AnswerFlag = 4;
        if (flashmsg::Command(*n) == UploadCommand)
            OnStatus(flashmsg::Status(*n), flashmsg::Value(*n));
        break;
    default: break;
    }
}

void TfrmDeviceFlash::OnStatus(std::uint32_t status, std::uint32_t value)
{
    const QString board = FormatBusAddress(static_cast<std::uint16_t>(value));
    const int row = FDevicesList->IndexOfAddress(static_cast<std::uint16_t>(value));
    switch (status) {
    case 10: AddLog(QStringLiteral("Halting Main App")); break;
    case 11: AddLog(QStringLiteral("Main App Halted")); break;
    case 12: AddLog(QStringLiteral("Background Comm Suspended")); break;
    case 13: AddLog(QStringLiteral("Background Comm Resumed")); break;
    case 14: AddLog(QStringLiteral("CanTerminal Reset")); break;
    case 15:
        AddLog(value != 0 ? QStringLiteral("Done with errors") : QStringLiteral("Done! :)"));
        FDoneSeen = value == 0;
        FUploadConnection->AnswerFlag = 1;
        FEnded = true;
        break;
    case 16: ShowProgress(static_cast<int>(std::min<std::uint32_t>(value, 100)), value); break;
    case 17: AddLog(QStringLiteral("Aborted!")); break;
    case 31: AddLog(QStringLiteral("Board(BusMaster): Halting ") + board); break;
    case 32: AddLog(QStringLiteral("Board(BusMaster): Halted ") + board); break;
    case 33: AddLog(QStringLiteral("Board(BusMaster): Reset ") + board); break;
    default:
        if (status >= 20 && status <= 30 && row >= 0)
            SetStatus(row, static_cast<int>(status) - 19);
        break;
    }
}

void RegisterDevicePages()
{
    RegisterViewerObject(TfrmDeviceFlash::ViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmDeviceFlash(owner); }, false});
    RegisterViewerObject(TfrmDeviceDebug::ViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmDeviceDebug(owner); }, false});
    RegisterViewerObject(TfrmDeviceBoardView::ViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmDeviceBoardView(owner); }, false});
    RegisterViewerObject(TfrmDeviceTransparent::ViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmDeviceTransparent(owner); }, false});
}
