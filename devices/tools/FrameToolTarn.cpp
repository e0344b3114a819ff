// The controller tool frame: its form, its binding to a device and an interface, and the editing
// and saving of the interface settings.
#include "devices/tools/FrameToolTarn.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "controls/VuskComboBox.h"
#include "devices/DevicePageBinding.h"
#include "devices/SetupOutcome.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/InterfaceTexts.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolInterfacesList.h"
#include "platform/ui/MaskEdit.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// The right-hand column for panTasks is derived from this width: 1008 - 103 puts it at x = 905.
constexpr int FrameWidth = 1008;
constexpr int FrameHeight = 473;
constexpr int TasksWidth = 103;
constexpr int HeaderTimerMs = 250;
constexpr std::int32_t SaveQuestionText = 5014;
constexpr std::int32_t SaveFailedText = 99890;
// The bound is inclusive: with firmware 420 the zone number is still read and written, with 421
// neither happens.
constexpr std::uint16_t LastZoneFirmware = 420;
constexpr int MaxZone = 65535;

QPushButton* TaskButton(QWidget* parent, const char* caption, int top)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setGeometry(14, top, 75, 25);
    return button;
}

} // namespace

TfrmToolTarn::TfrmToolTarn(QWidget* owner)
    : QWidget(owner), messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    // The form has to be built before the first Trace, because Trace inserts into ListBox1, which
    // BuildForm creates.
    BuildForm();
    Trace(QStringLiteral("Start"));
    cboInterfaceType->Items().Clear();
    // The item index is the type code.
    for (int code = 0; code < InterfaceTypeCount(); ++code)
        cboInterfaceType->Items().Add(InterfaceTypeName(code));
}

TfrmToolTarn::~TfrmToolTarn()
{
    // The timer stops first. Unbinding then cancels a pending zone read while Session is still
    // known, as its callback points at this frame and must not outlive it. SelectDevice also looks
    // at Interface, so the item is let go last.
    Timer1->stop();
    SelectDevice(nullptr, nullptr);
    ToolApp = nullptr;
    SetInterface(nullptr);
    // The header may live in the host's area: it is the frame's all the same.
    if (panInterface->parentWidget() != this)
        delete panInterface;
}

void TfrmToolTarn::BuildForm()
{
    setObjectName(QStringLiteral("frmToolTarn"));
    resize(FrameWidth, FrameHeight);
    // A child widget paints no background of its own by default, so the white Window colour needs
    // this to show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The service area has no place of its own: the service dialog borrows it.
    panService = new THostedPanel(this);
    panService->setObjectName(QStringLiteral("panService"));
    panService->setGeometry(0, 0, FrameWidth, FrameHeight);
    panService->hide();
    StringGrid1 = new QTableWidget(15, 3, panService);
    StringGrid1->setGeometry(8, 64, 265, 321);
    StringGrid1->verticalHeader()->setDefaultSectionSize(17);
    CaptionMailboxGrid();
    Button1 = new QPushButton(QStringLiteral("Verstuur"), panService);
    Button1->setGeometry(8, 392, 105, 25);
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Label1 = new QLabel(this);
    Label1->move(810, 48);
    Label1->hide();
    Label2 = new QLabel(this);
    Label2->move(810, 64);
    Label2->hide();
    // Hidden in the frame; the service dialog shows it.
    ListBox1 = new QListWidget(panService);
    ListBox1->setGeometry(577, 0, 207, 81);

    panTasks = new QWidget(panService);
    panTasks->setGeometry(FrameWidth - TasksWidth, 0, TasksWidth, FrameHeight);
    Button2 = TaskButton(panTasks, "Enum", 199);
    Button4 = TaskButton(panTasks, "GetLog", 263);
    Button5 = TaskButton(panTasks, "Enum MP", 295);
    Button6 = TaskButton(panTasks, "Enum Fans", 327);
    QObject::connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    QObject::connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    QObject::connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });

    panInterface = new QWidget(this);
    panInterface->setObjectName(QStringLiteral("panInterface"));
    panInterface->setGeometry(0, 0, FrameWidth, HeaderHeight);
    panInterface->setFixedHeight(HeaderHeight);
    panInterface->setAutoFillBackground(true);
    panInterface->setPalette(white);
    // The frame sees the events of both the panel and boxHeader before they do, wherever the panel
    // is parented.
    panInterface->installEventFilter(this);
    boxHeader = new QWidget(panInterface);
    boxHeader->setObjectName(QStringLiteral("boxHeader"));
    boxHeader->setGeometry(0, 0, FrameWidth, HeaderHeight);
    // Without tracking, mouse moves would arrive only while a button is held down.
    boxHeader->setMouseTracking(true);
    boxHeader->installEventFilter(this);

    // Both editors are created after boxHeader in the same parent, so they stack above it and
    // cover the header while they are visible.
    cboInterfaceType = new TVuskComboBox(panInterface);
    cboInterfaceType->setGeometry(96, 16, 145, 22);
    cboInterfaceType->SetStyle(ui::csDropDownList);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    cboInterfaceType->setFont(arial);
    cboInterfaceType->hide();
    cboInterfaceType->OnCloseUp = ui::TControlNotifyEvent(this, &TfrmToolTarn::cboInterfaceTypeCloseUp);
    // activated fires only when the user picks an entry. The SetItemIndex calls in RefreshDevice
    // and SelectInterface therefore do not mark the settings as modified.
    QObject::connect(cboInterfaceType, qOverload<int>(&QComboBox::activated), this, [this](int) { cboInterfaceTypeChange(); });

    edZoneNr = new ui::TCustomMaskEdit(panInterface);
    edZoneNr->setGeometry(248, 16, 121, 21);
    QPalette inactive = edZoneNr->palette();
    inactive.setColor(QPalette::Base, QColor(0xBF, 0xCD, 0xDB));
    edZoneNr->setPalette(inactive);
    edZoneNr->hide();
    // textEdited reports typing only, not setText. A zone number filled in from a reply does not
    // count as an edit, and the clamping in edZoneNrChange does not call itself again.
    QObject::connect(edZoneNr, &QLineEdit::textEdited, this, [this] { edZoneNrChange(); });
    QObject::connect(edZoneNr, &QLineEdit::editingFinished, this, [this] { edZoneNrExit(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(HeaderTimerMs);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    LayoutHeader();
}

void TfrmToolTarn::Trace(const QString& line)
{
    // Row 0 keeps the newest line on top.
    ListBox1->insertItem(0, line);
}

sys::LResult TfrmToolTarn::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message != WM_DEVICE_BINDING)
        return 0;
    // The set-up window binds its pages to a device entry; the frame keeps the entry's data.
    auto* entry = reinterpret_cast<TExBaseDevice*>(lParam);
    // wParam carries the session and lParam the device entry; a null entry unbinds the device but
    // still passes the session on.
    SelectDevice(reinterpret_cast<TVuskClient*>(wParam), entry ? entry->GetData() : nullptr);
    return 0;
}

// ---- binding ----

void TfrmToolTarn::CancelZoneRead()
{
    // The callback names the same object and method as the one RefreshDevice queues, which is how
    // the request is identified. Without a session, or without a bus for it, there is nothing to
    // cancel.
    if (TVuskClientCanTerminals* bus = Session ? TVuskClientCanTerminals::Of(Session) : nullptr)
        bus->CancelRequests(TBusRequestCallback(this, &TfrmToolTarn::ZoneNumberReply));
}

void TfrmToolTarn::SelectDevice(TVuskClient* session, TBaseDeviceData* device)
{
    Trace(QStringLiteral("SelectDevice"));
    if (session != Session) {
        // This must run before Session is replaced, since the pending read is looked up on the bus
        // of the old session.
        CancelZoneRead();
        Session = session;
        Device = device;
    } else {
        // Binding the same device again changes nothing, so edits that are not yet saved survive;
        // RefreshDevice would clear them.
        if (device == Device)
            return;
        Device = device;
    }
    if (Session && Device) {
        RefreshDevice();
    } else if (Interface && Interface->InterfaceType != 0) {
        // With no session or no device left, the type is reset on the selected item itself;
        // nothing is written to a device.
        Interface->InterfaceType = 0;
        CreateToolWindow();
    }
}

void TfrmToolTarn::RefreshDevice()
{
    Trace(QStringLiteral("RefreshDevice"));
    cboInterfaceType->SetItemIndex(0);
    edZoneNr->setText(QString());
    Modified = false;
    ZoneModified = false;
    // The reply arrives later in ZoneNumberReply; until then the zone field stays empty. The
    // property is split into its top byte, its next byte and its low word: 0x12345678 would go out
    // as 0x12, 0x34 and 0x5678.
    if (Device && Device->FirmwareGeneration() <= LastZoneFirmware && ToolApp)
        ToolApp->QueueRawRead(static_cast<std::uint8_t>(ZoneProperty >> 24), static_cast<std::uint8_t>(ZoneProperty >> 16),
                              TBusRequestCallback(this, &TfrmToolTarn::ZoneNumberReply),
                              static_cast<std::uint16_t>(ZoneProperty), 0);
}

void TfrmToolTarn::ZoneNumberReply(TBusRequestItem* reply, bool done, std::uint32_t value)
{
    // A missing, unfinished or foreign reply leaves the field as it is.
    if (!reply || !done || reply->Register != ZoneProperty)
        return;
    // The zone is the low word: a value of 0x00010005 shows 5. ZoneNumber is not set here, because
    // saving uses it only after an edit has set ZoneModified.
    edZoneNr->setText(QString::number(value & 0xFFFF));
}

void TfrmToolTarn::SetInterface(TDeviceInterfaceItem* item)
{
    AssignListItem(Interface, item);
}

void TfrmToolTarn::SelectInterface(TDeviceInterfaceItem* item)
{
    SetInterface(item);
    if (!item) {
        Trace(QStringLiteral("SelectBus"));
        return;
    }
    EditType = item->InterfaceType;
    // A type code beyond the known texts shows no selection, but EditType keeps it, so saving
    // without a new choice writes the same code back.
    cboInterfaceType->SetItemIndex(EditType < cboInterfaceType->Items().Count() ? EditType : -1);
    Trace(QStringLiteral("SelectInterface %1").arg(item->BusNo()));
    Label1->setText(QString::number(item->BusNo()));
    CreateToolWindow();
}

void TfrmToolTarn::CreateToolWindow()
{
    Trace(QStringLiteral("CreateToolWindow"));
    if (!Interface)
        return;
    switch (Interface->InterfaceType) {
    case 2:
    case 3:
    case 8: Trace(QStringLiteral("CreateToolWindow:(Fan)")); break;
    case 9: Trace(QStringLiteral("CreateToolWindow:(MPBus)")); break;
    default: break;
    }
}

// ---- saving ----

bool TfrmToolTarn::WriteSetting(std::uint32_t property, std::uint16_t index, std::uint16_t value)
{
    // The caller must have checked ToolApp. Any result other than Done counts as a failed write.
    return ToolApp->WriteParam(property, index, value, TBaseToolApp::FlagSlotZero) == TBaseToolApp::Done;
}

void TfrmToolTarn::SaveInterfaceSettings()
{
    if (!ToolApp || !Interface)
        return;
    if (AskYesNo(0, CoreText(SaveQuestionText)) != mrYes)
        return;
    if (!ToolApp->MayWrite()) {
        ToolApp->TellWriteRefused();
        return;
    }
    const std::uint16_t firmware = ToolApp->FirmwareVersion();
    bool saved = true;
    // The firmware decides which table holds the type. The newer one takes the plain list index;
    // the legacy one takes it plain or multiplied by LegacyIndexStep.
    if (firmware >= TTool_InterfacesList::TableFirmware) {
        saved = WriteSetting(TableTypeProperty, Interface->ListIndex, EditType);
    } else {
        // The legacy table is read with the interface number in the index's top bits before 4.20.
        const auto index = static_cast<std::uint16_t>(firmware < TTool_InterfacesList::IndexBitsFirmware
                                                          ? Interface->ListIndex * TTool_InterfacesList::LegacyIndexStep
                                                          : Interface->ListIndex);
        saved = WriteSetting(LegacyTypeProperty, index, EditType);
    }
    // The item takes the new type only once the device has accepted it, so a refused write leaves
    // the list showing the old one.
    if (saved) {
        Interface->InterfaceType = EditType;
        Interface->Changed();
    }
    // The zone follows only after a successful type write. If the zone is refused, ZoneModified
    // stays set and the item already has its new type; the next save writes the type again and
    // then retries the zone.
    if (saved && ZoneModified && firmware <= LastZoneFirmware) {
        saved = WriteSetting(ZoneProperty, 0, static_cast<std::uint16_t>(ZoneNumber));
        ZoneModified = !saved;
    }
    // Modified stays true on this path, so the edit remains pending.
    if (!saved) {
        TellSetupBox(this, CoreText(SaveFailedText), TSetupBox::Error);
        boxHeader->update();
        return;
    }
    Modified = false;
    boxHeader->update();
}

// ---- editors ----

void TfrmToolTarn::cboInterfaceTypeChange()
{
    const int index = cboInterfaceType->GetItemIndex();
    // No selection (-1) becomes type 0, as the code is unsigned.
    EditType = static_cast<std::uint16_t>(index < 0 ? 0 : index);
    Modified = true;
    boxHeader->update();
}

void TfrmToolTarn::cboInterfaceTypeCloseUp(QWidget*)
{
    cboInterfaceType->hide();
}

void TfrmToolTarn::edZoneNrChange()
{
    bool ok = false;
    // Parsing as 64 bits lets numbers too large for an int be clamped as well: 9999999999 becomes
    // 65535, and -3 becomes 0.
    const qlonglong typed = edZoneNr->text().toLongLong(&ok);
    if (ok && typed > MaxZone)
        edZoneNr->setText(QString::number(MaxZone));
    else if (ok && typed < 0)
        edZoneNr->setText(QStringLiteral("0"));
    // The text is read again because it may just have been clamped. Empty or non-numeric text
    // gives zone 0 and stays in the field as typed.
    const int zone = edZoneNr->text().toInt(&ok);
    ZoneNumber = ok ? zone : 0;
    Modified = true;
    ZoneModified = true;
    boxHeader->update();
}

void TfrmToolTarn::edZoneNrExit()
{
    // Hiding loses nothing: edZoneNrChange has stored the number at each keystroke.
    edZoneNr->hide();
}

void TfrmToolTarn::Timer1Timer()
{
    // Runs every 250 ms, four times a second. update() only queues a repaint, so calls that come
    // close together merge into one.
    boxHeader->update();
}
