/*
 * Builds the controls of the firmware page, places them, gathers the destinations of an upload and
 * ties the page to the sessions it depends on. Boards come in by a drag from the explorer tree or
 * from the offer list; both ways meet in AddDestination, where the destination list accepts or
 * refuses them. The binding message leads to Bind, which picks the terminal whose boards
 * FillBoards offers, and device list and language events run FillBoards again. The drop, add and
 * clear handlers do nothing while Uploading() is true. FWatched and FChosenClient share one
 * connection listener, so both must be moved through Listen.
 */
#include "devices/FrameDeviceFlash.h"
#include "devices/SetupOutcome.h"

#include "devices/LeastSize.h"
#include "devices/FrameDeviceTransparent.h"

#include "devices/DevicePageBinding.h"
#include "devices/FlashPageTexts.h"
#include "app/core/EventChannels.h"
#include "app/core/FileDialogSettings.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/VuskTreeView.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/VuskColumn.h"
#include "devices/FlashDestGrid.h"
#include "devices/FrameDeviceBoardView.h"
#include "devices/FrameDeviceDebug.h"
#include "platform/sys/OpenFileDialog.h"
#include "protocol/ScadaConnection.h"
#include "platform/ui/DesktopFileServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <set>
#include <typeinfo>

namespace {

using namespace flashtext;

// Zero means there is nothing to tell: AddDestination tests the result before it opens a box, so a
// value without a case here stays silent.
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

// The explorer's terminal or device node being dragged, with the session it belongs to.
TBaseNode* DraggedNode(QObject* source)
{
    // The null test must come first, as typeid of a dereferenced null pointer throws. The match is
    // exact, so a class derived from TVuskTreeView is turned away too.
    if (!source || typeid(*source) != typeid(TVuskTreeView))
        return nullptr;
    auto* tree = static_cast<TVuskTreeView*>(source);
    TBaseNode* node = TVuskTreeView::NodeOf(tree->currentItem());
    return node && (node->Kind == TNodeCanTerm::NodeKind || node->Kind == TNodeDevice::NodeKind) ? node : nullptr;
}

// The destination grid's columns: id, caption and width.
struct TColumnLayout {
    // Ties a column to its case in grdFlashDestGetBoundText and to its caption in ApplyLanguage,
    // so it must stay the same in all three.
    int id;
    std::int32_t caption;
    int width;
};
// The order here is the order on screen, which is why id 5 stands between 2 and 3. Column 4 has
// caption 0, which ApplyLanguage turns into an empty heading, and no case fills its cells.
constexpr TColumnLayout DestinationColumns[] = {{1, AddressColumnTextID, 60}, {2, DeviceColumnTextID, 200},
                                                {5, VersionColumnTextID, 56}, {3, StatusColumnTextID, 120},
                                                {4, 0, 120}};

// The board offer starts at three fifths of the page, never left of this while the page has room
// for the offer's add button beside.
constexpr int LeastOfferLeft = 440;
constexpr int OfferRightMargin = 8;
constexpr int AddBoardsWidth = 120;
// The firmware box at its design width; narrower, its buttons keep to its right edge and the file
// name and the progress bar give way, down to this least width.
constexpr int FirmwareBoxWidth = 420;
constexpr int FirmwareBoxLeast = 326;
constexpr int FirmwareButtonsLeft = 246;
constexpr int FirmwareButtonWidth = 166;
constexpr int FirmwareBoxMargin = 8;

// A board of the offer reads as a destination row does: address, name and version.
constexpr int BoardRowWidth()
{
    int width = 0;
    for (const TColumnLayout& column : DestinationColumns)
        if (column.id == 1 || column.id == 2 || column.id == 5)
            width += column.width;
    // 60 + 200 + 56 gives 316, the least row width that minimumSizeHint reckons with.
    return width;
}

// The terminal and every board below it, parents before their children.
void CollectBoards(TExBaseDevice* entry, std::vector<TExBaseDevice*>& boards)
{
    // An entry without data is left out together with everything below it. Each collected board
    // therefore has data, and FillBoards relies on that when it dereferences GetData() untested.
    // The entry itself must not be null.
    if (!entry->GetData())
        return;
    boards.push_back(entry);
    for (int i = 0; i < entry->SubDevices->Count(); ++i)
        CollectBoards(entry->GetSubDevice(i), boards);
}

} // namespace

// The owner becomes the parent only if it is a widget; otherwise the cast gives null and the page
// has no parent. Controls are created first, then signals and events are connected, and
// ApplyLanguage runs last because it writes to nearly all of them and lays the page out.
TfrmDeviceFlash::TfrmDeviceFlash(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); }),
      FDevicesList(std::make_unique<TFlashDevicesInfoList>())
{
    setObjectName(QStringLiteral("frmDeviceFlash"));
    resize(760, 420);
    panFlash = new QWidget(this);
    panFlash->setObjectName(QStringLiteral("panFlash"));
    GroupBox1 = new QGroupBox(panFlash);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 4, 420, 104);
    Label11 = new QLabel(GroupBox1);
    Label11->setGeometry(8, 22, 88, 21);
    Edit4 = new QLineEdit(GroupBox1);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setGeometry(98, 22, 142, 21);
    Button10 = new QPushButton(GroupBox1);
    Button10->setObjectName(QStringLiteral("Button10"));
    // The height on the page given to this and the other two buttons of the box lasts:
    // LayOutFirmwareBox later moves them sideways only.
    Button10->setGeometry(246, 20, 166, 25);
    Button11 = new QPushButton(GroupBox1);
    Button11->setObjectName(QStringLiteral("Button11"));
    Button11->setGeometry(246, 50, 166, 25);
    ProgressBar1 = new QProgressBar(GroupBox1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(8, 54, 232, 17);
    labProgress = new QLabel(QStringLiteral("0%"), GroupBox1);
    labProgress->setObjectName(QStringLiteral("labProgress"));
    labProgress->setAlignment(Qt::AlignCenter);
    labProgress->setGeometry(8, 74, 232, 16);
    cmdAbort = new QPushButton(GroupBox1);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    cmdAbort->setGeometry(246, 74, 166, 25);
    cmdAbort->hide();
    labOutcome = new QLabel(panFlash);
    labOutcome->setObjectName(QStringLiteral("labOutcome"));
    labOutcome->setWordWrap(true);
    labOutcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Button1 = new QPushButton(panFlash);
    Button1->setObjectName(QStringLiteral("Button1"));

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
    // A narrow column ahead of those from the table; it is given no id here.
    grid->Columns().Add()->SetWidth(13);
    for (const TColumnLayout& layout : DestinationColumns) {
        TVuskColumn* column = grid->Columns().Add();
        column->ColumnID = layout.id;
        column->SetWidth(layout.width);
    }
    grid->EndColumnsUpdate();
    grid->Loaded();
    grid->OnGetBoundText = {this, &TfrmDeviceFlash::grdFlashDestGetBoundText};
    grid->OnDragOver = [this](QObject* source, bool& accept) { grdFlashDestDragOver(source, accept); };
    grid->OnDragDrop = [this](QObject* source) { grdFlashDestDragDrop(source); };
    // The grid gets a plain pointer while the page keeps ownership, so the destructor has to take
    // it back before the list goes.
    grid->SetDataList(FDevicesList.get());

    labBoards = new QLabel(panFlash);
    labBoards->setObjectName(QStringLiteral("labBoards"));
    labBoards->setWordWrap(true);
    labBoards->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lstBoards = new QListWidget(panFlash);
    lstBoards->setObjectName(QStringLiteral("lstBoards"));
    lstBoards->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdAddBoards = new QPushButton(panFlash);
    cmdAddBoards->setObjectName(QStringLiteral("cmdAddBoards"));
    Log = new QPlainTextEdit(panFlash);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);

    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cmdAddBoards, &QPushButton::clicked, this, [this] { cmdAddBoardsClick(); });
    connect(lstBoards, &QListWidget::itemDoubleClicked, this, [this] { cmdAddBoardsClick(); });
    // A new file is a new attempt: the last one's outcome and bar, and which boards it finished,
    // no longer apply.
    connect(Edit4, &QLineEdit::textChanged, this, [this] {
        // While an upload runs, its bar and outcome belong to the image already read, so editing
        // the name must not wipe them.
        if (Uploading())
            return;
        FResume = false;
        ClearAttempt();
    });
    // One start gives at most one timeout, so a silence leads to a single Finish.
    FSilence.setSingleShot(true);
    connect(&FSilence, &QTimer::timeout, this, [this] { Finish(TEnd::TimedOut); });
    // Both subscriptions carry this page as their object, which is the key the destructor uses to
    // drop them together.
    SubscribeEvent(TVuskClient::SessionChannel, &TfrmDeviceFlash::OnClientEvent, this);
    SubscribeEvent(TVuskClient::ApplicationChannel, &TfrmDeviceFlash::OnApplicationEvent, this);
    // Only a default: Button10Click checks that the folder exists before it offers it.
    FirmwareFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("firmware"));
    ApplyLanguage();
}

// A static callback: the object is the page pointer handed to SubscribeEvent in the constructor.
void TfrmDeviceFlash::OnApplicationEvent(void* object, std::uint32_t, std::uint8_t channel, std::uint8_t code,
                                         std::intptr_t)
{
    if (channel == TVuskClient::ApplicationChannel && code == TVuskClient::LanguageChangedCode)
        static_cast<TfrmDeviceFlash*>(object)->ApplyLanguage();
}

void TfrmDeviceFlash::ApplyLanguage()
{
    GroupBox1->setTitle(CoreText(GroupTextID));
    Label11->setText(CoreText(FileLabelTextID));
    Button10->setText(CoreText(OpenFileTextID));
    Button11->setText(CoreText(FlashTextID));
    cmdAbort->setText(CoreText(AbortTextID));
    Button1->setText(CoreText(ClearListTextID));
    cmdAddBoards->setText(CoreText(AddBoardsTextID));
    // Captions are matched by id and not by position, so the extra first column does not shift
    // them.
    for (int i = 0; i < grdFlashDest->Columns().Count(); ++i) {
        TVuskColumn* column = grdFlashDest->Columns().GetItem(i);
        for (const TColumnLayout& layout : DestinationColumns)
            if (layout.id == column->ColumnID)
                column->SetCaption(layout.caption ? CoreText(layout.caption) : QString());
    }
    // Cell texts are not stored in the grid but asked for through grdFlashDestGetBoundText, so a
    // repaint is enough to bring them into the new language.
    grdFlashDest->viewport()->update();
    FillBoards();
    ShowLog();
    ShowOutcomeText();
}

// Events are dropped first, so that none reaches the page while it is being taken apart; then the
// upload's handlers, the connection listeners and the grid's list follow.
TfrmDeviceFlash::~TfrmDeviceFlash()
{
    UnsubscribeEvents(this);
    if (FUploadConnection) {
        FUploadConnection->UnregisterMessageHandlers(this);
        FUploadConnection->UnregisterInstance(this);
    }
    // The order matters when both pointers hold the same connection. The first Listen leaves the
    // listener in place because FWatched still needs it. FChosenClient must be null before
    // Watch(nullptr), which would otherwise see the connection as still in use and leave a
    // listener pointing at a destroyed page.
    TScadaConnection* chosen = FChosenClient;
    Listen(chosen, nullptr, FWatched);
    FChosenClient = nullptr;
    Watch(nullptr);
    // Members are destroyed before the QWidget base deletes the child widgets, so the grid
    // outlives FDevicesList and must let go of it here.
    grdFlashDest->SetDataList(nullptr);
}

// One listener per connection, whether it carries the destinations, the chosen terminal or both:
// `slot` moves to `connection`, `other` keeps its own.
void TfrmDeviceFlash::Listen(TScadaConnection*& slot, TScadaConnection* connection, const TScadaConnection* other)
{
    if (connection == slot)
        return;
    // With both pointers on connection A, moving one away leaves the listener for the other, and
    // the second to leave removes it. In the same way, moving to a connection the other already
    // holds adds no second listener, which would deliver each event twice.
    if (slot && slot != other)
        slot->RemoveConnectionListener(&TfrmDeviceFlash::OnConnectionEvent, this);
    slot = connection;
    if (slot && slot != other)
        slot->AddConnectionListener(&TfrmDeviceFlash::OnConnectionEvent, this);
}

void TfrmDeviceFlash::Watch(TScadaConnection* connection)
{
    Listen(FWatched, connection, FChosenClient);
}

void TfrmDeviceFlash::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

// The outcome takes the lines it needs, one per kind of board left, and moves the list down.
void TfrmDeviceFlash::LayOut()
{
    panFlash->setGeometry(rect());
    // The offer gives way to the destinations only as far as its boards still show whole.
    const int offerLeast = minimumSizeHint().width() - LeastOfferLeft;
    // At the page's initial width of 760, three fifths is 456, but the offer needs at least 316 +
    // 8 = 324, which leaves 436 or less. The floor of 440 wins, so logLeft is 440.
    int logLeft = std::max(LeastOfferLeft, std::min(width() * 3 / 5, width() - offerLeast));
    // On a page too narrow for both, the destinations give way to the offer's add button.
    logLeft = std::max(FirmwareBoxLeast + 24, std::min(logLeft, width() - OfferRightMargin - AddBoardsWidth));
    // The 16 is a margin of 8 at the page's edge and a gap of 8 before the offer. With logLeft at
    // 440 this gives 424, so the firmware box gets its full 420.
    const int left = std::max(0, logLeft - 16);
    const int right = std::max(0, width() - logLeft - OfferRightMargin);
    LayOutFirmwareBox(std::min(FirmwareBoxWidth, left));
    // The floor of 84 keeps the controls below from jumping up when the text is short or empty. At
    // 84 the clear button stands at 200 and the grid at 230; on a page 420 high the grid is 182
    // high and ends 8 above the bottom.
    const int outcome = std::max(84, labOutcome->heightForWidth(left));
    labOutcome->setGeometry(8, 112, left, outcome);
    Button1->setGeometry(8, 116 + outcome, 120, 25);
    grdFlashDest->setGeometry(8, 146 + outcome, left, std::max(0, height() - 154 - outcome));
    // A narrow offer gives its caption the lines it needs and moves down below it.
    const int caption = std::max(36, labBoards->heightForWidth(right));
    // The offer's controls are placed for a caption 36 high, and a taller one pushes them down by
    // the excess. A caption of 52 gives 16, so the list starts at 58 instead of 42, and the log
    // loses the same 16 in height.
    const int below = caption - 36;
    labBoards->setGeometry(logLeft, 4, right, caption);
    lstBoards->setGeometry(logLeft, 42 + below, right, 120);
    cmdAddBoards->setGeometry(logLeft, 166 + below, AddBoardsWidth, 25);
    Log->setGeometry(logLeft, 198 + below, right, std::max(0, height() - 206 - below));
}

void TfrmDeviceFlash::LayOutFirmwareBox(int boxWidth)
{
    GroupBox1->setGeometry(8, 4, boxWidth, 104);
    // At 420 wide both terms are 246, the design position. At 360 the buttons move to 186, which
    // leaves 82 for the file name and 172 for the bar.
    const int buttonsLeft = std::min(FirmwareButtonsLeft, boxWidth - FirmwareBoxMargin - FirmwareButtonWidth);
    const int before = std::max(0, buttonsLeft - 6);
    // The hidden cmdAbort moves along, so that it lines up with the others.
    for (QPushButton* button : {Button10, Button11, cmdAbort})
        button->move(buttonsLeft, button->y());
    Edit4->setGeometry(98, 22, std::max(0, before - 98), 21);
    ProgressBar1->setGeometry(8, 54, std::max(0, before - 8), 17);
    labProgress->setGeometry(8, 74, std::max(0, before - 8), 16);
}

QSize TfrmDeviceFlash::minimumSizeHint() const
{
    // The offer shows its widest board whole, and a board row at the least.
    const int rows = std::max(lstBoards->sizeHintForColumn(0), BoardRowWidth());
    // Both frame edges and the vertical scroll bar are counted whether or not the bar shows, so a
    // list that grows long enough to scroll does not cut its rows.
    const int offer = rows + 2 * lstBoards->frameWidth() + lstBoards->verticalScrollBar()->sizeHint().width();
    // Only the width is bounded. LayOut subtracts LeastOfferLeft from it again to get the offer's
    // share, so the two must keep using the same sum.
    return {LeastOfferLeft + offer + OfferRightMargin, 0};
}

// An upload runs on while the window is in use; closing the window asks, as the boards then go
// on without anyone following them here.
bool TfrmDeviceFlash::eventFilter(QObject* watched, QEvent* event)
{
    // The tests run from left to right, so the question appears only for a close during an upload.
    // Any answer but yes keeps the window open.
    if (event->type() == QEvent::Close && Uploading() &&
        AskYesNo(ConfirmCaptionTextID, CoreText(CloseWhileUploadingTextID)) != mrYes) {
        // Ignoring the event refuses the close, and returning true keeps the watched object from
        // handling it after all.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

sys::LResult TfrmDeviceFlash::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    // The client travels in wParam and the device in lParam. Either may be null, which Bind takes
    // as no terminal chosen.
    if (message == WM_DEVICE_BINDING)
        Bind(reinterpret_cast<TVuskClient*>(wParam), reinterpret_cast<TExBaseDevice*>(lParam));
    return 0;
}

// ---- destinations ----

void TfrmDeviceFlash::AddDestination(TExBaseDevice* device, TVuskClient* client)
{
    const TFlashDevicesInfoList::TRefusal refusal = FDevicesList->AddDevice(device, client);
    // Read after the add, so the listener follows whichever session the list holds now, also when
    // the board was refused.
    Watch(FDevicesList->FClient);
    // A refused board changes nothing in the list, so the last attempt's outcome stays on show.
    if (refusal == TFlashDevicesInfoList::TRefusal::None)
        ClearAttempt();
    if (const std::int32_t text = RefusalTextID(refusal)) {
        TellSetupBox(this, CoreText(text), TSetupBox::Warning);
    }
}

void TfrmDeviceFlash::grdFlashDestDragOver(QObject* source, bool& accept)
{
    // The same two conditions are tested again on the drop, as this answer only steers the drag.
    accept = !Uploading() && DraggedNode(source) != nullptr;
}

void TfrmDeviceFlash::grdFlashDestDragDrop(QObject* source)
{
    TBaseNode* node = DraggedNode(source);
    if (!node || Uploading())
        return;
    if (node->Kind == TNodeCanTerm::NodeKind) {
        auto* terminal = static_cast<TNodeCanTerm*>(node);
        AddDestination(terminal->TerminalEntry, terminal->Session);
    } else {
        auto* device = static_cast<TNodeDevice*>(node);
        // The session is taken from the terminal node above the device; without such a node the
        // client passed on is null.
        TNodeCanTerm* parent = device->TerminalNode();
        AddDestination(device->DeviceEntry, parent ? parent->Session : nullptr);
    }
}

void TfrmDeviceFlash::grdFlashDestGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    const auto* item = static_cast<const TFlashDeviceItem*>(ptr);
    const TBaseDeviceData* data = item && item->Device ? item->Device->GetData() : nullptr;
    // Cleared before the early return, so a row without a device, or a column without a case,
    // shows an empty cell and not the text passed in.
    text.clear();
    if (!column || !data)
        return;
    switch (column->ColumnID) {
    case 1: text = BusAddressText(data->Address); break;
    case 2: text = item->Text; break;
    case 3:
        // Status 1 shows the text FirstStatusTextID, status 2 the one after it, so the text ids
        // must run on without a gap in the order of the status values up to StatusTimeout. Status
        // 0 leaves the cell empty.
        if (item->Status >= 1 && item->Status <= TFlashDeviceItem::StatusTimeout)
            text = CoreText(FirstStatusTextID + item->Status - 1);
        break;
    case 5: text = BoardVersionText(*data); break;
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
    // The folder of the file named last, else the sample images beside the program, else the
    // user's documents.
    const QString named = Edit4->text().isEmpty() ? QString() : QFileInfo(Edit4->text()).absolutePath();
    request.InitialFolder = ui::FileDialogStartFolder(
        !named.isEmpty() || !QFileInfo(FirmwareFolder).isDir() ? named : FirmwareFolder);
    QString chosen;
    // Setting a different path fires textChanged, and that handler drops the last attempt.
    // Choosing the same file again changes no text, so the attempt and its resume mark stay.
    if (dialog->Execute(request, chosen))
        Edit4->setText(QDir::toNativeSeparators(chosen));
}

// Also called by Bind when another terminal is chosen. Without the resume mark, the next upload
// does not treat any destination as finished already.
void TfrmDeviceFlash::Button1Click()
{
    if (Uploading())
        return;
    FDevicesList->Clear();
    FResume = false;
    ClearAttempt();
}

// Unlike Button1Click it does not ask whether an upload runs, and it leaves the outcome and the
// bar as they are. The list's session and the listener go together, so that neither keeps pointing
// at the connection.
void TfrmDeviceFlash::ForgetSession()
{
    FDevicesList->Clear();
    FDevicesList->FClient = nullptr;
    FResume = false;
    Watch(nullptr);
}

// ---- the chosen terminal's boards ----

void TfrmDeviceFlash::Bind(TVuskClient* client, TExBaseDevice* device)
{
    const TBaseDeviceData* data = device ? device->GetData() : nullptr;
    // Listen needs a reference to a TScadaConnection pointer, and FChosenClient is a TVuskClient
    // pointer, so a copy is passed and the member is set afterwards.
    TScadaConnection* chosen = FChosenClient;
    Listen(chosen, client, FWatched);
    FChosenClient = client;
    // -1 stands for no terminal, whether the client, the device or its data is missing. The tests
    // for >= 0 here and in FillBoards rest on it.
    FChosenTerminal = client && data ? data->TerminalID : -1;
    // One upload reaches one terminal: boards of another than the one chosen are not kept in the
    // list, unless an upload still follows them.
    if (FChosenTerminal >= 0 && FDevicesList->Count() > 0 && !Uploading() &&
        (client != FDevicesList->FClient || FChosenTerminal != FDevicesList->FTerminalID))
        Button1Click();
    // The file chosen and the log written for one terminal say nothing of the next one chosen;
    // a link lost and found again keeps the terminal, and so them.
    if (FChosenTerminal >= 0 && !Uploading() && (client != FFileClient || FChosenTerminal != FFileTerminal)) {
        // Going from no terminal to 5 keeps a file named beforehand. A lost link sets
        // FChosenTerminal to -1, which skips this block and leaves FFileTerminal at 5, so the
        // return of 5 in the same session keeps everything, while 7 clears it.
        if (FFileTerminal >= 0)
            ForgetFileAndLog();
        FFileClient = client;
        FFileTerminal = FChosenTerminal;
    }
    FillBoards();
}

void TfrmDeviceFlash::ForgetFileAndLog()
{
    Edit4->clear();
    // The stored lines must go as well as the text shown, since ShowLog runs again on a language
    // switch.
    FLogLines.clear();
    Log->clear();
    // Clearing Edit4 does this through textChanged, but only if it held text, so it is repeated
    // here for the empty case.
    FResume = false;
    ClearAttempt();
}

void TfrmDeviceFlash::FillBoards()
{
    // The rows are thrown away and rebuilt, so the selection is saved by bus address first and set
    // again on the new items. A board that has gone simply drops out of it.
    std::set<std::uint16_t> selected;
    for (const QListWidgetItem* item : lstBoards->selectedItems())
        selected.insert(static_cast<std::uint16_t>(item->data(Qt::UserRole).toUInt()));
    lstBoards->clear();
    // The terminal is looked up by its id on each call and no entry is kept, so one no longer in
    // the list gives null and an empty offer instead of a stale pointer.
    TExBaseDevice* terminal = FChosenClient && FChosenClient->Terminals && FChosenTerminal >= 0
                                  ? FChosenClient->Terminals->FindByID(static_cast<std::uint16_t>(FChosenTerminal))
                                  : nullptr;
    std::vector<TExBaseDevice*> boards;
    if (terminal)
        CollectBoards(terminal, boards);
    labBoards->setText(boards.empty() ? CoreText(NoTerminalTextID) : CoreText(BoardsOfTerminalTextID).arg(FChosenTerminal));
    for (TExBaseDevice* board : boards) {
        const TBaseDeviceData& data = *board->GetData();
        // The name last: cut by a narrow list, it leaves the address and version whole.
        auto* item = new QListWidgetItem(QStringLiteral("%1\t%2\t%3").arg(BusAddressText(data.Address), BoardVersionText(data),
                                                                          DestinationText(*board)),
                                         lstBoards);
        // The address is the only link from a row back to its board; cmdAddBoardsClick finds the
        // device by it.
        item->setData(Qt::UserRole, data.Address);
        item->setSelected(selected.count(data.Address) != 0);
    }
    lstBoards->setEnabled(!boards.empty() && !Uploading());
    cmdAddBoards->setEnabled(!boards.empty() && !Uploading());
    // New rows may be wider or narrower than the old ones, which changes minimumSizeHint and,
    // through it, where LayOut puts the offer.
    TellLeastSizeChanged(*this);
    LayOut();
}

void TfrmDeviceFlash::cmdAddBoardsClick()
{
    TExBaseDevice* terminal = FChosenClient && FChosenClient->Terminals && FChosenTerminal >= 0
                                  ? FChosenClient->Terminals->FindByID(static_cast<std::uint16_t>(FChosenTerminal))
                                  : nullptr;
    // A double click on a row comes here as well as the button, so the state is checked here and
    // not left to the button being disabled.
    if (!terminal || Uploading())
        return;
    for (int row = 0; row < lstBoards->count(); ++row) {
        const QListWidgetItem* item = lstBoards->item(row);
        if (!item->isSelected())
            continue;
        const auto address = static_cast<std::uint16_t>(item->data(Qt::UserRole).toUInt());
        // The terminal's own row carries TerminalAddress and stands for the terminal entry itself;
        // other addresses are searched from it. Each board is added on its own, so one refusal
        // does not stop the rest.
        AddDestination(address == TerminalAddress ? terminal : terminal->FindByAddress(address), FChosenClient);
    }
}

void TfrmDeviceFlash::OnClientEvent(void* object, std::uint32_t, std::uint8_t channel, std::uint8_t code, std::intptr_t)
{
    constexpr std::uint8_t DeviceListChanged = 7;
    if (channel != TVuskClient::SessionChannel || code != DeviceListChanged)
        return;
    // A board that restarted after an upload reports its new version here.
    auto* page = static_cast<TfrmDeviceFlash*>(object);
    // The grid reads the versions while painting, the offer holds them in its row texts and the
    // outcome is worded from them, so all three are refreshed.
    page->grdFlashDest->viewport()->update();
    page->FillBoards();
    page->ShowOutcomeText();
}

// Each entry pairs a view id with a function that builds the page, so nothing is created here; a
// page comes into being when its function is called with an owner.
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
