/*
 * Builds the panels for fan set-up, test, measurement and information, and runs the dialog that
 * addresses or converts fans. The constructor makes the widgets panel by panel, then Connect ties
 * their signals to handlers that hold numbers to their limits and mark edits in GeneralChanged or
 * FanChanged. Both action buttons lead to butFanAdresClick: it fills panAddress through
 * ReadAddressStart and shows it in a modal host, where AddrStartClick writes the start values and
 * then the program command. Leaving the dialog writes the stop command.
 */
#include "devices/fans/FrameRS485_VKR.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "devices/fans/FanTexts.h"
#include "devices/fans/FanWords.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolFansList.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace {

constexpr std::uint8_t FanFamilyTop = 0x15;
constexpr std::uint16_t RegProgramState = 4;
// Fan number, cooler and position each have a start register and a current one (8 and 9, 19 and
// 20, 21 and 22). ReadAddressStart reads the start registers; AddrStartClick writes the same
// number to both of a pair. The segment has one register for both.
constexpr std::uint16_t RegStartFanNr = 8;
constexpr std::uint16_t RegFanNr = 9;
constexpr std::uint16_t RegSkip32 = 17;
constexpr std::uint16_t RegSegment = 18;
constexpr std::uint16_t RegStartCooler = 19;
constexpr std::uint16_t RegCooler = 20;
constexpr std::uint16_t RegStartPos = 21;
constexpr std::uint16_t RegPos = 22;
constexpr std::uint16_t RegPositions = 23;
// The commands written to RegProgramState: 4 begins addressing, 7 converting, 6 skips and 5 stops.
constexpr std::uint16_t ProgramStop = 5;
constexpr std::uint16_t ProgramSkip = 6;
constexpr std::uint16_t ProgramAddress = 4;
constexpr std::uint16_t ProgramConvert = 7;
constexpr int MetingLimit = 65535;
// The offset and gain limits also stand as text in the two calibration handlers, so a changed
// limit has to be changed there too.
constexpr double OffsetHigh = 327.67;
constexpr double OffsetLow = -327.68;
constexpr double GainHigh = 65.535;
constexpr double GainDefault = 10;

// Returns the widget in its own type, so that a builder can create, name, place and assign it in
// one expression. The parent passed to the widget's constructor owns it, and the position counts
// from that parent's corner.
template <typename T>
T* Named(T* widget, const char* name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// With a tag other than 0 the fetched text replaces `caption`, even when it comes back empty. The
// caption therefore counts for untagged labels such as labProgress.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                 std::int32_t tag = 0)
{
    auto* label = Named(new QLabel(caption, parent), name, x, y, w, 16);
    if (tag != 0) {
        label->setProperty("Tag", tag);
        label->setText(fantext::Text(tag));
    }
    return label;
}

QGroupBox* NewGroup(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h,
                    std::int32_t tag = 0)
{
    auto* group = Named(new QGroupBox(caption, parent), name, x, y, w, h);
    if (tag != 0) {
        group->setProperty("Tag", tag);
        group->setTitle(fantext::Text(tag));
    }
    return group;
}

// The edit starts disabled. In the addressing dialog the fan, segment and cooler numbers each have
// a "..." button beside them, whose click is handed to OnAddressButton.
QLineEdit* NewEdit(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* edit = Named(new QLineEdit(parent), name, x, y, w, 21);
    edit->setEnabled(false);
    return edit;
}

// The sample spin edit; with its editor disabled the number is changed by the arrows only.
QSpinBox* NewSpin(QWidget* parent, const char* name, int x, int y, int maximum, int value = 0, bool editor = true)
{
    auto* spin = Named(new QSpinBox(parent), name, x, y, 60, 22);
    // The range comes before the value because QSpinBox holds a value to its present range: 120
    // set under the default maximum of 99 would end as 99.
    spin->setRange(0, maximum);
    spin->setValue(value);
    // Only the inner line edit is made read-only; setReadOnly on the spin box itself would stop
    // the arrows as well.
    if (!editor)
        if (auto* line = spin->findChild<QLineEdit*>())
            line->setReadOnly(true);
    return spin;
}

ui::TCustomMaskEdit* NewMaskEdit(QWidget* parent, const char* name, const QString& mask, int maxLength, int x, int y,
                                 int w)
{
    auto* edit = Named(new ui::TCustomMaskEdit(parent), name, x, y, w, 21);
    edit->SetEditMask(mask);
    edit->setMaxLength(maxLength);
    return edit;
}

QComboBox* NewList(QWidget* parent, const char* name, int x, int y, int w)
{
    return Named(new QComboBox(parent), name, x, y, w, 22);
}

TVuskComboBox* NewChoice(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* choice = Named(new TVuskComboBox(parent), name, x, y, w, 22);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    choice->setFont(font);
    return choice;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h = 25)
{
    return Named(new QPushButton(caption, parent), name, x, y, w, h);
}

// A panel starts hidden at the frame's corner and serves as the content of a dialog host, as
// panAddress does in butFanAdresClick.
THostedPanel* NewPanel(QWidget* parent, const char* name, int w, int h)
{
    auto* panel = Named(new THostedPanel(parent), name, 0, 0, w, h);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setVisible(false);
    return panel;
}

// The platform's own enabled flag of a control, whatever its parents say.
bool OwnEnabled(const QWidget* widget)
{
    // Qt sets this attribute when setEnabled(false) is called on the widget itself, while
    // isEnabled() also turns false below a disabled parent. The change handlers use it to tell
    // whether a change counts as an edit.
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

// An integer in the text, 0 for anything else.
int IntegerOf(const QString& text)
{
    bool ok = false;
    // Empty or half-typed text and a number beyond the range of int make toInt fail, and so count
    // as 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// A number in the user's notation, the fallback for anything else.
double NumberOf(const QString& text, double fallback)
{
    double value = 0;
    return rtl::TryStrToFloat(text, value, rtl::ThreadFormatSettings()) ? value : fallback;
}

// Cuts an edited number to its limit: only a value beyond it is replaced.
void HoldToLimit(QLineEdit* edit, const QString& text, int limit)
{
    // 70000 against a limit of 65535 is replaced by "65535". Called from a textChanged handler,
    // the replacement runs that handler once more; the limit is not above itself, so it ends
    // there.
    if (IntegerOf(text) > limit)
        edit->setText(QString::number(limit));
}

} // namespace

TfrmRS485_VKR::TfrmRS485_VKR(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmRS485_VKR"));
    resize(600, 330);
    BuildActions();
    BuildSwitch();
    BuildDefaults();
    BuildTest();
    BuildFanSetup();
    BuildMeting();
    BuildInfo();
    BuildAddress();
    // Connected last, as the start values set while building would otherwise run
    // edDefaultTargeChange and could leave GeneralChanged set before anyone has edited anything.
    Connect();
}

TfrmRS485_VKR::TfrmRS485_VKR(QWidget* owner, TToolApp_Tarn* toolApp) : TfrmRS485_VKR(owner)
{
    // The delegated constructor builds the widgets without the tool. The addressing dialog is
    // where it is needed, and butFanAdresClick returns at once when it is null.
    ToolApp = toolApp;
}

TfrmRS485_VKR::~TfrmRS485_VKR() = default;

void TfrmRS485_VKR::BuildActions()
{
    gbActies = NewGroup(this, "gbActies", QStringLiteral("Acties"), 8, 8, 161, 81, fantext::Actions);
    butFanAdres = NewButton(gbActies, "butFanAdres", fantext::Text(fantext::AddressFans), 8, 18, 145);
    butFanConvert = NewButton(gbActies, "butFanConvert", fantext::Text(fantext::ConvertFans), 8, 48, 145);
    // Both buttons start disabled, so the addressing dialog cannot be opened by a click until they
    // have been enabled.
    butFanAdres->setEnabled(false);
    butFanConvert->setEnabled(false);
}

void TfrmRS485_VKR::BuildSwitch()
{
    panSwitch = NewPanel(this, "panSwitch", 241, 125);
    Label39 = NewLabel(panSwitch, "Label39", QStringLiteral("Fan Nr. 1"), 8, 16, 80, fantext::FirstFan);
    Label40 = NewLabel(panSwitch, "Label40", QStringLiteral("Fan Nr. 2"), 8, 52, 80, fantext::SecondFan);
    cbFanNr01 = NewChoice(panSwitch, "cbFanNr01", 96, 12, 137);
    cbFanNr02 = NewChoice(panSwitch, "cbFanNr02", 96, 48, 137);
    labSwitchState = Named(new QLabel(panSwitch), "labSwitchState", 8, 84, 225, 34);
    labSwitchState->setWordWrap(true);
    labSwitchState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TfrmRS485_VKR::BuildDefaults()
{
    panDefaults = NewPanel(this, "panDefaults", 345, 73);
    // Made without NewLabel, which fixes the height at 16: this notice wraps over several lines.
    // The Tag property and the text are therefore set by hand.
    Label37 = Named(new QLabel(panDefaults), "Label37", 8, 8, 329, 57);
    Label37->setWordWrap(true);
    Label37->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label37->setProperty("Tag", fantext::DefaultsNotice);
    Label37->setText(fantext::Text(fantext::DefaultsNotice));
}

void TfrmRS485_VKR::BuildTest()
{
    panTest = NewPanel(this, "panTest", 225, 89);
    Label1 = NewLabel(panTest, "Label1", QStringLiteral("Fan Nr"), 8, 16, 60, fantext::FanNo);
    Label2 = NewLabel(panTest, "Label2", QStringLiteral("Target"), 8, 52, 60, fantext::Target);
    Label3 = NewLabel(panTest, "Label3", QStringLiteral("Read"), 146, 50, 72, fantext::ReadLamp);
    Label24 = NewLabel(panTest, "Label24", QStringLiteral("Write"), 146, 68, 72, fantext::WriteLamp);
    for (QLabel* lamp : {Label3, Label24}) {
        lamp->setAlignment(Qt::AlignCenter);
        ShowLamp(lamp, false);
    }
    cbFanNr = NewChoice(panTest, "cbFanNr", 76, 12, 141);
    edFanTarget = NewSpin(panTest, "edFanTarget", 76, 48, 100);
    // The target goes to the fan when the engineer has typed it (Enter or leaving the field), not
    // digit by digit.
    edFanTarget->setKeyboardTracking(false);
}

void TfrmRS485_VKR::ShowLamp(QLabel* lamp, bool busy)
{
    // Only the text's colour tells: a framed lamp read as a greyed button to be pressed.
    lamp->setStyleSheet(busy ? QStringLiteral("QLabel { color: black; }") : QStringLiteral("QLabel { color: gray; }"));
}

void TfrmRS485_VKR::BuildFanSetup()
{
    panFanSetup = NewPanel(this, "panFanSetup", 577, 313);
    gbAlgemeen = NewGroup(panFanSetup, "gbAlgemeen", QStringLiteral("Algemeen"), 0, 0, 281, 113, fantext::General);
    Label43 = NewLabel(gbAlgemeen, "Label43", {}, 8, 24, 190, fantext::DefaultTarget);
    Label56 = NewLabel(gbAlgemeen, "Label56", {}, 8, 52, 190, fantext::TargetLimit);
    Label53 = NewLabel(gbAlgemeen, "Label53", {}, 8, 80, 190, fantext::RampTime);
    edDefaultTarget = NewSpin(gbAlgemeen, "edDefaultTarget", 208, 20, 100);
    edFanTargetLimit = NewSpin(gbAlgemeen, "edFanTargetLimit", 208, 48, 100, 100);
    edRampUpDown = NewSpin(gbAlgemeen, "edRampUpDown", 208, 76, 255, 10);

    boxDeltaP = NewGroup(panFanSetup, "boxDeltaP", QStringLiteral("Delta P"), 288, 0, 289, 113, fantext::DeltaP);
    Label57 = NewLabel(boxDeltaP, "Label57", {}, 8, 34, 110, fantext::DeltaPSources);
    Label59 = NewLabel(boxDeltaP, "Label59", {}, 8, 62, 150, fantext::DeltaPTarget);
    Label58 = NewLabel(boxDeltaP, "Label58", {}, 8, 88, 150, fantext::DeltaPTimeout);
    // These five tables share one index: column i has its label at 124 + 40 * i and its box at 130
    // + 40 * i, so "CAN" (3) stands at 244 and 250. The label and box tables hold the addresses of
    // the members, so the loop stores each new widget in its own field; an added column needs an
    // entry in every table.
    const char* columns[] = {"Label60", "Label61", "Label62", "Label63"};
    const QString captions[] = {QStringLiteral("Dig1"), QStringLiteral("Dig2"), QStringLiteral("Dig3"),
                                QStringLiteral("CAN")};
    QLabel** columnLabels[] = {&Label60, &Label61, &Label62, &Label63};
    const char* boxes[] = {"chkDeltaPDig1", "chkDeltaPDig2", "chkDeltaPDig3", "chkDeltaPCAN"};
    QCheckBox** checks[] = {&chkDeltaPDig1, &chkDeltaPDig2, &chkDeltaPDig3, &chkDeltaPCAN};
    for (int i = 0; i < 4; ++i) {
        *columnLabels[i] = NewLabel(boxDeltaP, columns[i], captions[i], 124 + 40 * i, 16, 36);
        *checks[i] = Named(new QCheckBox(boxDeltaP), boxes[i], 130 + 40 * i, 34, 17, 17);
    }
    edFanDeltaPLimit = NewSpin(boxDeltaP, "edFanDeltaPLimit", 216, 58, 100, 40, false);
    edFanDeltaPTimeout = NewSpin(boxDeltaP, "edFanDeltaPTimeout", 216, 84, 600, 120, false);
    // NewSpin starts a range at 0; this makes it 120 to 600, and the start value of 120 remains
    // valid.
    edFanDeltaPTimeout->setMinimum(120);

    boxConfigFan = NewGroup(panFanSetup, "boxConfigFan", QStringLiteral("Geselecteerde fan"), 0, 120, 577, 193, fantext::SelectedFan);
    Label41 = NewLabel(boxConfigFan, "Label41", QStringLiteral("Fan Nr"), 8, 26, 80, fantext::FanNo);
    Label42 = NewLabel(boxConfigFan, "Label42", QStringLiteral("Bus/Adres"), 288, 26, 80, fantext::BusAddress);
    cbFanNr3 = NewChoice(boxConfigFan, "cbFanNr3", 96, 22, 137);
    edBus3 = NewEdit(boxConfigFan, "edBus3", 376, 22, 48);
    edAdres3 = NewEdit(boxConfigFan, "edAdres3", 432, 22, 48);
    // The fan's fields sit in a group of their own, below the fan choice. gbFan can thus be
    // disabled while cbFanNr3 still selects, and cbTypeChange and the segment and cooler handlers
    // test the flag of this group.
    gbFan = NewGroup(boxConfigFan, "gbFan", QStringLiteral("Fan Instellingen"), 8, 54, 561, 131, fantext::FanSettings);
    Label44 = NewLabel(gbFan, "Label44", QStringLiteral("Fan Type"), 8, 26, 120, fantext::FanType);
    Label45 = NewLabel(gbFan, "Label45", QStringLiteral("Segment Nr."), 8, 56, 120, fantext::SegmentNo);
    Label47 = NewLabel(gbFan, "Label47", QStringLiteral("Koeler Nr."), 8, 86, 120, fantext::CoolerNo);
    Label46 = NewLabel(gbFan, "Label46", QStringLiteral("Koeler Positie"), 280, 26, 140, fantext::CoolerPosition);
    Label48 = NewLabel(gbFan, "Label48", QStringLiteral("Target Correctie (%)"), 280, 56, 140, fantext::TargetCorrection);
    cbType = NewList(gbFan, "cbType", 136, 22, 121);
    edSegmentNr3 = NewMaskEdit(gbFan, "edSegmentNr3", QStringLiteral("9999;0; "), 4, 136, 52, 73);
    edKoelerNr3 = NewMaskEdit(gbFan, "edKoelerNr3", QStringLiteral("99999;0; "), 5, 136, 82, 73);
    cbKoelerPos3 = NewList(gbFan, "cbKoelerPos3", 432, 22, 97);
    edTargetCorrection = NewSpin(gbFan, "edTargetCorrection", 432, 52, 100, 0, false);
}

void TfrmRS485_VKR::BuildMeting()
{
    panMeting = NewPanel(this, "panMeting", 353, 225);
    Label49 = NewLabel(panMeting, "Label49", QStringLiteral("Meting"), 8, 12, 100, fantext::Measurement);
    TntLabel1 = NewLabel(panMeting, "TntLabel1", QStringLiteral("Gemeten waarde:"), 8, 40, 110, fantext::MeasuredValue);
    labProgress = NewLabel(panMeting, "labProgress", QStringLiteral("-"), 8, 200, 240);
    cbMeting = NewChoice(panMeting, "cbMeting", 120, 8, 145);
    txtMetingValue = NewMaskEdit(panMeting, "txtMetingValue", {}, 32767, 120, 36, 97);
    txtMetingValue->setEnabled(false);
    txtMetingValue->setReadOnly(true);
    gbMeting = NewGroup(panMeting, "gbMeting", QStringLiteral("Meting Instellingen"), 0, 68, 353, 121, fantext::MeasurementSettings);
    Label50 = NewLabel(gbMeting, "Label50", QStringLiteral("Meting Nr"), 8, 28, 110, fantext::MeasurementNo);
    Label51 = NewLabel(gbMeting, "Label51", QStringLiteral("Calibratie Offset"), 8, 58, 110, fantext::CalibrationOffset);
    Label52 = NewLabel(gbMeting, "Label52", QStringLiteral("Calibratie Gain"), 8, 88, 110, fantext::CalibrationGain);
    edMetingNr = NewMaskEdit(gbMeting, "edMetingNr", QStringLiteral("99999;0; "), 5, 120, 24, 73);
    edMetingNr->setEnabled(false);
    edCalibratieOffset = NewEdit(gbMeting, "edCalibratieOffset", 120, 54, 73);
    edCalibratieOffset->setMaxLength(7);
    edCalibratieGain = NewEdit(gbMeting, "edCalibratieGain", 120, 84, 73);
    edCalibratieGain->setMaxLength(6);
    Button3 = NewButton(panMeting, "Button3", fantext::Text(fantext::Close), 272, 196, 75);
    Button3->setDefault(true);
    Button3->setVisible(false);
    butScan = NewButton(panMeting, "butScan", fantext::Text(fantext::ScanButton), 272, 8, 75);
    butScan->setVisible(false);
}

void TfrmRS485_VKR::BuildInfo()
{
    panInfo = NewPanel(this, "panInfo", 577, 305);
    gbInfo = NewGroup(panInfo, "gbInfo", QStringLiteral("Informatie"), 0, 0, 577, 305, fantext::Information);
    // One line of the tables below per field: the member that receives the edit, its object name
    // and its caption. A field is added by adding a line, provided the column still fits the
    // group's height of 305.
    struct Row {
        QLineEdit** edit;
        const char* name;
        const char* caption;
    };
    const Row left[] = {
        {&edTargetGewenst, "edTargetGewenst", "Gewenst Target (%)"},
        {&edTargetGecorrigeerd, "edTargetGecorrigeerd", "Gecorrigeerd Target (%)"},
        {&edStatus, "edStatus", "Status"},
        {&edSpanning, "edSpanning", "Spanning Uz (V)"},
        {&edStroom, "edStroom", "Stroom Iz (mA)"},
        {&edSnelheid, "edSnelheid", "Rotatie Snelheid (rpm)"},
        {&edMaxSnelheid, "edMaxSnelheid", "Max Rotatie Snelheid (rpm)"},
        {&edFunctie, "edFunctie", "Functie"},
        {&edType, "edType", "Fan Type"},
        {&edTargetCorrectie, "edTargetCorrectie", "Target Correctie (%)"},
    };
    const Row right[] = {
        {&edControllerTemp, "edControllerTemp", "Controller Temp. ('C)"},
        {&edMotorTemp, "edMotorTemp", "Motor Temp. ('C)"},
        {&edMotorStatus, "edMotorStatus", "Motor Status"},
        {&edWarnings, "edWarnings", "Warnings"},
        {&edRefUz, "edRefUz", "Referentie Uz (V)"},
        {&edRefIz, "edRefIz", "Referentie Iz (mA)"},
        {&edSegmentNr, "edSegmentNr", "Segment Nr."},
        {&edKoelerNr, "edKoelerNr", "Koeler Nr."},
        {&edKoelerPos, "edKoelerPos", "Koeler Positie"},
    };
    int y = 24;
    for (const Row& row : left) {
        NewLabel(gbInfo, "", QString::fromUtf8(row.caption), 10, y + 3, 170);
        *row.edit = NewEdit(gbInfo, row.name, 184, y, 90);
        y += 27;
    }
    y = 24;
    for (const Row& row : right) {
        NewLabel(gbInfo, "", QString::fromUtf8(row.caption), 296, y + 3, 170);
        *row.edit = NewEdit(gbInfo, row.name, 470, y, 90);
        y += 27;
    }
    // After nine rows y stands at 24 + 9 * 27 = 267, level with the tenth row on the left. That
    // place takes two narrow edits instead of one, so it is built outside the table.
    NewLabel(gbInfo, "", QStringLiteral("Bus/Adres"), 296, y + 3, 170, fantext::BusAddress);
    edBus = NewEdit(gbInfo, "edBus", 470, y, 42);
    edAdres = NewEdit(gbInfo, "edAdres", 518, y, 42);
}

void TfrmRS485_VKR::BuildAddress()
{
    panAddress = NewPanel(this, "panAddress", 305, 225);
    const char* captions[] = {"Aantal fans gevonden", "Huidig fan adres.", "Huidig fan Nr.", "Huidig segment nummer.",
                              "Huidig koeler nummer.", "Huidige koeler positie.", "Aantal koeler posities."};
    for (int i = 0; i < 7; ++i)
        NewLabel(panAddress, "", QString::fromUtf8(captions[i]), 8, 12 + 27 * i, 160);
    // Row n stands beside caption n of the list above, so the captions and the calls below must
    // keep the same order. The check box takes row 7, at 8 + 27 * 7 = 197.
    const auto rowY = [](int row) { return 8 + 27 * row; };
    edAantalFans = NewEdit(panAddress, "edAantalFans", 172, rowY(0), 89);
    edFanAdres = NewEdit(panAddress, "edFanAdres", 172, rowY(1), 89);
    edAantalFans->setReadOnly(true);
    edFanAdres->setReadOnly(true);
    edFanNr = NewEdit(panAddress, "edFanNr", 172, rowY(2), 89);
    butNieuwNr = NewButton(panAddress, "butNieuwNr", QStringLiteral("..."), 268, rowY(2), 25, 21);
    edSegmentNr2 = NewEdit(panAddress, "edSegmentNr2", 172, rowY(3), 89);
    butSegmentNr = NewButton(panAddress, "butSegmentNr", QStringLiteral("..."), 268, rowY(3), 25, 21);
    edKoelerNr2 = NewEdit(panAddress, "edKoelerNr2", 172, rowY(4), 89);
    butKoelerNr = NewButton(panAddress, "butKoelerNr", QStringLiteral("..."), 268, rowY(4), 25, 21);
    cbKoelerPos = NewList(panAddress, "cbKoelerPos", 172, rowY(5), 89);
    cbKoelerPosities = NewList(panAddress, "cbKoelerPosities", 172, rowY(6), 89);
    cbNr32Overslaan = Named(new QCheckBox(fantext::Text(fantext::SkipMultiples), panAddress), "cbNr32Overslaan",
                            8, rowY(7), 186, 17);
    // The caption stands left of the box.
    cbNr32Overslaan->setLayoutDirection(Qt::RightToLeft);
    Button1 = NewButton(panAddress, "Button1", fantext::Text(fantext::SkipTimes32), 200, rowY(7) - 4, 97);
    Button1->setEnabled(false);
    Button1->setVisible(false);
}

void TfrmRS485_VKR::Connect()
{
    connect(butFanAdres, &QPushButton::clicked, this, [this] { butFanAdresClick(butFanAdres); });
    connect(butFanConvert, &QPushButton::clicked, this, [this] { butFanAdresClick(butFanConvert); });
    // The lists' change handlers follow the installer's choices only, as the platform's did.
    connect(cbKoelerPos, &QComboBox::activated, this, [this] { cbKoelerPosChange(); });
    connect(cbKoelerPosities, &QComboBox::activated, this, [this] { cbKoelerPositiesChange(); });
    // Unlike `activated` above, currentIndexChanged also comes when the program changes the
    // selection, so SelectedFan follows in both cases.
    connect(cbFanNr3, &QComboBox::currentIndexChanged, this, [this] { cbFanNr3Change(); });
    // valueChanged comes for a value set by the program as well as by the user;
    // edDefaultTargeChange tells them apart by the enabled flag of panFanSetup.
    for (QSpinBox* spin : {edDefaultTarget, edFanTargetLimit, edRampUpDown, edFanDeltaPLimit, edFanDeltaPTimeout})
        connect(spin, &QSpinBox::valueChanged, this, [this] { edDefaultTargeChange(); });
    // The platform's click also comes when the program sets the box.
    for (QCheckBox* box : {chkDeltaPDig1, chkDeltaPDig2, chkDeltaPDig3, chkDeltaPCAN})
        connect(box, &QCheckBox::toggled, this, [this] { edDefaultTargeChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(edSegmentNr3, &QLineEdit::textChanged, this, [this] { edSegmentNr3Change(); });
    connect(edKoelerNr3, &QLineEdit::textChanged, this, [this] { edKoelerNr3Change(); });
    connect(butScan, &QPushButton::clicked, this, [this] { butScanClick(); });
    connect(cbMeting, &QComboBox::currentIndexChanged, this, [this] { cbMetingChange(); });
    connect(edMetingNr, &QLineEdit::textChanged, this, [this] { edMetingNrChange(); });
    connect(txtMetingValue, &QLineEdit::textChanged, this, [this] { edMetingNrChange(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(edCalibratieOffset, &QLineEdit::textChanged, this, [this] { edCalibratieOffsetChange(); });
    connect(edCalibratieGain, &QLineEdit::textChanged, this, [this] { edCalibratieGainChange(); });
    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    connect(cbKoelerPos3, &QComboBox::activated, this, [this] { cbTypeChange(); });
    connect(edTargetCorrection, &QSpinBox::valueChanged, this, [this] { cbTypeChange(); });
    // `button` is captured by value, since the loop variable is gone by the time a click comes.
    for (QPushButton* button : {butNieuwNr, butSegmentNr, butKoelerNr})
        connect(button, &QPushButton::clicked, this, [this, button] {
            // Tested at each click, so the callback may be set after the frame is built; without
            // one the click does nothing. The button passed tells which number is to be changed.
            if (OnAddressButton)
                OnAddressButton(button);
        });
}

// ---- input handlers ----

void TfrmRS485_VKR::cbKoelerPosChange()
{
    // A position cannot lie above the number of positions: choosing position 5 while 4 positions
    // are set raises the number to 5. Both lists count from 1, so their indexes compare directly.
    // setCurrentIndex does not emit `activated`, so the two handlers do not call each other.
    if (cbKoelerPos->currentIndex() > cbKoelerPosities->currentIndex())
        cbKoelerPosities->setCurrentIndex(cbKoelerPos->currentIndex());
}

void TfrmRS485_VKR::cbKoelerPositiesChange()
{
    // The same rule from the other side: lowering the number of positions to 3 while position 5 is
    // chosen brings the position down to 3.
    if (cbKoelerPosities->currentIndex() < cbKoelerPos->currentIndex())
        cbKoelerPos->setCurrentIndex(cbKoelerPosities->currentIndex());
}

void TfrmRS485_VKR::cbFanNr3Change()
{
    const int index = cbFanNr3->GetItemIndex();
    // No selection gives index -1 and a null SelectedFan. The cast is unchecked, so the objects in
    // this list must be TTool_FanItem; the pointer is borrowed and good only while that item
    // exists.
    SelectedFan = index < 0 ? nullptr : static_cast<TTool_FanItem*>(cbFanNr3->Items().Objects(index));
}

void TfrmRS485_VKR::edDefaultTargeChange()
{
    // A value set while panFanSetup itself is disabled does not count as an edit, so a program
    // that fills these fields has to do it in that state to leave GeneralChanged alone.
    if (OwnEnabled(panFanSetup))
        GeneralChanged = true;
}

void TfrmRS485_VKR::cbTypeChange()
{
    // The same rule for the selected fan, tested on gbFan instead of the whole panel, so that
    // filling the fan's fields and filling the general ones can be kept apart.
    if (OwnEnabled(gbFan))
        FanChanged = true;
}

void TfrmRS485_VKR::edSegmentNr3Change()
{
    // The limit holds even while gbFan is disabled; only the marking below depends on the group. A
    // replaced text runs this handler again, nested, before the next line is reached.
    HoldToLimit(edSegmentNr3, edSegmentNr3->Text(), SegmentLimit);
    if (OwnEnabled(gbFan))
        FanChanged = true;
}

void TfrmRS485_VKR::edKoelerNr3Change()
{
    HoldToLimit(edKoelerNr3, edKoelerNr3->Text(), CoolerLimit);
    if (OwnEnabled(gbFan))
        FanChanged = true;
}

void TfrmRS485_VKR::edMetingNrChange()
{
    // The edit takes up to five characters, so 99999 can be typed; anything above 65535 is cut to
    // it.
    HoldToLimit(edMetingNr, edMetingNr->Text(), MetingLimit);
}

void TfrmRS485_VKR::edCalibratieOffsetChange()
{
    // Text that is no number counts as 0, which lies within both limits, so a lone minus sign is
    // left standing while the user types on.
    const double value = NumberOf(edCalibratieOffset->text(), 0);
    if (value > OffsetHigh)
        edCalibratieOffset->setText(QStringLiteral("327.67"));
    if (value < OffsetLow)
        edCalibratieOffset->setText(QStringLiteral("-327.68"));
}

void TfrmRS485_VKR::edCalibratieGainChange()
{
    // Unreadable text counts as 10, below the limit, so empty or half-typed text is not replaced.
    // Only the upper limit is held here.
    if (NumberOf(edCalibratieGain->text(), GainDefault) > GainHigh)
        edCalibratieGain->setText(QStringLiteral("65.535"));
}

void TfrmRS485_VKR::Button3Click()
{
    butScan->setEnabled(true);
}

// ---- the action buttons' addressing dialog ----

bool TfrmRS485_VKR::ReadAddressStart()
{
    // One variable serves all the reads, so each field must be set before the next read overwrites
    // it. The first failed read ends the method with false; the fields before it are by then
    // already changed, and the caller does not show the dialog.
    std::uint16_t value = 0;
    const auto read = [&](std::uint16_t reg) { return ToolApp->ReadWordDirect(FanFamilyTop, 0, reg, value, 0); };
    // Positions count from 1 and the list from 0, so 3 selects index 2. A 0 or a number above the
    // list's count leaves the selection alone, which after the refill in butFanAdresClick is the
    // first entry. The lists must be filled before this runs.
    const auto selectPosition = [&](QComboBox* list) {
        if (value != 0 && value <= list->count())
            list->setCurrentIndex(value - 1);
    };
    if (!read(RegStartFanNr))
        return false;
    edFanNr->setText(QString::number(value));
    if (!read(RegSkip32))
        return false;
    cbNr32Overslaan->setChecked(value == 1);
    if (!read(RegSegment))
        return false;
    edSegmentNr2->setText(QString::number(value));
    if (!read(RegStartCooler))
        return false;
    edKoelerNr2->setText(QString::number(value));
    if (!read(RegStartPos))
        return false;
    selectPosition(cbKoelerPos);
    if (!read(RegPositions))
        return false;
    selectPosition(cbKoelerPosities);
    return true;
}

void TfrmRS485_VKR::butFanAdresClick(QObject* sender)
{
    // Has to come before `stop` is made, whose destructor uses the tool without a test of its own.
    if (!ToolApp)
        return;
    // Kept for the time the dialog is open: it selects the window title here and the program
    // command in AddrStartClick.
    AddrDialogConvert = sender == butFanConvert;
    // The stop goes out however the dialog ends, after the host form went.
    struct StopOnExit {
        TBaseToolApp* tool;
        ~StopOnExit() { tool->WriteWordDirect(FanFamilyTop, 0, ProgramStop, RegProgramState, 0); }
    };
    // Must stay declared above `host`, as locals are destroyed in reverse order. The return after
    // a failed ReadAddressStart passes through it too, so the stop is also written when the dialog
    // was never shown.
    const StopOnExit stop{ToolApp};
    auto host = std::make_unique<TfrmModal>(this, panAddress, fantext::Text(fantext::Ok),
                                            fantext::Text(fantext::Cancel));
    // Both lists are refilled with 1 to 6 at each opening, which drops the former selection, and
    // this has to be done before ReadAddressStart selects in them.
    cbKoelerPos->clear();
    for (int i = 1; i <= fanwords::CoolerPositions; ++i)
        cbKoelerPos->addItem(QString::number(i));
    cbKoelerPosities->clear();
    for (int i = 0; i < cbKoelerPos->count(); ++i)
        cbKoelerPosities->addItem(cbKoelerPos->itemText(i));
    if (!ReadAddressStart())
        return;
    edAantalFans->setText(QStringLiteral("0"));
    edFanAdres->setText(QStringLiteral("1"));
    host->setWindowTitle(fantext::Text(AddrDialogConvert ? fantext::ConvertTitle : fantext::AddressTitle));
    AddrCloseButton = host->AddResultButton(fantext::Text(fantext::Close), 1);
    AddrSkipButton = host->AddButton(fantext::Text(fantext::Skip), [this](QObject*) { AddrSkipClick(); });
    AddrSkipButton->setEnabled(false);
    AddrStartButton = host->AddButton(fantext::Text(fantext::Start), [this](QObject*) { AddrStartClick(); });
    ShowDialogModal(*host);
    // The three pointers have a meaning only while the dialog is open; they are cleared before the
    // host goes at the end of this function, so that none outlasts it.
    AddrCloseButton = AddrSkipButton = AddrStartButton = nullptr;
}

void TfrmRS485_VKR::AddrStartClick()
{
    // The fans known so far are dropped before the first write, and stay dropped when a write then
    // fails.
    if (ToolApp->Fans)
        ToolApp->Fans->Clear();
    const auto write = [this](std::uint16_t reg, int value) {
        return ToolApp->WriteWordDirect(FanFamilyTop, 0, static_cast<std::uint16_t>(value), reg, 0);
    };
    // Checked here rather than through IntegerOf, because unreadable text must start at fan 1 and
    // not at 0.
    bool ok = false;
    const int fanNr = edFanNr->text().trimmed().toInt(&ok);
    const int start = ok ? fanNr : 1;
    const int cooler = IntegerOf(edKoelerNr2->text());
    // From the index back to a position counted from 1; with nothing selected, index -1 gives 0.
    const int position = cbKoelerPos->currentIndex() + 1;
    // The writes go out in this order and end at the first that fails. The program command must
    // stay last, so that it is sent only when every start value has been written; after a failure
    // the earlier registers keep their new values but no program is started.
    const bool written = write(RegStartFanNr, start) && write(RegFanNr, start) &&
                         write(RegSkip32, cbNr32Overslaan->isChecked() ? 1 : 0) &&
                         write(RegSegment, IntegerOf(edSegmentNr2->text())) && write(RegStartCooler, cooler) &&
                         write(RegCooler, cooler) && write(RegStartPos, position) && write(RegPos, position) &&
                         write(RegPositions, cbKoelerPosities->currentIndex() + 1) &&
                         write(RegProgramState, AddrDialogConvert ? ProgramConvert : ProgramAddress);
    // The controls are left enabled, so that the start can be tried again from the open dialog.
    if (!written)
        return;
    // Once the program command is written, the segment, cooler and position inputs are locked, and
    // Start as well. butNieuwNr is not among them, so its click can still be used to ask for
    // another fan number.
    for (QWidget* control : std::initializer_list<QWidget*>{butSegmentNr, butKoelerNr, cbKoelerPos, cbKoelerPosities,
                                                            AddrStartButton})
        control->setEnabled(false);
}

void TfrmRS485_VKR::AddrSkipClick()
{
    // The result is not looked at: a write that fails changes nothing in the dialog.
    ToolApp->WriteWordDirect(FanFamilyTop, 0, ProgramSkip, RegProgramState, 0);
}
