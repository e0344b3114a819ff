#include "devices/FrameDeviceDebug.h"

#include "app/core/ComponentTranslation.h"
#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskSimpleMenu.h"
#include "devices/DevicePageBinding.h"
#include "devices/MemoryMenu.h"
#include "devices/SetupOutcome.h"
#include "model/KPTObject.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/SaveFileDialog.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaConnection.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint16_t MemoryProtocol = 140;
constexpr std::uint8_t MemoryRequest = 14;
constexpr std::uint8_t MemoryAnswer = 45;
constexpr std::uint8_t MemoryManagerInfo = 11;
constexpr std::uint32_t FrameColour = 2080914; // red 146, green 192, blue 31
constexpr int StripWidth = 473; // the memory strip at its design width
constexpr int PageRightMargin = 8;
constexpr std::uint32_t HaltRegister = 0x02000050;
constexpr std::uint32_t AnyIndex = 0xFFFF;
constexpr std::int32_t MemoryText = 139422;
constexpr std::int32_t RefreshText = 139423;
constexpr std::int32_t SaveToFileText = 139424;
constexpr std::int32_t HaltText = 139425;
constexpr std::int32_t UsedText = 139426;
constexpr std::int32_t FreeText = 139427;
constexpr std::int32_t CannotCreateText = 139428;
constexpr std::int32_t HaltQuestionText = 139429;

QColor VclColour(std::uint32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// A caption that follows the language: its text id is its tag.
template <typename T>
T* Captioned(T* widget, std::int32_t textId)
{
    widget->setText(CoreText(textId));
    SetComponentTag(widget, textId);
    return widget;
}

} // namespace

TfrmDeviceDebug::TfrmDeviceDebug(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmDeviceDebug"));
    resize(520, 240);
    panMenu = new QWidget(this);
    panMenu->setObjectName(QStringLiteral("panMenu"));
    mnuMenu = NewMemoryMenu(panMenu);
    mnuMenu->OnClick = {this, &TfrmDeviceDebug::mnuMenuClick};
    panMemMgr = new QWidget(this);
    panMemMgr->setObjectName(QStringLiteral("panMemMgr"));
    labMemMgr = Captioned(new QLabel(panMemMgr), MemoryText);
    labMemMgr->setGeometry(16, 8, 200, 16);
    pbMemMgr = new QWidget(panMemMgr);
    pbMemMgr->setObjectName(QStringLiteral("pbMemMgr"));
    pbMemMgr->setGeometry(16, 28, StripWidth, 57);
    pbMemMgr->installEventFilter(this);
    labMemMgrMin = new QLabel(QStringLiteral("0"), panMemMgr);
    labMemMgrMin->setGeometry(16, 88, 60, 16);
    labMemMgrMax = new QLabel(QStringLiteral("100"), panMemMgr);
    labMemMgrMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labMemMgrMax->setGeometry(16 + StripWidth - 120, 88, 120, 16);
    // Empty until the first answer names the used and free bytes.
    Label1 = new QLabel(panMemMgr);
    Label1->setGeometry(16, 110, 200, 16);
    Label2 = new QLabel(panMemMgr);
    Label2->setGeometry(16, 128, 200, 16);
    butMemMgrRefresh = Captioned(new QPushButton(panMemMgr), RefreshText);
    butMemMgrRefresh->setObjectName(QStringLiteral("butMemMgrRefresh"));
    butMemMgrRefresh->setGeometry(16, 152, 90, 25);
    VuskComboBox1 = new TVuskComboBox(panMemMgr);
    VuskComboBox1->setObjectName(QStringLiteral("VuskComboBox1"));
    VuskComboBox1->setGeometry(240, 110, 145, 21);
    VuskComboBox1->hide();
    Button1 = Captioned(new QPushButton(panMemMgr), SaveToFileText);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(112, 152, 90, 25);
    Button1->setEnabled(false);
    Button2 = Captioned(new QPushButton(panMemMgr), HaltText);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(208, 152, 90, 25);
    connect(butMemMgrRefresh, &QPushButton::clicked, this, [this] { butMemMgrRefreshClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    SubscribeEvent(TVuskClient::ApplicationChannel, &TfrmDeviceDebug::OnApplicationEvent, this);
}

TfrmDeviceDebug::~TfrmDeviceDebug()
{
    UnsubscribeEvents(this);
    Unregister();
}

void TfrmDeviceDebug::OnApplicationEvent(void* data, std::uint32_t, std::uint8_t, std::uint8_t code, std::intptr_t)
{
    if (code == TVuskClient::LanguageChangedCode)
        static_cast<TfrmDeviceDebug*>(data)->ApplyLanguage();
}

// The tagged captions follow through the window's translation; the menu and the byte counts are
// put in the new language here.
void TfrmDeviceDebug::ApplyLanguage()
{
    CaptionMemoryMenu(*mnuMenu);
    ShowByteCounts();
}

void TfrmDeviceDebug::ShowByteCounts()
{
    if (!FMemView)
        return;
    const TDeviceMemoryTable::TSummary& s = FMemView->Summary();
    Label1->setText(CoreText(UsedText).arg(s.UsedBytes));
    Label2->setText(CoreText(FreeText).arg(s.FreeBytes));
}

void TfrmDeviceDebug::Unregister()
{
    if (FRegistered)
        FRegistered->UnregisterMessageHandlers(this);
    FRegistered = nullptr;
}

void TfrmDeviceDebug::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    panMenu->setGeometry(0, 0, width(), 24);
    mnuMenu->setGeometry(4, 4, std::max(0, width() - 8), 18);
    panMemMgr->setGeometry(0, 24, width(), std::max(0, height() - 24));
    // The strip draws the whole pool over its width: on a narrow page it narrows, its end mark with it.
    const int strip = std::clamp(width() - pbMemMgr->x() - PageRightMargin, 0, StripWidth);
    pbMemMgr->resize(strip, pbMemMgr->height());
    labMemMgrMax->move(pbMemMgr->x() + strip - labMemMgrMax->width(), labMemMgrMax->y());
}

sys::LResult TfrmDeviceDebug::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message != WM_DEVICE_BINDING && message != WM_EXPLORER_NOTICE)
        return 0;
    if (auto* client = reinterpret_cast<TVuskClient*>(wParam); client != FClient) {
        // The handler stays with the session it was registered with; a session of its own follows.
        if (FRegistered && FRegistered != client)
            Unregister();
        FClient = client;
    }
    SetDevice(reinterpret_cast<TExBaseDevice*>(lParam));
    return 0;
}

void TfrmDeviceDebug::SetDevice(TExBaseDevice* device)
{
    if (device == FDevice)
        return;
    FDevice = device;
    const rtl::TObject* remembered = mnuMenu->SelectedIndex() >= 0 ? mnuMenu->SelectedObject() : nullptr;
    const bool hadSelection = mnuMenu->SelectedIndex() >= 0;
    SetMemoryMenuItems(*mnuMenu);
    const rtl::TStringList& items = mnuMenu->MenuItems();
    int select = 0;
    for (int i = 0; hadSelection && i < items.Count(); ++i)
        if (items.Objects(i) == remembered)
            select = i;
    mnuMenu->SetSelectedIndex(select);
}

// The memory manager is the page's only content, whichever entry is chosen.
void TfrmDeviceDebug::mnuMenuClick(QWidget*) {}

void TfrmDeviceDebug::butMemMgrRefreshClick()
{
    const TBaseDeviceData* data = FDevice ? FDevice->GetData() : nullptr;
    if (!data || !FClient)
        return;
    std::vector<std::uint8_t> request(19, 0);
    request[0] = 'B';
    request[1] = MemoryRequest;
    PutU32(&request[6], data->TerminalID);
    request[10] = MemoryManagerInfo;
    PutU32(&request[11], data->Address);
    if (FClient->ServerInfo.ProtocolVersion < MemoryProtocol)
        return;
    if (FRegistered != FClient) {
        Unregister();
        FClient->RegisterMessageHandler('B', MemoryAnswer, TScadaMessageHandler(this, &TfrmDeviceDebug::OnMemoryInfo), this);
        FRegistered = FClient;
    }
    if (TScadaReply* reply = FClient->SendAndWaitNoStream(request.data(), static_cast<std::uint32_t>(request.size())))
        FreeReply(reply);
}

void TfrmDeviceDebug::OnMemoryInfo(TScadaConnection* connection, TScadaReply* record)
{
    if (connection != FClient || !record || !record->Stream)
        return;
    TKPTObject tree;
    record->Stream->seek(0);
    try {
        tree.LoadFromStream(record->Stream.get());
    } catch (const EKPTError&) {
        return; // a damaged answer leaves the page as the last sound one left it
    }
    if (record->Is('B', MemoryAnswer))
        UpdateMemoryView(tree);
}

void TfrmDeviceDebug::UpdateMemoryView(const TKPTObject& tree)
{
    FMemView.reset();
    Button1->setEnabled(false);
    const TBaseDeviceData* data = FDevice ? FDevice->GetData() : nullptr;
    if (data)
        FMemView = TDeviceMemoryTable::FromTree(tree, data->TerminalID);
    if (FMemView) {
        labMemMgrMax->setText(QString::number(FMemView->Summary().PoolSize));
        ShowByteCounts();
        Button1->setEnabled(true);
    }
    pbMemMgr->update();
}

bool TfrmDeviceDebug::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pbMemMgr && event->type() == QEvent::Paint) {
        QPainter painter(pbMemMgr);
        pbMemMgrPaint(painter);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmDeviceDebug::pbMemMgrPaint(QPainter& canvas)
{
    const int width = pbMemMgr->width();
    const int height = pbMemMgr->height();
    if (FMemView && FMemView->Summary().PoolSize != 0) {
        const std::vector<std::uint8_t> shades = FMemView->Shades(width);
        for (int x = 0; x < width; ++x) {
            const int v = shades[static_cast<std::size_t>(x)];
            canvas.setPen(QColor(v, v, v));
            canvas.drawLine(x, 0, x, height);
        }
    }
    canvas.setPen(QPen(VclColour(FrameColour), 3));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(QRect(0, 0, width, height).adjusted(1, 1, -2, -2));
}

void TfrmDeviceDebug::Button1Click()
{
    // Nothing to write before the first answer: the button is off until then.
    if (!FMemView)
        return;
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    QString chosen;
    if (!dialog || !dialog->Execute({}, chosen))
        return;
    QFile file(chosen);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        TellSetupBox(this, CoreText(CannotCreateText).arg(chosen, file.errorString()), TSetupBox::Error);
        return;
    }
    file.write(FMemView->Text());
}

void TfrmDeviceDebug::Button2Click()
{
    if (AskYesNo(0, CoreText(HaltQuestionText)) != mrYes)
        return;
    const TBaseDeviceData* data = FDevice ? FDevice->GetData() : nullptr;
    if (!FClient || !data)
        return;
    if (FClient->GetSessionLevel() < DeviceWriteLevel) {
        TellSetupBox(this, CoreText(DeviceWriteLevelTextID), TSetupBox::Warning);
        return;
    }
    if (auto* replica = dynamic_cast<TVuskClientCanTerminals*>(FClient->CanTerminals.get()))
        replica->SendBusWrite(0, data->TerminalID, 1, AnyIndex, HaltRegister, static_cast<std::uint8_t>(data->Address >> 8),
                              static_cast<std::uint8_t>(data->Address & 0xFF), static_cast<std::uint8_t>(data->DeviceType));
}
