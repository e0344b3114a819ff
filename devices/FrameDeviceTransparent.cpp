#include "devices/FrameDeviceTransparent.h"

#include "app/core/ComponentTranslation.h"
#include "app/core/EventChannels.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskSimpleMenu.h"
#include "devices/DeviceDataView.h"
#include "devices/DevicePageBinding.h"
#include "devices/FieldKeys.h"
#include "devices/OutcomeMark.h"
#include "devices/SetupOutcome.h"
#include "devices/TransReadList.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

constexpr std::int32_t WriteLevel = 30;
constexpr std::int32_t LevelTextID = 99920;

constexpr int ModeSingleList = 1;
constexpr int ModeSegments = 2;
constexpr int ModeFunctions = 3;

constexpr std::uint32_t PNLimit = 65535;
// At most ten reads a second for each entry of the read list.
constexpr int ReadAgainPauseMs = 100;
constexpr std::uint8_t ApplicationChannel = 1;
constexpr std::uint8_t LanguageChangedCode = 1;
// The number format a view menu item stands for; "Tag" is a caption's text id.
constexpr const char* NumberFormatProperty = "NumberFormat";

// The read list at its design width with its buttons beside it; on a narrower page the buttons
// keep to the page's right edge and the list gives way.
constexpr int ReadListLeft = 24;
constexpr int ReadListWidth = 377;
constexpr int ReadListButtonsLeft = 408;
constexpr int ReadListButtonWidth = 73;
constexpr int ReadListButtonGap = 7;
constexpr int PageRightMargin = 8;

// The page's captions and messages.
constexpr std::int32_t ReadText = 98523;
constexpr std::int32_t WriteText = 122040;
constexpr std::int32_t StartBootLoaderText = 122041;
constexpr std::int32_t AddText = 122042;
constexpr std::int32_t RemoveText = 122043;
constexpr std::int32_t ClearListText = 122044;
constexpr std::int32_t SingleListText = 122045;
constexpr std::int32_t SegmentsText = 122046;
constexpr std::int32_t FunctionsText = 122047;
constexpr std::int32_t TooSmallText = 122048;
constexpr std::int32_t TooLargeText = 122049;
constexpr std::int32_t RangeText = 122050;
constexpr std::int32_t PasswordNotANumberText = 122051;
constexpr std::int32_t NotAnIntegerText = 122052;
constexpr std::int32_t SegmentCaptionText = 122053;
constexpr std::int32_t FunctionCaptionText = 122054;
constexpr std::int32_t AsIndexText = 122055;
constexpr std::int32_t DecimalText = 122056;
constexpr std::int32_t BroadcastText = 139430;
constexpr std::int32_t ScriptText = 139431;

QString Number(double value)
{
    return QString::number(value, 'g', 15);
}

QString ConversionError(const QString& text)
{
    return CoreText(NotAnIntegerText).arg(text);
}

rtl::TObject* ModeObject(int mode)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(mode));
}

QString ModeCaption(int mode)
{
    switch (mode) {
    case ModeSingleList: return CoreText(SingleListText);
    case ModeSegments: return CoreText(SegmentsText);
    default: return CoreText(FunctionsText);
    }
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

// A button whose caption follows the language.
QPushButton* Button(QWidget* parent, const char* name, std::int32_t textID, QRect geometry)
{
    QPushButton* button = Button(parent, name, CoreText(textID), geometry);
    SetComponentTag(button, textID);
    return button;
}

} // namespace

TfrmDeviceTransparent::TfrmDeviceTransparent(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmDeviceTransparent"));
    resize(640, 502);
    panMenu = new QWidget(this);
    panMenu->setObjectName(QStringLiteral("panMenu"));
    panMenu->setGeometry(0, 0, 640, 24);
    mnuMode = new TVuskSimpleMenu(panMenu);
    mnuMode->setObjectName(QStringLiteral("mnuMode"));
    mnuMode->setGeometry(0, 0, 905, 24);
    mnuMode->setFont(QFont(QStringLiteral("Arial"), 8));
    mnuMode->SetHoldSelected(true);
    mnuMode->SetSelectedIndex(-1);
    mnuMode->OnClick = {this, &TfrmDeviceTransparent::mnuModeClick};
    panTransparent = new QWidget(this);
    panTransparent->setObjectName(QStringLiteral("panTransparent"));
    panTransparent->setGeometry(0, 24, 640, 478);
    BuildFields();
    BuildReadList();
    cboIndexInfo->SetItemIndex(0);
    cboValueType->SetItemIndex(0);
    pmnItemClick(pmnDecimal);
    SubscribeEvent(ApplicationChannel, &TfrmDeviceTransparent::OnApplicationEvent, this);
}

TfrmDeviceTransparent::~TfrmDeviceTransparent()
{
    UnsubscribeEvents(this);
    WithdrawReads();
    SetDevice(nullptr);
    FReadList.reset();
}

void TfrmDeviceTransparent::BuildFields()
{
    const auto field = [this](const char* labelName, const QString& caption, const char* editName, QLabel*& label,
                              QLineEdit*& edit) {
        label = new QLabel(caption, panTransparent);
        label->setObjectName(QLatin1String(labelName));
        label->setGeometry(16, 0, 64, 17);
        edit = new QLineEdit(QStringLiteral("0"), panTransparent);
        edit->setObjectName(QLatin1String(editName));
        edit->setGeometry(88, 0, 121, 21);
        edit->installEventFilter(this);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit](const QPoint& at) { pmnView->exec(edit->mapToGlobal(at)); });
    };
    field("labSegment", CoreText(SegmentCaptionText), "edSegment", labSegment, edSegment);
    field("labFunction", CoreText(FunctionCaptionText), "edFunction", labFunction, edFunction);
    SetComponentTag(labSegment, SegmentCaptionText);
    SetComponentTag(labFunction, FunctionCaptionText);
    field("labIndex", QStringLiteral("Index"), "edIndex", labIndex, edIndex);
    field("labPN", QStringLiteral("PN"), "edPN", labPN, edPN);
    field("labPW", QStringLiteral("PW"), "edPW", labPW, edPW);
    cboIndexInfo = new TVuskComboBox(panTransparent);
    cboIndexInfo->setObjectName(QStringLiteral("cboIndexInfo"));
    cboIndexInfo->SetStyle(ui::csDropDownList);
    cboIndexInfo->setGeometry(216, 80, 105, 22);
    cboIndexInfo->Items().Add(CoreText(AsIndexText));
    for (const char* item : {"PN0 (ID)", "PN1 (Group)", "PN2"})
        cboIndexInfo->Items().Add(QLatin1String(item));
    cboValueType = new TVuskComboBox(panTransparent);
    cboValueType->setObjectName(QStringLiteral("cboValueType"));
    cboValueType->SetStyle(ui::csDropDownList);
    cboValueType->setGeometry(215, 125, 105, 22);
    for (int type = 0; type < TransparentTypeCount; ++type)
        cboValueType->Items().Add(QLatin1String(TransparentTypeInfo(static_cast<TTransparentType>(type)).Caption));
    butLees = Button(panTransparent, "butLees", ReadText, {56, 168, 73, 25});
    butSchrijf = Button(panTransparent, "butSchrijf", WriteText, {136, 168, 73, 25});
    butBroadcast = Button(panTransparent, "butBroadcast", BroadcastText, {216, 168, 73, 25});
    butBroadcast->hide();
    butBroadcast->setEnabled(false);
    labError = new TOutcomeMark(TOutcomeMark::Kind::Cross, QColor(0x80, 0, 0), panTransparent);
    labError->setObjectName(QStringLiteral("labError"));
    labError->setGeometry(294, 166, 21, 36);
    labError->hide();
    labOK = new TOutcomeMark(TOutcomeMark::Kind::Check, QColor(0, 0x80, 0), panTransparent);
    labOK->setObjectName(QStringLiteral("labOK"));
    labOK->setGeometry(295, 166, 26, 36);
    labOK->hide();
    Button4 = Button(panTransparent, "Button4", ScriptText, {432, 40, 75, 25});
    Button4->hide();
    Button5 = Button(panTransparent, "Button5", StartBootLoaderText, {440, 104, 75, 25});
    Button5->hide();
    // No role: no caption either.
    Label1 = new QLabel(panTransparent);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(432, 72);
    Label1->hide();
    pmnView = new QMenu(this);
    pmnView->setObjectName(QStringLiteral("pmnView"));
    pmnHex = pmnView->addAction(QStringLiteral("Hex"));
    pmnHex->setProperty(NumberFormatProperty, FormatHex);
    pmnDecimal = pmnView->addAction(CoreText(DecimalText));
    SetComponentTag(pmnDecimal, DecimalText);
    pmnDecimal->setProperty(NumberFormatProperty, FormatDecimal);
    for (QAction* item : {pmnHex, pmnDecimal}) {
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { pmnItemClick(item); });
    }
    connect(butLees, &QPushButton::clicked, this, [this] { butLeesClick(); });
    connect(butSchrijf, &QPushButton::clicked, this, [this] { butSchrijfClick(); });
    connect(butBroadcast, &QPushButton::clicked, this, [this] { butBroadcastClick(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
}

void TfrmDeviceTransparent::BuildReadList()
{
    grdTransRead = new TVuskDrawGrid(panTransparent);
    grdTransRead->setObjectName(QStringLiteral("grdTransRead"));
    grdTransRead->setGeometry(ReadListLeft, 216, ReadListWidth, 561);
    grdTransRead->FixedColor = GridFixedColor;
    grdTransRead->SetFixedRows(1);
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine})
        options.Include(option);
    grdTransRead->SetOptions(options);
    grdTransRead->BeginColumnsUpdate();
    grdTransRead->Columns().Add()->SetWidth(13);
    const QString captions[] = {CoreText(SegmentCaptionText), CoreText(FunctionCaptionText), QStringLiteral("PN"), QStringLiteral("Index"),
                                QStringLiteral("PW")};
    for (int id = 1; id <= 5; ++id) {
        TVuskColumn* column = grdTransRead->Columns().Add();
        column->ColumnID = id;
        column->SetCaption(captions[id - 1]);
        if (id <= 2)
            column->TextID = id == 1 ? SegmentCaptionText : FunctionCaptionText;
        column->SetWidth(64);
    }
    grdTransRead->EndColumnsUpdate();
    grdTransRead->Loaded();
    grdTransRead->OnGetBoundText = {this, &TfrmDeviceTransparent::grdTransReadGetBoundText};
    grdTransRead->OnBoundDrawCell = {this, &TfrmDeviceTransparent::grdTransReadBoundDrawCell};
    FReadList = std::make_unique<TTransReadList>(grdTransRead);
    butAdd = Button(panTransparent, "butAdd", AddText, {ReadListButtonsLeft, 216, ReadListButtonWidth, 25});
    Button3 = Button(panTransparent, "Button3", RemoveText, {ReadListButtonsLeft, 248, ReadListButtonWidth, 25});
    butClearList = Button(panTransparent, "butClearList", ClearListText, {ReadListButtonsLeft, 280, ReadListButtonWidth, 25});
    connect(butAdd, &QPushButton::clicked, this, [this] { butAddClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(butClearList, &QPushButton::clicked, this, [this] { butClearListClick(); });
}

void TfrmDeviceTransparent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both panels and the mode menu across the page, the menu no further than the page shows it.
    panMenu->setGeometry(0, 0, width(), panMenu->height());
    mnuMode->resize(width(), mnuMode->height());
    panTransparent->setGeometry(0, panMenu->height(), width(), std::max(0, height() - panMenu->height()));
    const int buttonsLeft = std::min(ReadListButtonsLeft, width() - PageRightMargin - ReadListButtonWidth);
    for (QPushButton* button : {butAdd, Button3, butClearList})
        button->move(std::max(0, buttonsLeft), button->y());
    grdTransRead->resize(std::clamp(buttonsLeft - ReadListButtonGap - ReadListLeft, 0, ReadListWidth),
                         grdTransRead->height());
}

// ---- binding ----

sys::LResult TfrmDeviceTransparent::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == WM_PAGE_IN_SIGHT) {
        FollowSight(wParam == 1);
        return 0;
    }
    if (message != WM_EXPLORER_NOTICE && message != WM_DEVICE_BINDING)
        return 0;
    auto* client = reinterpret_cast<TVuskClient*>(wParam);
    if (client != FClient) {
        ClearReadList();
        FClient = client;
    }
    SetDevice(reinterpret_cast<TExBaseDevice*>(lParam));
    return 0;
}

void TfrmDeviceTransparent::SetDevice(TExBaseDevice* device)
{
    if (device == FDevice)
        return;
    AssignListItem(FDevice, device);
    const int selected = mnuMode->SelectedIndex();
    rtl::TObject* remembered = selected >= 0 && selected < mnuMode->MenuItems().Count()
                                   ? mnuMode->MenuItems().Objects(selected)
                                   : nullptr;
    mnuMode->SetSelectedIndex(-1);
    rtl::TStringList items;
    if (!device) {
        mnuMode->SetMenuItems(items);
        return;
    }
    for (const int mode : {ModeSingleList, ModeSegments, ModeFunctions})
        items.AddObject(ModeCaption(mode), ModeObject(mode));
    mnuMode->SetMenuItems(items);
    const int index = remembered ? mnuMode->MenuItems().IndexOfObject(remembered) : -1;
    mnuMode->SetSelectedIndex(index >= 0 ? index : 0);
    mnuModeClick(mnuMode);
}

void TfrmDeviceTransparent::OnApplicationEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code,
                                               std::intptr_t)
{
    if (channel == ApplicationChannel && code == LanguageChangedCode)
        static_cast<TfrmDeviceTransparent*>(data)->ApplyLanguage();
}

// The captions with text ids are translated by their tags; the index choice's first entry and
// the modes are items of lists, put in the current language here.
void TfrmDeviceTransparent::ApplyLanguage()
{
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    cboIndexInfo->Items().SetStrings(0, CoreText(AsIndexText));
    rtl::TStringList& modes = mnuMode->MenuItems();
    for (int i = 0; i < modes.Count(); ++i)
        modes.SetStrings(i, ModeCaption(static_cast<int>(reinterpret_cast<std::uintptr_t>(modes.Objects(i)))));
    mnuMode->update();
    grdTransRead->update();
}

int TfrmDeviceTransparent::AddressMode() const
{
    const int selected = mnuMode->SelectedIndex();
    if (selected < 0 || selected >= mnuMode->MenuItems().Count())
        return 0;
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(mnuMode->MenuItems().Objects(selected)));
}

std::optional<TTransparentType> TfrmDeviceTransparent::ValueType() const
{
    const int type = cboValueType->GetItemIndex();
    if (type < 0 || type >= TransparentTypeCount)
        return std::nullopt;
    return static_cast<TTransparentType>(type);
}

void TfrmDeviceTransparent::mnuModeClick(QWidget*)
{
    const int mode = AddressMode();
    if (mode == 0)
        return;
    labSegment->setVisible(mode == ModeSegments || mode == ModeFunctions);
    labFunction->setVisible(mode == ModeFunctions);
    cboIndexInfo->setVisible(mode == ModeFunctions);
    labIndex->setVisible(mode == ModeSegments || mode == ModeFunctions);
    for (QWidget* control : std::initializer_list<QWidget*>{labPN, labPW, butLees, butSchrijf})
        control->setVisible(mode >= ModeSingleList && mode <= ModeFunctions);
    cboValueType->setVisible(true);
    const std::pair<QLabel*, QLineEdit*> pairs[] = {
        {labSegment, edSegment}, {labFunction, edFunction}, {labIndex, edIndex}, {labPN, edPN}, {labPW, edPW}};
    for (const auto& [label, edit] : pairs)
        edit->setVisible(label->isVisibleTo(panTransparent));
    int buttons = 0;
    const auto place = [](QWidget* w, int top) { w->move(w->x(), top); };
    if (mode == ModeFunctions) {
        place(labSegment, 24), place(labFunction, 48), place(labIndex, 72), place(labPN, 96), place(labPW, 120);
        buttons = 168;
    } else if (mode == ModeSegments) {
        place(labSegment, 24), place(labIndex, 48), place(labPN, 72), place(labPW, 96);
        buttons = 144;
    } else {
        place(labPN, 24), place(labPW, 48);
        buttons = 96;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{butLees, butSchrijf, labOK, labError})
        place(w, buttons);
    for (const auto& [label, edit] : pairs)
        place(edit, label->y());
    place(cboIndexInfo, labIndex->y());
    place(cboValueType, labPW->y());
}

// ---- number formats and field checks ----

bool TfrmDeviceTransparent::ValidateRangeEdit(QLineEdit* edit, int format, double upper, double lower)
{
    QString text = edit->text().toUpper();
    const int digits = HexDigitsFor(upper);
    QString problem;
    if (format == FormatHex) {
        while (text.contains(QLatin1Char('X')))
            text = text.mid(text.indexOf(QLatin1Char('X')) + 1);
        if (text.isEmpty())
            text = QString::number(static_cast<std::int64_t>(lower), 16);
        bool ok = false;
        const std::uint64_t value = text.toULongLong(&ok, 16);
        if (ok)
            text = HexText(value, digits);
        else
            problem = ConversionError(text);
    } else {
        if (text.isEmpty())
            text = Number(lower);
        while (text.length() >= 2 && text.startsWith(QLatin1Char('0')))
            text.remove(0, 1);
    }
    edit->setText(text);
    if (problem.isEmpty()) {
        const std::optional<std::int64_t> value = ParseFieldNumber(text);
        if (!value)
            problem = ConversionError(text);
        else if (static_cast<double>(*value) < lower)
            problem = CoreText(TooSmallText);
        else if (static_cast<double>(*value) > upper)
            problem = CoreText(TooLargeText);
    }
    if (problem.isEmpty())
        return true;
    const QString hint = format == FormatHex
                             ? CoreText(RangeText)
                                   .arg(HexText(static_cast<std::uint64_t>(lower), digits), HexText(static_cast<std::uint64_t>(upper), digits))
                             : CoreText(RangeText).arg(Number(lower), Number(upper));
    TellSetupBox(this, problem + QLatin1Char('\n') + hint, TSetupBox::Message);
    edit->setFocus();
    return false;
}

void TfrmDeviceTransparent::edSegmentExit()
{
    ValidateRangeEdit(edSegment, FNumberFormat, 255, 0);
}

void TfrmDeviceTransparent::edFunctionExit()
{
    ValidateRangeEdit(edFunction, FNumberFormat, 127, 0);
}

void TfrmDeviceTransparent::edIndexExit()
{
    ValidateRangeEdit(edIndex, FNumberFormat, 65535, 0);
}

void TfrmDeviceTransparent::edPNExit()
{
    ValidateRangeEdit(edPN, FNumberFormat, 65535, 0);
}

void TfrmDeviceTransparent::edPWExit()
{
    const std::optional<TTransparentType> type = ValueType();
    if (!type)
        return;
    const TTransparentTypeInfo& info = TransparentTypeInfo(*type);
    if (!info.Floating) {
        ValidateRangeEdit(edPW, FNumberFormat, info.Upper, info.Lower);
        return;
    }
    // Floating values are checked as numbers whatever the format.
    if (EncodeTransparentValue(*type, edPW->text()))
        return;
    TellSetupBox(this, CoreText(PasswordNotANumberText).arg(edPW->text()) +
                    QLatin1Char('\n') +
                    CoreText(RangeText).arg(Number(info.Lower), Number(info.Upper)),
                 TSetupBox::Message);
    edPW->setFocus();
}

void TfrmDeviceTransparent::pmnItemClick(QAction* sender)
{
    if (!sender || (sender->isChecked() && sender->property(NumberFormatProperty).toInt() == FNumberFormat && sender != pmnDecimal))
        return;
    const int tag = sender->property(NumberFormatProperty).toInt();
    if (tag == FNumberFormat && (pmnHex->isChecked() || pmnDecimal->isChecked()))
        return;
    const std::optional<TTransparentType> type = ValueType();
    const bool floating = type && TransparentTypeInfo(*type).Floating;
    const std::pair<QLineEdit*, double> fields[] = {{edSegment, 255}, {edFunction, 255}, {edIndex, 65535}, {edPN, 65535}};
    for (const auto& [edit, upper] : fields)
        if (!ValidateRangeEdit(edit, FNumberFormat, upper, 0)) {
            sender->setChecked(false);
            return;
        }
    // The value is checked on the terms of its type: a negative "long" switches as well.
    if (type && !floating &&
        !ValidateRangeEdit(edPW, FNumberFormat, TransparentTypeInfo(*type).Upper, TransparentTypeInfo(*type).Lower)) {
        sender->setChecked(false);
        return;
    }
    for (QAction* item : {pmnHex, pmnDecimal})
        item->setChecked(item == sender);
    FNumberFormat = tag;
    const auto rewrite = [this](QLineEdit* edit, int digits) {
        const std::int64_t value = ParseFieldNumber(edit->text()).value_or(0);
        edit->setText(FNumberFormat == FormatHex ? HexText(static_cast<std::uint64_t>(value), digits)
                                                 : QString::number(value));
    };
    rewrite(edSegment, 2);
    rewrite(edFunction, 2);
    rewrite(edIndex, 4);
    rewrite(edPN, 4);
    if (!floating)
        rewrite(edPW, 4);
    const bool hex = FNumberFormat == FormatHex;
    for (QLineEdit* edit : {edSegment, edFunction})
        FTypingLimits[edit] = hex ? 4 : 3;
    for (QLineEdit* edit : {edIndex, edPN})
        FTypingLimits[edit] = hex ? 6 : 5;
}

bool TfrmDeviceTransparent::edKeyPress(QChar typed) const
{
    if (typed.unicode() == 8)
        return true;
    if (typed.isDigit())
        return true;
    if (FNumberFormat == FormatHex)
        return QStringLiteral("abcdefABCDEFxX").contains(typed);
    return typed == QLatin1Char('-');
}

bool TfrmDeviceTransparent::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        FCopyKeyDown = key->key() == Qt::Key_C && key->modifiers().testFlag(Qt::ControlModifier);
        // Keys without a character (arrows, delete), the focus keys and Ctrl+C pass; pasting by
        // keyboard does not.
        if (!FCopyKeyDown && !MovesTheFocus(*key) && !key->text().isEmpty() && !edKeyPress(key->text().at(0)))
            return true;
        // The limit holds for typing only: a normalised text may be longer ("0x1FF").
        const auto limit = FTypingLimits.find(edit);
        const QChar typed = key->text().isEmpty() ? QChar() : key->text().at(0);
        if (limit != FTypingLimits.end() && typed.isPrint() && !edit->hasSelectedText() &&
            edit->text().length() >= limit->second)
            return true;
    } else if (event->type() == QEvent::FocusOut && !FInExitCheck) {
        // A refusal gives the field the focus back; the field that loses it then is not checked,
        // or two refused fields would take the focus from each other for ever.
        FInExitCheck = true;
        if (edit == edSegment)
            edSegmentExit();
        else if (edit == edFunction)
            edFunctionExit();
        else if (edit == edIndex)
            edIndexExit();
        else if (edit == edPN)
            edPNExit();
        else if (edit == edPW)
            edPWExit();
        FInExitCheck = false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- single reads and writes ----

TVuskClientCanTerminals* TfrmDeviceTransparent::Replica(TVuskClient* client) const
{
    return client ? dynamic_cast<TVuskClientCanTerminals*>(client->CanTerminals.get()) : nullptr;
}

std::optional<TfrmDeviceTransparent::Target> TfrmDeviceTransparent::FieldTarget(int words)
{
    const int mode = AddressMode();
    if (!FClient || !FDevice || !FDevice->GetData() || mode < ModeSingleList || mode > ModeFunctions)
        return std::nullopt;
    const auto read = [this](QLineEdit* edit) -> std::optional<std::int64_t> {
        const std::optional<std::int64_t> value = ParseFieldNumber(edit->text());
        if (!value)
            TellSetupBox(this, ConversionError(edit->text()), TSetupBox::Error);
        return value;
    };
    std::int64_t segment = 0, function = 0, index = 0, kind = 0;
    const std::optional<std::int64_t> pn = read(edPN);
    if (!pn)
        return std::nullopt;
    if (mode != ModeSingleList) {
        const std::optional<std::int64_t> s = read(edSegment), i = read(edIndex);
        if (!s || !i)
            return std::nullopt;
        segment = *s;
        index = *i;
    }
    if (mode == ModeFunctions) {
        const std::optional<std::int64_t> f = read(edFunction);
        if (!f)
            return std::nullopt;
        function = *f;
        kind = std::max(0, cboIndexInfo->GetItemIndex());
    }
    // The words of a value follow the PN; one past PN 65535 would wrap onto PN 0 and overwrite
    // another parameter.
    const std::int64_t last = (*pn & 0xFFFF) + words - 1;
    if (last > PNLimit) {
        TellSetupBox(this, (CoreText(TooLargeText) + QLatin1Char('\n') + CoreText(RangeText))
                            .arg(0)
                            .arg(PNLimit + 1 - static_cast<std::uint32_t>(words)),
                     TSetupBox::Message);
        edPN->setFocus();
        return std::nullopt;
    }
    const TDeviceDataView view(*FDevice->GetData());
    Target target;
    target.Address = static_cast<std::uint32_t>((segment & 0xFF) << 24 | (function & 0xFF) << 16 | (*pn & 0xFFFF));
    target.IndexWord = static_cast<std::uint32_t>((index & 0xFFFF) | (kind & 3) << 16);
    target.Terminal = view.TerminalNumber();
    target.AddressHigh = view.SubAddress();
    target.AddressLow = view.Address();
    target.DeviceType = static_cast<std::uint8_t>(view.DeviceType());
    return target;
}

void TfrmDeviceTransparent::ShowOutcome(bool ok)
{
    labOK->setVisible(ok);
    labError->setVisible(!ok);
}

bool TfrmDeviceTransparent::MayWrite() const
{
    if (FClient && FClient->GetEffectiveUserLevel() >= WriteLevel)
        return true;
    TellSetupBox(this, VuskCore ? VuskCore->GetText(LevelTextID) : QString(), TSetupBox::Message);
    return false;
}

std::optional<TfrmDeviceTransparent::Access> TfrmDeviceTransparent::PrepareAccess()
{
    const std::optional<TTransparentType> type = ValueType();
    if (!FClient || !FDevice || AddressMode() == 0 || !type)
        return std::nullopt;
    const int words = TransparentTypeInfo(*type).Words;
    const std::optional<Target> target = FieldTarget(words);
    TVuskClientCanTerminals* replica = Replica(FClient);
    if (!target || !replica)
        return std::nullopt;
    return Access{*type, words, *target, replica};
}

std::uint32_t TfrmDeviceTransparent::Target::WordAddress(int i) const
{
    // The PN counts on within its 16 bits; the function byte stays.
    return (Address & 0xFFFF0000u) | ((Address + static_cast<std::uint32_t>(i)) & 0xFFFFu);
}

void TfrmDeviceTransparent::butLeesClick()
{
    const std::optional<Access> access = PrepareAccess();
    if (!access)
        return;
    const Target& t = access->Where;
    edPW->clear();
    TTransparentWords buffer{};
    for (int i = 0; i < access->Words; ++i) {
        const bool ok = access->Replica->ReadBusWord(0, t.Terminal, buffer[static_cast<std::size_t>(i)], t.IndexWord,
                                                     t.WordAddress(i), t.AddressHigh, t.AddressLow, t.DeviceType);
        ShowOutcome(ok);
        if (!ok)
            return;
    }
    edPW->setText(DecodeTransparentValue(access->Type, buffer, FNumberFormat));
}

void TfrmDeviceTransparent::butSchrijfClick()
{
    const std::optional<Access> access = PrepareAccess();
    if (!access)
        return;
    const Target& t = access->Where;
    const std::optional<TTransparentWords> buffer = EncodeTransparentValue(access->Type, edPW->text());
    if (!buffer) {
        edPWExit();
        return;
    }
    if (!MayWrite())
        return;
    for (int i = 0; i < access->Words; ++i) {
        const bool ok = access->Replica->SendBusWrite(0, t.Terminal, (*buffer)[static_cast<std::size_t>(i)], t.IndexWord,
                                                      t.WordAddress(i), t.AddressHigh, t.AddressLow, t.DeviceType);
        ShowOutcome(ok);
        if (!ok)
            return;
    }
}

void TfrmDeviceTransparent::butBroadcastClick()
{
    const std::optional<Target> target = FieldTarget(1);
    TVuskClientCanTerminals* replica = Replica(FClient);
    const std::optional<std::int64_t> value = ParseFieldNumber(edPW->text());
    if (!target || !replica || !value || !MayWrite())
        return;
    ShowOutcome(replica->SendBusWrite(0, target->Terminal, static_cast<std::uint16_t>(*value), target->IndexWord,
                                      target->Address, target->AddressHigh, target->AddressLow, target->DeviceType));
}

void TfrmDeviceTransparent::Button5Click()
{
    TVuskClientCanTerminals* replica = Replica(FClient);
    if (!replica || !FDevice || !FDevice->GetData() || !MayWrite())
        return;
    const TDeviceDataView view(*FDevice->GetData());
    replica->SendBusCommand1(0, view.TerminalNumber(), 0, 3, view.SubAddress(), view.Address(),
                             static_cast<std::uint8_t>(view.DeviceType()));
}

// ---- the read list ----

bool TfrmDeviceTransparent::GetEditAddress(std::uint32_t& address, std::uint16_t& index)
{
    if (!FClient || !FDevice || AddressMode() == 0)
        return false;
    if (ValueType() != TTransparentType::UnsignedShort)
        return false;
    const std::optional<Target> target = FieldTarget(1);
    if (!target)
        return false;
    address = target->Address;
    index = static_cast<std::uint16_t>(target->IndexWord);
    return true;
}

void TfrmDeviceTransparent::butAddClick()
{
    std::uint32_t address = 0;
    std::uint16_t index = 0;
    if (GetEditAddress(address, index))
        AddReadItem(address, index, 0);
}

void* TfrmDeviceTransparent::AddReadItem(std::uint32_t address, std::uint16_t index, std::uint32_t key)
{
    TTransReadItem probe;
    probe.Client = FClient;
    probe.Device = FDevice;
    probe.Address = address;
    probe.Index = index;
    probe.Key = key;
    for (int i = 0; i < FReadList->Count(); ++i)
        if (FReadList->Item(i)->SameAs(probe))
            return FReadList->Item(i);
    auto* entry = new TTransReadItem(probe);
    entry->Device = nullptr;
    AssignListItem(entry->Device, FDevice);
    FReadList->Add(entry);
    QueueRead(*entry);
    return nullptr;
}

void TfrmDeviceTransparent::QueueRead(TTransReadItem& entry)
{
    TVuskClientCanTerminals* replica = Replica(entry.Client);
    TBaseDeviceData* data = entry.Device ? entry.Device->GetData() : nullptr;
    if (!replica || !data) {
        entry.RequestID = 0;
        return;
    }
    const TDeviceDataView view(*data);
    entry.RequestID = replica->QueueRequest(view.TerminalNumber(), view.Address(),
                                            TBusRequestCallback(this, &TfrmDeviceTransparent::ReadReplyReceived),
                                            entry.Index, entry.Address, static_cast<std::uint8_t>(view.DeviceType()),
                                            view.SubAddress());
}

void TfrmDeviceTransparent::ReadReplyReceived(TBusRequestItem* request, bool ok, std::uint32_t value)
{
    if (!request)
        return;
    for (int i = 0; i < FReadList->Count(); ++i) {
        TTransReadItem* entry = FReadList->Item(i);
        if (entry->RequestID != request->Sequence || entry->Client != FClient)
            continue;
        entry->Failed = !ok;
        if (ok)
            entry->Value = static_cast<std::uint16_t>(value);
        grdTransRead->update();
        // The next read after a rest: queued at once, a single entry would keep the bus at the
        // pace the link answers. The rest grows with the list, so that its entries together ask
        // the bus no more often than one alone would.
        const std::uint32_t answered = entry->RequestID;
        const int rest = ReadAgainPauseMs * std::max(1, FReadList->Count());
        QTimer::singleShot(rest, this, [this, entry, answered] { QueueReadAgain(entry, answered); });
        return;
    }
}

void TfrmDeviceTransparent::QueueReadAgain(const TTransReadItem* entry, std::uint32_t answered)
{
    // Only an entry still in the list whose last read is the one answered: a removed entry's
    // place may hold a new entry with a read of its own in flight.
    for (int i = 0; i < FReadList->Count(); ++i)
        if (FReadList->Item(i) == entry && entry->RequestID == answered && entry->Client == FClient) {
            TTransReadItem& listed = *FReadList->Item(i);
            listed.Resting = !FInSight;
            if (!listed.Resting)
                QueueRead(listed);
            return;
        }
}

void TfrmDeviceTransparent::FollowSight(bool seen)
{
    FInSight = seen;
    if (!seen)
        return;
    for (int i = 0; i < FReadList->Count(); ++i)
        if (TTransReadItem& entry = *FReadList->Item(i); entry.Resting && entry.Client == FClient) {
            entry.Resting = false;
            QueueRead(entry);
        }
}

void TfrmDeviceTransparent::Button3Click()
{
    void* row = grdTransRead->GetRowObject(grdTransRead->Row());
    if (row)
        FReadList->Remove(row);
}

void TfrmDeviceTransparent::butClearListClick()
{
    ClearReadList();
}

void TfrmDeviceTransparent::WithdrawReads()
{
    for (int i = 0; i < FReadList->Count(); ++i)
        if (TVuskClientCanTerminals* replica = Replica(FReadList->Item(i)->Client))
            replica->CancelRequests(TBusRequestCallback(this, &TfrmDeviceTransparent::ReadReplyReceived));
}

void TfrmDeviceTransparent::ClearReadList()
{
    WithdrawReads();
    FReadList->Clear();
}

void TfrmDeviceTransparent::grdTransReadGetBoundText(QWidget*, TVuskColumn* column, void* row, QString& text)
{
    if (!row || !column)
        return;
    const auto* entry = static_cast<const TTransReadItem*>(row);
    switch (column->ColumnID) {
    case 1: text = QString::number(entry->Address >> 24); break;
    case 2: text = QString::number((entry->Address >> 16) & 0xFF); break;
    case 3: text = QString::number(entry->Address & 0xFFFF); break;
    case 4: text = QString::number(entry->Index); break;
    case 5: text = QString::number(entry->Value); break;
    default: break;
    }
}

void TfrmDeviceTransparent::grdTransReadBoundDrawCell(QWidget*, TVuskColumn*, void* row, ui::TCanvas& canvas,
                                                      rtl::TRect&, TVuskGridDrawState, bool& defaultDraw)
{
    // A register whose last read failed shows its last good value greyed.
    if (row && static_cast<TTransReadItem*>(row)->Failed)
        canvas.Font.Color = rtl::clGrayText;
    defaultDraw = true;
}
