// The measurements the fan interface reads: the list, the live value of the chosen one, its
// number, offset and gain, a two-point calibration against reference resistors and a scan of
// the bus from a start number.
#include "devices/fans/ToolSubApp_Fans.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "devices/SetupOutcome.h"
#include "devices/fans/FanTexts.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/fans/TypedNumber.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "foundation/SmallLookups.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/Timers.h"
#include "platform/ui/MaskEdit.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <utility>

namespace {

// The steps of the measurement window's procedure.
namespace measurestep {
constexpr int Open = 0;
constexpr int Reset = 1;
constexpr int LoadList = 2;
constexpr int Idle = 3;
constexpr int Close = 8;
constexpr int Closed = 9;
constexpr int Load = 10;
constexpr int Read = 11;
constexpr int Calibrating = 20;
} // namespace measurestep

// One bit for each setting MeasurementRead fetches: bit 0 the number, bit 1 the offset, bit 2 the
// gain. It has to match ReadBits and the order of the properties there.
constexpr std::uint32_t AllSettings = 7;
constexpr int ReadBits = 3;
// Calibration phases.
constexpr int PhaseStart = 0;
constexpr int PhaseCancelled = 1;
constexpr int PhaseEnd = 2;
// This value has to stay outside the range from PhaseAsk to PhaseAverage, because CalibrationStep
// takes a reading in that range and must do nothing while the question is open.
constexpr int PhaseWaiting = 3;
constexpr int PhaseAsk = 4;
constexpr int PhaseSettle = 5;
constexpr int PhaseFirstSample = 6;
constexpr int PhaseAverage = 7;
constexpr int PhaseNextPoint = 8;
constexpr int PhaseCompute = 9;
// In raw reading units, the limit included: 100 and 109 count as close, 100 and 110 do not.
constexpr int SettleDistance = 9;
// Includes the sample the average starts with, so nine new readings follow it.
constexpr int Samples = 10;
constexpr int ScanPauseMs = 1000;
constexpr int MaxStart = 65535;
constexpr std::int32_t Pt100At107Reference = 1795;
constexpr std::int32_t Pt100At138Reference = 9866;

// The text as a number in the user's notation; false for an empty text or one that is not.
bool LocaleNumber(const QString& text, double& value)
{
    if (text.trimmed().isEmpty())
        return false;
    try {
        // A text the parser refuses arrives as an exception and becomes false. A result that is
        // infinite or not a number is refused as well, since it could not be scaled to a word.
        value = ParseFloatLocale(text.trimmed(), 0);
        return std::isfinite(value);
    } catch (const rtl::EConvertError&) {
        return false;
    }
}

// Rounded to single precision and cut towards zero, as the controller's word takes it.
std::uint16_t ScaledWord(double value, int factor)
{
    // Single precision absorbs the small error of the product: 0.29 * 100 is just under 29 in
    // double precision and would be cut to 28, while as a float it is 29. The way through a signed
    // 32-bit number keeps negative values defined: -1.5 with factor 100 gives -150, stored as
    // 65386.
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(static_cast<float>(value * factor)));
}

void MarkModified(QLineEdit* edit)
{
    // Qt clears the modified flag on setText and sets it when the user types, so a value just read
    // from the controller shows white and a typed one yellow until it is saved.
    edit->setStyleSheet(edit->isModified() ? QStringLiteral("background: yellow") : QStringLiteral("background: white"));
}

QString Caption(const QLabel* label)
{
    return label->text().trimmed();
}

} // namespace

bool TToolSubApp_Fans::MeasurementSetupStep(bool& idle)
{
    // The scan waits inside a button's handler: the dialog's steps rest meanwhile.
    if (MeasScanning)
        return false;
    // Opening runs through Open, Reset and LoadList to Idle. A choice in the list leads through
    // Load and Read back to Idle, and the scan returns to Reset. The phase is remembered so that
    // GiveWay is asked only when a step has moved on; a step that still waits returns false.
    const int before = SubFase;
    switch (SubFase) {
    case measurestep::Open:
        MeasurementOpen();
        idle = false;
        [[fallthrough]];
    case measurestep::Reset:
        MeasurementReset();
        [[fallthrough]];
    case measurestep::LoadList: MeasurementLoadList(idle); break;
    case measurestep::Idle: MeasurementIdle(idle); break;
    case measurestep::Close:
        CloseDialog();
        // Set apart from Close so that a further call ends the task again without closing the
        // dialog a second time.
        SubFase = measurestep::Closed;
        [[fallthrough]];
    case measurestep::Closed: NewSubTask = 0; return true;
    case measurestep::Load: MeasurementLoad(idle); break;
    case measurestep::Read: MeasurementRead(idle); break;
    case measurestep::Calibrating:
        // Looked at before the calibration goes on, so no further phase runs once the dialog has a
        // result. That result is still set when Idle runs next, and Idle then goes to Close.
        if (DialogResult != 0) {
            // Closed mid-calibration: nothing is written, and the cursor comes back.
            CalibrationEnd();
            SubFase = measurestep::Idle;
            idle = false;
        } else if (CalibrationStep()) {
            SubFase = measurestep::Idle;
            idle = false;
        }
        break;
    default: return false;
    }
    return SubFase != before && GiveWay();
}

void TToolSubApp_Fans::MeasurementOpen()
{
    TfrmRS485_VKR& f = *Frame;
    auto* host = new TfrmModal(Frame.get(), f.panMeting, fantext::Text(fantext::Ok), fantext::Text(fantext::Cancel));
    Dialog = host;
    host->setWindowTitle(fantext::Text(fantext::MeasurementCaption));
    const auto click = [this](QObject* sender) { MeasurementButtonClick(sender); };
    // The buttons are kept as members because MeasurementButtonClick tells them apart by comparing
    // the sender with these pointers.
    MeasCloseButton = host->AddResultButton(fantext::Text(fantext::Close), 1);
    MeasSaveButton = host->AddButton(fantext::Text(fantext::Save), click);
    MeasCalibrateButton = host->AddButton(fantext::Text(fantext::Calibrate), click);
    MeasScanButton = host->AddButton(fantext::Text(fantext::Scan), click);
    // The panel stays disabled until MeasurementLoadList has filled the list, so nothing can be
    // chosen from a half-filled one.
    f.panMeting->setEnabled(false);
    ShowDialog();
    SubFase = measurestep::Reset;
}

// Runs at opening and again after a scan, to bring the dialog back to an empty state before the
// list is read anew.
void TToolSubApp_Fans::MeasurementReset()
{
    TfrmRS485_VKR& f = *Frame;
    MeasSaveButton->setEnabled(false);
    MeasCalibrateButton->setEnabled(false);
    rtl::TStringList& items = f.cbMeting->Items();
    items.BeginUpdate();
    items.Clear();
    // The first entry stands for no measurement, which makes the list index equal to the
    // measurement's number. The controller counts from 0, so requests use the number minus one:
    // entry 3 is index 2.
    items.Add(fantext::Text(fantext::None));
    items.EndUpdate();
    // Equal to the index MeasurementLoadList selects, so Idle does not take the refilled list for
    // a new choice.
    SelectedMeasurement = 0;
    for (QLineEdit* edit : {static_cast<QLineEdit*>(f.edMetingNr), f.edCalibratieOffset, f.edCalibratieGain}) {
        edit->setEnabled(false);
        edit->clear();
    }
    f.txtMetingValue->clear();
    // Shows the outcome of the scan that led here and empties it, so it appears once. Without a
    // scan the empty text clears the label.
    f.labProgress->setText(std::exchange(ScanOutcome, {}));
    SubFase = measurestep::LoadList;
}

void TToolSubApp_Fans::MeasurementLoadList(bool& idle)
{
    TfrmRS485_VKR& f = *Frame;
    std::uint16_t value = 0;
    // While the count is pending the step stays at LoadList and asks again on the next call.
    if (ToolApp->DeviceParamRequest(MeasurementCountProperty, Index(), value, TBaseToolApp::FlagsQueued) == TBaseToolApp::Pending)
        return;
    // When the count cannot be read the list keeps just its first entry, and the dialog still
    // opens up for use.
    if (ToolApp->LastResult == TBaseToolApp::Done) {
        // The function table's count overrules the interface's.
        const TToolFunctionEntry* function =
            ToolApp->HasFunction(MeasurementFunction) ? ToolApp->FindFunction(MeasurementFunction) : nullptr;
        const int count = function ? function->Param2 : value;
        rtl::TStringList& items = f.cbMeting->Items();
        items.BeginUpdate();
        for (int i = 1; i <= count; ++i)
            items.Add(QString::number(i));
        items.EndUpdate();
    }
    f.cbMeting->SetItemIndex(0);
    f.panMeting->setEnabled(true);
    SubFase = measurestep::Idle;
    idle = false;
}

void TToolSubApp_Fans::MeasurementIdle(bool& idle)
{
    TfrmRS485_VKR& f = *Frame;
    // Closing comes before everything else, so no new load or request starts once the dialog has a
    // result.
    if (DialogResult != 0) {
        SubFase = measurestep::Close;
        idle = false;
        return;
    }
    // While the list is open its index can move with the highlighted entry. The choice counts only
    // when the list has closed, and until then the old measurement stays the current one.
    const bool dropped = f.cbMeting->DroppedDown();
    if (!dropped && f.cbMeting->GetItemIndex() != SelectedMeasurement) {
        SelectedMeasurement = f.cbMeting->GetItemIndex();
        // Locked until the settings have been read, so the selection cannot change under requests
        // that use SelectedMeasurement. MeasurementLoad or SetMeasurementControls releases it.
        f.cbMeting->setEnabled(false);
        SubFase = measurestep::Load;
        idle = false;
        return;
    }
    // With the first entry selected there is no measurement to ask for: the index would be -1.
    if ((dropped ? SelectedMeasurement : f.cbMeting->GetItemIndex()) <= 0)
        return;
    std::uint16_t value = 0;
    // The live value is only shown: it rests while nobody sees it. A calibration's readings go on.
    if (InSight() && ToolApp->DeviceParamRequest(MeasValueProperty, static_cast<std::uint16_t>(SelectedMeasurement - 1),
                                                 value, TBaseToolApp::FlagsQueued) == TBaseToolApp::Done)
        f.txtMetingValue->setText(QString::number(value));
    // Judged anew on every idle step, so typing in one of the three edits is enough to enable Save
    // without a change handler.
    MeasSaveButton->setEnabled(f.edMetingNr->isModified() || f.edCalibratieOffset->isModified() ||
                               f.edCalibratieGain->isModified());
    for (QLineEdit* edit : {static_cast<QLineEdit*>(f.edMetingNr), f.edCalibratieOffset, f.edCalibratieGain})
        MarkModified(edit);
}

// The Save button is left out on purpose: MeasurementIdle decides about it from the modified
// flags.
void TToolSubApp_Fans::SetMeasurementControls(bool enabled)
{
    TfrmRS485_VKR& f = *Frame;
    for (QWidget* control : {static_cast<QWidget*>(MeasCloseButton), static_cast<QWidget*>(MeasScanButton),
                             static_cast<QWidget*>(MeasCalibrateButton), static_cast<QWidget*>(f.cbMeting),
                             static_cast<QWidget*>(f.edMetingNr), static_cast<QWidget*>(f.edCalibratieOffset),
                             static_cast<QWidget*>(f.edCalibratieGain)})
        control->setEnabled(enabled);
}

void TToolSubApp_Fans::MeasurementLoad(bool& idle)
{
    TfrmRS485_VKR& f = *Frame;
    // No measurement is selected, so there is nothing to read: what Idle locked is released and
    // the step returns there.
    if (SelectedMeasurement < 1) {
        MeasCloseButton->setEnabled(true);
        MeasScanButton->setEnabled(true);
        f.cbMeting->setEnabled(true);
        SubFase = measurestep::Idle;
        return;
    }
    // Emptied before reading, so a setting that cannot be read stays blank and does not show the
    // value of the measurement before.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(f.edMetingNr), f.edCalibratieOffset, f.edCalibratieGain}) {
        edit->setEnabled(false);
        edit->clear();
    }
    MeasSaveButton->setEnabled(false);
    MeasScanButton->setEnabled(false);
    MeasCalibrateButton->setEnabled(false);
    MeasReadFlags = AllSettings;
    SubFase = measurestep::Read;
    idle = false;
}

// Asks for every setting still open in each call, so the three requests can be under way together.
// With flags 7, answers for number and offset leave 4, and the next call asks only for the gain.
void TToolSubApp_Fans::MeasurementRead(bool& idle)
{
    TfrmRS485_VKR& f = *Frame;
    const std::uint32_t properties[] = {MeasNumberProperty, MeasOffsetProperty, MeasGainProperty};
    const auto index = static_cast<std::uint16_t>(SelectedMeasurement - 1);
    for (int bit = 0; bit < ReadBits; ++bit) {
        if (!(MeasReadFlags & (1u << bit)))
            continue;
        std::uint16_t value = 0;
        const int result = ToolApp->DeviceParamRequest(properties[bit], index, value, TBaseToolApp::FlagsCache);
        if (result == TBaseToolApp::Pending)
            continue;
        // Cleared for a failed request too: the setting is not asked for again and its edit stays
        // empty. Only a pending one keeps its bit.
        MeasReadFlags &= ~(1u << bit);
        if (result != TBaseToolApp::Done)
            continue;
        switch (bit) {
        case 0: f.edMetingNr->setText(QString::number(value)); break;
        case 1: ShowCalibrationOffset(value); break;
        default: ShowCalibrationGain(value); break;
        }
    }
    if (MeasReadFlags != 0)
        return;
    // The edits open once no request is left, so an answer that comes late cannot overwrite what
    // the user has begun to type.
    SetMeasurementControls(true);
    SubFase = measurestep::Idle;
    idle = false;
}

void TToolSubApp_Fans::ShowCalibrationOffset(std::uint16_t raw)
{
    // The word holds hundredths with a sign: 65386 is read as -150 and shown as -1.50, in the
    // user's notation that LocaleNumber reads back on saving.
    Frame->edCalibratieOffset->setText(
        rtl::FormatFloat(QStringLiteral("#0.00"), static_cast<std::int16_t>(raw) / 100.0L, rtl::ThreadFormatSettings()));
}

void TToolSubApp_Fans::ShowCalibrationGain(std::uint16_t raw)
{
    // The word holds thousandths without a sign: 1050 shows as 1.050, and 65.535 is the largest
    // gain it can hold.
    Frame->edCalibratieGain->setText(
        rtl::FormatFloat(QStringLiteral("#0.000"), raw / 1000.0L, rtl::ThreadFormatSettings()));
}

// ---- the buttons ----

void TToolSubApp_Fans::MeasurementButtonClick(QObject* sender)
{
    if (!sender)
        return;
    if (sender == MeasSaveButton) {
        SaveMeasurement();
    } else if (sender == MeasCalibrateButton && SubFase == measurestep::Idle) {
        // A fresh state drops phase, sums and counters of an earlier run, so every calibration
        // begins at its first point.
        CalibrationState = {};
        CalibrationState.PointCount = 2;
        CalibrationState.Points[0] = {0, Pt100At107Ohm, Pt100At107Reference};
        CalibrationState.Points[1] = {0, Pt100At138Ohm, Pt100At138Reference};
        // The click only sets the step. The work follows in later calls of MeasurementSetupStep,
        // whereas the scan below runs to its end inside the handler.
        SubFase = measurestep::Calibrating;
    } else if (sender == MeasScanButton && SubFase == measurestep::Idle) {
        ScanMeasurements();
    }
}

void TToolSubApp_Fans::SaveMeasurement()
{
    TfrmRS485_VKR& f = *Frame;
    // Without a selected measurement there is no index to write to.
    if (SelectedMeasurement < 1)
        return;
    // Every text is checked before anything is written: a bad one leaves the controller as it was.
    double gain = 0;
    double offset = 0;
    if (!LocaleNumber(f.edCalibratieGain->text(), gain)) {
        TellSetupBox(ToolApp->HostContainer, fantext::Text(fantext::NotANumber).arg(f.edCalibratieGain->text(), Caption(f.Label52)), TSetupBox::Warning);
        return;
    }
    if (!LocaleNumber(f.edCalibratieOffset->text(), offset)) {
        TellSetupBox(ToolApp->HostContainer, fantext::Text(fantext::NotANumber).arg(f.edCalibratieOffset->text(), Caption(f.Label51)), TSetupBox::Warning);
        return;
    }
    const auto index = static_cast<std::uint16_t>(SelectedMeasurement - 1);
    // Written in this order, with the label that names each one in a message. A gain of 1.05 goes
    // out as 1050, an offset of -1.5 as 65386.
    const struct {
        std::uint32_t property;
        std::uint16_t value;
        const QLabel* name;
    } writes[] = {{MeasNumberProperty, static_cast<std::uint16_t>(TypedNumberOr(f.edMetingNr->Text(), 0)), f.Label50},
                  {MeasGainProperty, ScaledWord(gain, 1000), f.Label52},
                  {MeasOffsetProperty, ScaledWord(offset, 100), f.Label51}};
    // The first refusal ends the saving. Settings written before it stay written, and the modified
    // flags stay set, so Save remains available for another try.
    for (const auto& w : writes)
        if (ToolApp->WriteParam(w.property, index, w.value, TBaseToolApp::FlagsNow) != TBaseToolApp::Done) {
            TellNotWritten(fantext::Text(fantext::NotSaved).arg(Caption(w.name)));
            return;
        }
    // Without this the next idle step would find the edits modified and enable Save again.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(f.edMetingNr), f.edCalibratieOffset, f.edCalibratieGain})
        edit->setModified(false);
    MeasSaveButton->setEnabled(false);
    const QString saved = fantext::Text(fantext::MeasurementSaved).arg(SelectedMeasurement);
    f.labProgress->setText(saved);
    LogSetupOutcome(ToolApp->HostContainer, saved);
}

// Waits without blocking the program: ModalWait lets other work run meanwhile, so whatever must
// rest during the pause needs a flag of its own, such as MeasScanning.
void TToolSubApp_Fans::Pause(std::uint32_t ms)
{
    bool over = false;
    const std::uint32_t timer = sys::SetTimer(ms, [&over](std::uint32_t id) {
        over = true;
        sys::KillTimer(id);
    });
    // A timer id of 0 means none could be set. The wait then ends at once, as nothing would ever
    // set the flag.
    sys::ModalWait::Run([&] { return over || timer == 0; });
    // The callback refers to a local variable, so the timer must not outlive this method, however
    // the wait ended.
    sys::KillTimer(timer);
}

void TToolSubApp_Fans::ScanMeasurements()
{
    TfrmRS485_VKR& f = *Frame;
    std::uint16_t proposal = 0;
    // A direct read takes the property in three parts: the top byte, the byte below it and the low
    // word. 0x15010005 would go in as 0x15, 0x01 and 0x0005.
    if (!ToolApp->ReadWordDirect(ScanStartProperty >> 24, (ScanStartProperty >> 16) & 0xFF, ScanStartProperty & 0xFFFF,
                                 proposal, Index())) {
        f.labProgress->setText(fantext::Text(fantext::ScanNotStarted));
        TellSetupBox(ToolApp->HostContainer, fantext::Text(fantext::ScanNotStarted), TSetupBox::Warning);
        return;
    }
    QString answer = QString::number(proposal);
    if (!InputQuery(fantext::Text(fantext::ScanTitle), fantext::Text(fantext::ScanStart), answer))
        answer = QString::number(proposal);
    const int start = TypedNumberOr(answer, 0);
    // A text that is no number becomes 0 and is refused here along with numbers that do not fit
    // the word, before anything is written.
    if (start < 1 || start > MaxStart)
        return;
    // The start number goes first, and if it is refused the count is left alone. The count is set
    // to 0 because the loop below compares its first reading with 0.
    if (ToolApp->WriteParam(ScanStartProperty, Index(), static_cast<std::uint16_t>(start), TBaseToolApp::FlagsAtOnce) !=
            TBaseToolApp::Done ||
        ToolApp->WriteParam(MeasurementCountProperty, Index(), 0, TBaseToolApp::FlagsAtOnce) != TBaseToolApp::Done) {
        TellNotWritten(fantext::Text(fantext::NotSaved).arg(fantext::Text(fantext::ScanStart)));
        return;
    }
    // Set before the first pause, because the pause lets MeasurementSetupStep be called while this
    // handler is still running.
    MeasScanning = true;
    f.labProgress->setText(fantext::Text(fantext::ScanRunning).arg(0));
    // The scan finds the measurements one by one: it is over when a second passes without one.
    std::uint16_t previous = 0;
    // Counts of 1, 3 and 3 end the scan at the third reading with 3 found. A first reading of 0
    // equals the starting value and ends it after one pause with none found.
    for (;;) {
        Pause(ScanPauseMs);
        // In line with the tool's rounds; a line longer than a pause does not hold the scan up.
        ToolApp->AwaitPacedTurn(MeasurementCountProperty, Index(), ScanPauseMs);
        std::uint16_t count = 0;
        if (!ToolApp->ReadWordDirect(MeasurementCountProperty >> 24, (MeasurementCountProperty >> 16) & 0xFF,
                                     MeasurementCountProperty & 0xFFFF, count, Index())) {
            // The outcome names the last count that was read, since this reading brought none.
            ScanOutcome = fantext::Text(fantext::ScanStopped).arg(previous);
            break;
        }
        // The header counts what the bus reports, not what was read before the scan.
        MeasurementCount = count;
        if (count == previous) {
            ScanOutcome = fantext::Text(fantext::ScanDone).arg(count);
            break;
        }
        previous = count;
        f.labProgress->setText(fantext::Text(fantext::ScanRunning).arg(count));
    }
    MeasScanning = false;
    // Back to Reset and not to Idle: the list is then rebuilt with the new count, and ScanOutcome
    // is shown there.
    SubFase = measurestep::Reset;
}

// ---- the calibration ----

bool TToolSubApp_Fans::CalibrationStep()
{
    TCalibrationState& c = CalibrationState;
    // The reading is refreshed before the phase uses it, so settling and averaging work with the
    // newest value at hand.
    if (c.Phase >= PhaseAsk && c.Phase <= PhaseAverage)
        CalibrationRead();
    switch (c.Phase) {
    case PhaseStart:
        c.PointIndex = 0;
        MeasCalibrateButton->setEnabled(false);
        // The list stays locked for the whole run, because the readings and the final writes go by
        // SelectedMeasurement.
        Frame->cbMeting->setEnabled(false);
        Frame->panMeting->setCursor(Qt::WaitCursor);
        c.Phase = PhaseAsk;
        return false;
    case PhaseCancelled:
        Frame->labProgress->setText(fantext::Text(fantext::Cancelled));
        LogSetupOutcome(ToolApp->HostContainer, fantext::Text(fantext::Cancelled));
        [[fallthrough]];
    case PhaseEnd: CalibrationEnd(); return true;
    case PhaseAsk:
        // Once the user has confirmed, settling starts in the same step. After a cancel the phase
        // is already PhaseCancelled and the next step handles it.
        if (CalibrationAsk())
            CalibrationSettle();
        return false;
    case PhaseSettle: CalibrationSettle(); return false;
    case PhaseFirstSample:
    case PhaseAverage: CalibrationAverage(); return false;
    case PhaseNextPoint:
        ++c.PointIndex;
        // With two points, index 1 leads back to the question for the second reference, and index
        // 2 leads to the computation.
        c.Phase = c.PointIndex >= c.PointCount ? PhaseCompute : PhaseAsk;
        return false;
    case PhaseCompute: CalibrationCompute(); return false;
    default: return false;
    }
}

// Undoes what PhaseStart changed. It serves the normal end, a cancel and a dialog closed midway,
// so anything PhaseStart comes to lock has to be released here too.
void TToolSubApp_Fans::CalibrationEnd()
{
    Frame->cbMeting->setEnabled(true);
    MeasCalibrateButton->setEnabled(true);
    Frame->panMeting->unsetCursor();
}

void TToolSubApp_Fans::CalibrationRead()
{
    std::uint16_t value = 0;
    if (ToolApp->DeviceParamRequest(MeasRawProperty, static_cast<std::uint16_t>(SelectedMeasurement - 1), value,
                                    TBaseToolApp::FlagsQueued) != TBaseToolApp::Done)
        return;
    // The raw word carries a sign: 65535 is a reading of -1.
    CalibrationState.Reading = static_cast<std::int16_t>(value);
    Frame->txtMetingValue->setText(QString::number(CalibrationState.Reading));
    // Counts only readings that have arrived. CalibrationAverage compares this counter to avoid
    // adding one reading twice.
    ++CalibrationState.ReadingCounter;
}

bool TToolSubApp_Fans::CalibrationAsk()
{
    TCalibrationState& c = CalibrationState;
    // Settling starts anew for each point, so the course of the previous reference has no part in
    // it.
    c.DetectState = 0;
    c.LastReading = 0;
    // The question waits inside this step; the steps that run meanwhile find the phase waiting.
    c.Phase = PhaseWaiting;
    const QString text = fantext::Text(fantext::ConnectReference)
                             .arg(rtl::FloatToStr(c.Points[static_cast<std::size_t>(c.PointIndex)].Temperature));
    if (AskOkCancel(fantext::Text(fantext::CalibrateCaption), text) != mrOk) {
        c.Phase = PhaseCancelled;
        return false;
    }
    c.Phase = PhaseSettle;
    Frame->labProgress->setText(fantext::Text(fantext::Detecting));
    return true;
}

// Settled when, after two readings within `SettleDistance` of each other, the reading has turned
// twice.
void TToolSubApp_Fans::CalibrationSettle()
{
    // Readings 100, 104, 108, 106, 107 go like this: 100 is too far from the starting 0; 104 is
    // close and rising, state 1; 108 still rises; 106 turns down, state 11; 107 turns up again,
    // and the reading counts as settled.
    TCalibrationState& c = CalibrationState;
    const std::int16_t last = c.LastReading;
    const std::int16_t now = c.Reading;
    switch (c.DetectState) {
    case 0:
        // Two equal values count as falling and go to state 2. In the later states an equal value
        // changes nothing, so a step without a new reading does no harm there.
        if (std::abs(last - now) <= SettleDistance)
            c.DetectState = last < now ? 1 : 2;
        break;
    case 1:
        if (last > now)
            c.DetectState = 11;
        break;
    case 2:
        if (last < now)
            c.DetectState = 22;
        break;
    case 11:
    case 22:
        if ((c.DetectState == 11 && last < now) || (c.DetectState == 22 && last > now)) {
            c.DetectState = 100;
            c.Phase = PhaseFirstSample;
        }
        break;
    case 100: c.Phase = PhaseFirstSample; break;
    default: break;
    }
    // LastReading is left as it was when averaging begins, because CalibrationAverage takes it as
    // its first sample. In the run above that is 106.
    if (c.Phase == PhaseFirstSample)
        CalibrationAverage();
    else
        c.LastReading = now;
}

void TToolSubApp_Fans::CalibrationAverage()
{
    TCalibrationState& c = CalibrationState;
    if (c.Phase == PhaseFirstSample) {
        c.Sum = c.LastReading;
        c.SampleCount = 1;
        // The reading that completed the second turn is marked as seen and left out, so the next
        // sample is one that arrives later.
        c.SeenCounter = c.ReadingCounter;
        c.Phase = PhaseAverage;
        Frame->labProgress->setText(fantext::Text(fantext::Averaging));
    }
    if (c.ReadingCounter == c.SeenCounter)
        return;
    c.SeenCounter = c.ReadingCounter;
    c.Sum += c.Reading;
    if (++c.SampleCount < Samples)
        return;
    TCalibrationPoint& point = c.Points[static_cast<std::size_t>(c.PointIndex)];
    // Cut towards zero: a sum of 1069 over ten samples gives 106, and -1069 gives -106.
    point.Average = static_cast<std::int32_t>(std::trunc(c.Sum / Samples));
    c.Phase = PhaseNextPoint;
    Frame->labProgress->setText(fantext::Text(fantext::Average).arg(point.Average));
}

void TToolSubApp_Fans::CalibrationCompute()
{
    TCalibrationState& c = CalibrationState;
    // Set before any return, so each way out of this method leads to PhaseEnd, where the next step
    // restores the controls.
    c.Phase = PhaseEnd;
    if (c.PointCount == 1)
        return;
    const double a0 = c.Points[0].Average;
    const double a1 = c.Points[1].Average;
    const double r0 = c.Points[0].Reference;
    const double r1 = c.Points[1].Reference;
    // Equal averages would make both divisions below divide by zero, and no line can be drawn
    // through them.
    if (a0 == a1) {
        TellSetupBox(ToolApp->HostContainer, fantext::Text(fantext::EqualAverages), TSetupBox::Warning);
        return;
    }
    // Offset and gain describe the line reference = gain * average + offset through both points.
    // Averages 1800 and 9800 with references 1795 and 9866 give an offset of -20.975, rounded to
    // -21 and shown as -0.21, and a gain of 1.008875, written as 1009 and shown as 1.009.
    const auto offset = static_cast<std::uint16_t>(RoundHalfAway((a0 * r1 - a1 * r0) / (a0 - a1)));
    const auto gain = static_cast<std::uint16_t>(RoundHalfAway((r0 - r1) / (a0 - a1) * 1000));
    const auto index = static_cast<std::uint16_t>(SelectedMeasurement - 1);
    // Unlike SaveMeasurement, a refusal does not stop here: the gain is still tried after a
    // refused offset, and one message names whatever was refused.
    QStringList refused;
    // The edits show what the controller confirmed, never what it may not hold.
    if (ToolApp->WriteParam(MeasOffsetProperty, index, offset, TBaseToolApp::FlagsNow) == TBaseToolApp::Done)
        ShowCalibrationOffset(offset);
    else
        refused << Caption(Frame->Label51);
    if (ToolApp->WriteParam(MeasGainProperty, index, gain, TBaseToolApp::FlagsNow) == TBaseToolApp::Done)
        ShowCalibrationGain(gain);
    else
        refused << Caption(Frame->Label52);
    if (!refused.isEmpty())
        TellNotWritten(fantext::Text(fantext::CalibrationNotConfirmed).arg(refused.join(QStringLiteral(", "))));
}
