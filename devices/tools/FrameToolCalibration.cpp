/*
 * Lists a device's measurements with their offset and gain, shows live readings of the chosen one
 * and calibrates it against one or two reference points. `MainTask` drives the work: `ListState`
 * steps through the listing, and its value 10 hands over to `CalibrationStep`. `PollTick` reads
 * the live values on a timer of its own and raises `ReadCount`, by which the calibration knows
 * that a new sample has come. A device with registers holds offset 0 and gain 1 during a run, so a
 * run that does not end in new values has to put the old ones back through `RestoreSaved`.
 */
#include "devices/tools/FrameToolCalibration.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClient.h"
#include "controls/VuskComboBox.h"
#include "devices/SetupOutcome.h"
#include "devices/tools/BaseToolApp.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/TimeUtils.h"
#include "platform/sys/TickCount.h"

#include <QApplication>
#include <QHideEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr std::int32_t PollTimerValue = 1;
// The raw, calibrated, gain and offset registers are bases to which the measurement's position is
// added: position 2 has its gain at 162 and its offset at 192. The properties below take the
// position as their index instead.
constexpr std::uint32_t RawRegister = 120;
constexpr std::uint32_t CalibratedRegister = 130;
constexpr std::uint32_t GainRegister = 160;
constexpr std::uint32_t OffsetRegister = 190;
constexpr std::uint32_t ApplyRegister = 250;
constexpr std::uint32_t RawProperty = 0x01160000;
constexpr std::uint32_t CalibratedProperty = 0x01160002;
constexpr std::uint32_t MeasuredProperty = 0x01160006;
constexpr std::uint32_t OffsetProperty = 0x0116000E;
constexpr std::uint32_t GainProperty = 0x01160010;
constexpr std::uint16_t RegisterListType = 4;
constexpr int RegisterListMax = 8;
constexpr int UnitGain = 10000;
constexpr double RegisterGainScale = 10000;
// A gain of 1 is held as 10000 in the registers but as 1000000000 in the properties.
constexpr double PropertyGainScale = 1000000000;
// The largest difference between two readings at which the wait for a steady value can begin.
constexpr int SettleStep = 9;
constexpr int CalibrationSamples = 10;

constexpr std::int32_t MeasurementText = 99705;
constexpr std::int32_t DetectingText = 99706;
constexpr std::int32_t AveragingText = 99707;
constexpr std::int32_t AverageText = 99708;
constexpr std::int32_t CancelledText = 99709;
constexpr std::int32_t ConnectCaptionText = 99710;
constexpr std::int32_t ConnectText = 99711;
constexpr std::int32_t OnePointCaptionText = 99712;
constexpr std::int32_t OnePointPromptText = 99713;
constexpr std::int32_t UpperRangeText = 99714;
constexpr std::int32_t LowerRangeText = 99715;
constexpr std::int32_t ReferenceText = 99716;
constexpr std::int32_t NotWrittenText = 99717;
constexpr std::int32_t EqualAveragesText = 99718;
constexpr std::int32_t NotANumberText = 99719;
constexpr std::int32_t RawCaptionText = 130000;
constexpr std::int32_t MeasuredCaptionText = 130001;
constexpr std::int32_t CalibratedCaptionText = 130002;
constexpr std::int32_t OffsetCaptionText = 130003;
constexpr std::int32_t GainCaptionText = 130004;
constexpr std::int32_t ListingText = 130005;
constexpr std::int32_t NoMeasurementsText = 130006;
constexpr std::int32_t CalibratedText = 130007;
constexpr std::int32_t NoAnswerText = 138000;

// The buttons stand right of the values, as wide as their longest caption in either language.
constexpr int ButtonLeft = 232;
constexpr int LeastButtonWidth = 150;
constexpr int ButtonPadding = 16;

QString FrameText(std::int32_t id)
{
    return VuskCore ? VuskCore->GetText(id) : QString();
}

QLabel* CalibrationLabel(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(x, y, w, 16);
    return label;
}

// A value's caption left of it.
void CaptionLabel(QWidget* parent, std::int32_t textId, int y)
{
    auto* label = new QLabel(FrameText(textId), parent);
    label->setProperty("Tag", textId);
    label->setGeometry(8, y, 116, 16);
}

QPushButton* CalibrationButton(QWidget* parent, const char* name, std::int32_t textId, int x, int y)
{
    auto* button = new QPushButton(FrameText(textId), parent);
    button->setObjectName(QLatin1String(name));
    // The tag keeps the text number, from which `FitButtonsToCaptions` fetches the caption in each
    // language.
    button->setProperty("Tag", textId);
    button->setGeometry(x, y, LeastButtonWidth, 25);
    return button;
}

// The user's number in the user's notation or the C one; none for anything else.
std::optional<double> TypedDecimal(const QString& text)
{
    bool ok = false;
    // The user's own notation is tried first, so it decides wherever both would accept the text.
    const double value = QLocale::system().toDouble(text.trimmed(), &ok);
    if (ok)
        return value;
    const double plain = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(plain) : std::nullopt;
}

} // namespace

TfrmToolCalibration::TfrmToolCalibration(QWidget* owner) : THostedPanel(owner)
{
    setObjectName(QStringLiteral("frmToolCalibration"));
    resize(370, 196);
    cboMetering = new TVuskComboBox(this);
    cboMetering->setObjectName(QStringLiteral("cboMetering"));
    cboMetering->setGeometry(8, 8, 145, 22);
    // The choice stays locked until `ListComplete`, as records are still being added to the list.
    cboMetering->setEnabled(false);
    // Each value with its caption, so that the engineer knows what the numbers are.
    const int rows[] = {38, 56, 74, 92, 110};
    const std::int32_t captions[] = {RawCaptionText, MeasuredCaptionText, CalibratedCaptionText, OffsetCaptionText,
                                     GainCaptionText};
    for (int i = 0; i < 5; ++i)
        CaptionLabel(this, captions[i], rows[i]);
    labCalibrated = CalibrationLabel(this, "labCalibrated", 128, rows[0], 96);
    labMeasuredR = CalibrationLabel(this, "labMeasuredR", 128, rows[1], 96);
    labCalibratedT = CalibrationLabel(this, "labCalibratedT", 128, rows[2], 96);
    labOffset = CalibrationLabel(this, "labOffset", 128, rows[3], 96);
    labGain = CalibrationLabel(this, "labGain", 128, rows[4], 96);
    // The progress, the result or why there is none; a reason may take two lines.
    labProgress = CalibrationLabel(this, "labProgress", 8, 132, 354);
    labProgress->setFixedHeight(34);
    labProgress->setWordWrap(true);
    labProgress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labProgress->setText(FrameText(ListingText));
    Label1 = CalibrationLabel(this, "Label1", 8, 176, 30);
    Label2 = CalibrationLabel(this, "Label2", 40, 176, 30);
    butCalibreer = CalibrationButton(this, "butCalibreer", UpperRangeText, ButtonLeft, 8);
    TntButton1 = CalibrationButton(this, "TntButton1", LowerRangeText, ButtonLeft, 38);
    TntButton2 = CalibrationButton(this, "TntButton2", ReferenceText, ButtonLeft, 68);
    FitButtonsToCaptions();
    // This timer only refreshes the two state labels, and `showEvent` starts it for the developer
    // level alone. The live values come from `PollTick`.
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);

    connect(cboMetering, &QComboBox::currentIndexChanged, this, [this] { cboMeteringChange(); });
    connect(butCalibreer, &QPushButton::clicked, this, [this] { butCalibreerClick(); });
    connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
    connect(TntButton2, &QPushButton::clicked, this, [this] { TntButton2Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    if (VuskCore)
        VuskCore->AddMainTask(TMainTaskEvent(this, &TfrmToolCalibration::MainTask));
    TBrakvelTimers::StartTimer(static_cast<std::uint32_t>(PollIntervalMs), PollTimerValue, 0,
                               TTimerCallback(this, &TfrmToolCalibration::PollTick));
    // Nothing is read yet: `MainTask` waits until the frame shows and has a tool, and then state 1
    // starts the listing.
    ListState = 1;
}

void TfrmToolCalibration::FitButtonsToCaptions()
{
    // Captions are measured in both languages, so that a change of language does not cut one off.
    int widest = LeastButtonWidth;
    for (QPushButton* button : {butCalibreer, TntButton1, TntButton2})
        for (const std::int32_t language : {1, 2}) {
            const QString caption =
                VuskCore ? VuskCore->GetTextInLanguage(button->property("Tag").toInt(), language) : button->text();
            widest = std::max(widest, button->fontMetrics().horizontalAdvance(caption) + ButtonPadding);
        }
    for (QPushButton* button : {butCalibreer, TntButton1, TntButton2})
        button->resize(widest, button->height());
    // Even with the least button width this makes 232 + 150 + 8 = 390, wider than the 370 set in
    // the constructor.
    resize(std::max(width(), ButtonLeft + widest + 8), height());
}

TfrmToolCalibration::~TfrmToolCalibration()
{
    // The task and the timer go before the restore below, because its writes wait in a nested loop
    // that could otherwise run them on a frame being destroyed.
    if (VuskCore)
        VuskCore->RemoveMainTask(TMainTaskEvent(this, &TfrmToolCalibration::MainTask));
    TBrakvelTimers::StopTimers(TTimerCallback(this, &TfrmToolCalibration::PollTick));
    // Closed while calibrating: the device holds offset 0 and gain 1 for the readings.
    if (ListState == 10)
        RestoreSaved();
    SetBusyCursor(false);
    // `Current` points at one of the records that `ClearList` frees.
    Current = nullptr;
    ClearList();
}

// Chooses between the two ways to reach the values: true for 16-bit registers, false for indexed
// properties. Listing, polling, scaling and writing all ask it, so they must agree on the answer
// within a run.
bool TfrmToolCalibration::Calibratable() const
{
    return ToolApp && TTerminalDeviceData::IsCalibratable(ToolApp->Device);
}

bool TfrmToolCalibration::ShowsDiagnostics() const
{
    return ToolApp && ToolApp->Connection && ToolApp->Connection->GetEffectiveUserLevel() >= TVuskClient::DeveloperLevel;
}

void TfrmToolCalibration::showEvent(QShowEvent* event)
{
    THostedPanel::showEvent(event);
    // The listing's bound counts only while the frame shows: its steps rest while it is hidden.
    if (listingPausedAt && !event->spontaneous()) {
        // Moves the start by the time spent hidden. A listing begun at 1000 and hidden from 5000
        // to 9000 now counts from 5000, so 4000 ms have passed at 9000, just as when it was
        // hidden.
        ListingSince += sys::GetTickCount() - *listingPausedAt;
        listingPausedAt.reset();
    }
    const bool diagnostics = ShowsDiagnostics();
    Label1->setVisible(diagnostics);
    Label2->setVisible(diagnostics);
    if (diagnostics)
        Timer1->start();
}

void TfrmToolCalibration::hideEvent(QHideEvent* event)
{
    Timer1->stop();
    // Spontaneous events come from the window system and do not pause the count. A time already
    // noted is kept, so a second hide does not shorten the pause.
    if (!event->spontaneous() && !listingPausedAt)
        listingPausedAt = sys::GetTickCount();
    THostedPanel::hideEvent(event);
}

void TfrmToolCalibration::ClearList()
{
    rtl::TStringList& items = cboMetering->Items();
    // The list items hold plain pointers to the records, so these are deleted before the list is
    // emptied. Both callers clear `Current` beforehand.
    for (int i = 0; i < items.Count(); ++i)
        delete items.Objects(i);
    items.Clear();
}

void TfrmToolCalibration::AddMeasurement(int offset)
{
    auto* record = new TMeasurement();
    record->Offset = offset;
    // The number shown counts from 1. The gain follows in the next state, which is why
    // `ListCursor` is not raised here.
    cboMetering->Items().AddObject(FrameText(MeasurementText).arg(ListCursor + 1), record);
}

// ---- the main task: listing, then calibrating ----

void TfrmToolCalibration::MainTask(bool& done)
{
    // Writes wait for the device in a nested loop that runs the idle tasks again: a step must not
    // start inside its own write.
    if (!isVisible() || !ToolApp || inMainTask)
        return;
    inMainTask = true;
    try {
        ListStep(done);
    } catch (...) {
        // Left set after an exception, the flag would stop both listing and calibrating from then
        // on.
        inMainTask = false;
        throw;
    }
    inMainTask = false;
}

// State 1 starts a listing. States 2 and 3 read offset and gain as properties, 4 and 5 read them
// as registers, 10 calibrates and 0 rests. A read that is still pending leaves the state alone, so
// the next run repeats the same call. `done` is set to false where a step got further and the next
// one can follow.
void TfrmToolCalibration::ListStep(bool& done)
{
    const int count = cboMetering->Items().Count();
    const auto cursor = static_cast<std::uint16_t>(ListCursor);
    // A device that never answers is asked again for ever: the list ends with what it gave.
    if (ListState >= 2 && ListState <= 5 && sys::GetTickCount() - ListingSince > ListingBoundMs) {
        ListComplete(false);
        return;
    }
    switch (ListState) {
    case 1:
        ListingSince = sys::GetTickCount();
        Current = nullptr;
        ClearList();
        ListState = Calibratable() ? 4 : 2;
        ListCursor = 0;
        done = false;
        break;
    case 2: {
        std::uint32_t value = 0;
        const int result = ToolApp->ReadParam32(OffsetProperty, cursor, value, 0);
        if (result == TBaseToolApp::Done) {
            // The word pair is taken as signed: 0xFFFFFFF6 becomes -10.
            AddMeasurement(static_cast<std::int32_t>(value));
            ListState = 3;
            done = false;
        } else if (result == TBaseToolApp::Failed) {
            // The first offset that fails ends the list with the records found so far, since the
            // number of measurements is not known beforehand.
            ListComplete();
        }
        break;
    }
    case 3: {
        // The gain is stored in the record at the cursor, so that record must exist; otherwise
        // state 2 reads its offset first.
        if (ListCursor >= count) {
            ListState = 2;
            break;
        }
        std::uint32_t value = 0;
        const int result = ToolApp->ReadParam32(GainProperty, cursor, value, 0);
        if (result == TBaseToolApp::Pending)
            break;
        // A gain that fails leaves the record's initial value in place, and the listing still goes
        // on to the next measurement.
        if (result == TBaseToolApp::Done)
            static_cast<TMeasurement*>(cboMetering->Items().Objects(ListCursor))->Gain = static_cast<std::int32_t>(value);
        ++ListCursor;
        ListState = 2;
        done = false;
        break;
    }
    case 4: {
        // A calibratable device of another type ends here with an empty list; one of this type
        // gives at most eight measurements.
        if (!ToolApp->Device || ToolApp->Device->DeviceType != RegisterListType || ListCursor >= RegisterListMax) {
            ListComplete();
            break;
        }
        std::uint16_t value = 0;
        const int result = ToolApp->DeviceParamRequest(OffsetRegister + cursor, 0, value, 0);
        if (result == TBaseToolApp::Done) {
            // The offset register is signed, so 65526 becomes -10, whereas the gain register in
            // state 5 is taken unsigned.
            AddMeasurement(static_cast<std::int16_t>(value));
            ListState = 5;
            done = false;
        } else if (result == TBaseToolApp::Failed) {
            ListComplete();
        }
        break;
    }
    case 5: {
        if (ListCursor >= count) {
            ListState = 4;
            break;
        }
        std::uint16_t value = 0;
        const int result = ToolApp->DeviceParamRequest(GainRegister + cursor, 0, value, 0);
        if (result == TBaseToolApp::Pending)
            break;
        if (result == TBaseToolApp::Done)
            static_cast<TMeasurement*>(cboMetering->Items().Objects(ListCursor))->Gain = value;
        ++ListCursor;
        ListState = 4;
        done = false;
        break;
    }
    case 10: {
        const int step = CalStep;
        CalibrationStep();
        // While the calibration waits for samples its step stays the same, and `done` is left as
        // it was.
        if (CalStep != step)
            done = false;
        break;
    }
    default: ListState = 0; break;
    }
}

void TfrmToolCalibration::ListComplete(bool answered)
{
    cboMetering->setEnabled(true);
    ListState = 0;
    // The first measurement at once, so that its live values show without a further click.
    const bool any = cboMetering->Items().Count() > 0;
    labProgress->setText(!answered ? FrameText(NoAnswerText) : any ? QString() : FrameText(NoMeasurementsText));
    // A measurement that is already chosen is kept.
    if (any && cboMetering->GetItemIndex() < 0)
        cboMetering->SetItemIndex(0);
}

void TfrmToolCalibration::cboMeteringChange()
{
    const int index = cboMetering->GetItemIndex();
    if (index < 0 || index >= cboMetering->Items().Count()) {
        Current = nullptr;
        return;
    }
    CurrentIndex = static_cast<std::uint16_t>(index);
    Current = static_cast<TMeasurement*>(cboMetering->Items().Objects(index));
    ShowValues();
}

void TfrmToolCalibration::ShowValues()
{
    labOffset->setText(QString::number(Current->Offset));
    labGain->setText(QString::number(Current->Gain));
}

// ---- live values ----

void TfrmToolCalibration::PollTick(std::int32_t, std::int32_t userValue, std::int32_t)
{
    // Polling rests until a measurement is chosen, but it goes on during a calibration, which
    // lives on these readings.
    if (userValue != PollTimerValue || !ToolApp || !Current)
        return;
    // Live values never come from the cache (a cached reading would stand still), and like every
    // word a tool asks again and again they wait their turns at the tool's pacer.
    constexpr std::uint32_t Live = TBaseToolApp::FlagsQueued;
    const bool registers = Calibratable();
    std::uint16_t word = 0;
    std::uint32_t value = 0;
    if (PollStep != 1 && PollStep != 2)
        PollStep = 0;
    // A round has two steps for registers and three for properties. A read that is not Done
    // returns without moving `PollStep`, so the next tick asks for the same value again.
    switch (PollStep) {
    case 0:
        if (registers) {
            if (ToolApp->DeviceParamRequest(RawRegister + CurrentIndex, 0, word, Live) != TBaseToolApp::Done)
                return;
            Current->Raw = word;
            // For a register device the raw word is also the reading to average; the others get
            // `Reading` from a property of its own in step 1. `ReadCount` rises only together with
            // `Reading`, as it marks a new sample.
            Current->Reading = word;
            ++Current->ReadCount;
            labCalibrated->setText(QString::number(word));
            labMeasuredR->setText(QString::number(word));
        } else {
            if (ToolApp->DeviceParamRequest(RawProperty, CurrentIndex, word, Live) != TBaseToolApp::Done)
                return;
            Current->Raw = word;
            labCalibrated->setText(QString::number(word));
        }
        PollStep = 1;
        break;
    case 1:
        if (registers) {
            if (ToolApp->DeviceParamRequest(CalibratedRegister + CurrentIndex, 0, word, Live) != TBaseToolApp::Done)
                return;
            // Kept at ten times the register's value: 253 shows as 2530.
            Current->Calibrated = word * 10;
            labCalibratedT->setText(QString::number(Current->Calibrated));
            PollStep = 0;
        } else {
            if (ToolApp->ReadParam32(MeasuredProperty, CurrentIndex, value, Live) != TBaseToolApp::Done)
                return;
            Current->Reading = static_cast<std::int32_t>(value);
            ++Current->ReadCount;
            labMeasuredR->setText(QString::number(Current->Reading));
            PollStep = 2;
        }
        break;
    case 2:
        if (ToolApp->ReadParam32(CalibratedProperty, CurrentIndex, value, Live) != TBaseToolApp::Done)
            return;
        Current->Calibrated = static_cast<std::int32_t>(value);
        labCalibratedT->setText(QString::number(Current->Calibrated));
        labMeasuredR->setText(QString::number(Current->Reading));
        PollStep = 0;
        break;
    default: break;
    }
}

void TfrmToolCalibration::Timer1Timer()
{
    Label1->setText(QString::number(PollStep));
    Label2->setText(QString::number(CalStep));
}

// ---- starting ----

void TfrmToolCalibration::butCalibreerClick()
{
    StartTwoPoint(18, 1070, 98.8, 1380);
}

void TfrmToolCalibration::TntButton1Click()
{
    StartTwoPoint(0, 1000, 18, 1070);
}

void TfrmToolCalibration::TntButton2Click()
{
    // A click while the list is being read, or during another run, does nothing.
    if (ListState != 0 || !Current)
        return;
    QString text;
    if (!InputQuery(FrameText(OnePointCaptionText), FrameText(OnePointPromptText), text))
        return;
    const std::optional<double> reference = TypedDecimal(text);
    if (!reference) {
        Tell(FrameText(NotANumberText).arg(text));
        return;
    }
    CalStep = 0;
    PointCount = 1;
    Points[0].Reference = *reference;
    // A calibratable device reads hundredths of a degree; the others take a resistance in ohm.
    Points[0].Expected = static_cast<int>(*reference * (Calibratable() ? 100 : 1000));
    StartCalibration();
}

void TfrmToolCalibration::StartTwoPoint(double t0, double r0, double t1, double r1)
{
    if (ListState != 0 || !Current)
        return;
    CalStep = 0;
    PointCount = 2;
    Points[0].Reference = t0;
    Points[1].Reference = t1;
    const bool registers = Calibratable();
    // For the point 18 with 1070, a register device should read 1800 and the others 1070000.
    Points[0].Expected = static_cast<int>(registers ? t0 * 100 : r0 * 1000);
    Points[1].Expected = static_cast<int>(registers ? t1 * 100 : r1 * 1000);
    StartCalibration();
}

void TfrmToolCalibration::StartCalibration()
{
    // Asked before anything is changed, so a refused run leaves controls and device as they were.
    if (!ToolApp->MayWrite()) {
        ToolApp->TellWriteRefused();
        return;
    }
    // These are what `RestoreSaved` writes back if the run is cancelled or fails.
    SavedOffset = Current->Offset;
    SavedGain = Current->Gain;
    EnableControls(false);
    // Uncalibrated readings while the points are measured; the run starts once they are.
    if (Calibratable()) {
        // Set before the first write, because the second may fail after the first has already
        // changed the device.
        deviceTouched = true;
        if (!ToolApp->WriteWordRetry(OffsetRegister + CurrentIndex, 0, 0) ||
            !ToolApp->WriteWordRetry(GainRegister + CurrentIndex, 0, UnitGain)) {
            Tell(FrameText(NotWrittenText));
            // The restore must come before `Finish`, which clears `deviceTouched`; after that
            // `RestoreSaved` would do nothing.
            RestoreSaved();
            Finish();
            return;
        }
    }
    // Set last: the writes above run the main tasks in their waiting loop, and with the state
    // still 0 those cannot start the calibration early.
    ListState = 10;
}

void TfrmToolCalibration::EnableControls(bool enabled)
{
    cboMetering->setEnabled(enabled);
    butCalibreer->setEnabled(enabled);
    TntButton1->setEnabled(enabled);
    TntButton2->setEnabled(enabled);
}

// ---- the calibration ----

void TfrmToolCalibration::CalibrationStep()
{
    switch (CalStep) {
    case 0:
        PointIndex = 0;
        SetBusyCursor(true);
        CalStep = 4;
        break;
    case 4: {
        DetectState = 0;
        LastValue = 0;
        // The step rests at 3 while the question is open, so a call from the box's own loop would
        // find nothing to do.
        CalStep = 3;
        if (PointCount == 2) {
            const QString message = FrameText(ConnectText).arg(QString::number(Points[PointIndex].Reference, 'g'));
            if (AskOkCancel(FrameText(ConnectCaptionText), message) != mrOk) {
                CalStep = 1;
                return;
            }
        }
        CalStep = 5;
        labProgress->setText(FrameText(DetectingText));
        Detect();
        break;
    }
    case 5: Detect(); break;
    case 6:
    case 7:
        // Steps can run more often than readings arrive; without this test one reading would be
        // added several times.
        if (Current->ReadCount != LastSeen) {
            LastSeen = Current->ReadCount;
            SampleSum += Current->Reading;
            ++SampleCount;
            if (SampleCount >= CalibrationSamples) {
                // The average is cut to a whole number: ten samples that add up to 10705 give
                // 1070.
                Points[PointIndex].Average = static_cast<int>(std::trunc(SampleSum / CalibrationSamples));
                CalStep = 8;
                labProgress->setText(FrameText(AverageText).arg(Points[PointIndex].Average));
            }
        }
        break;
    case 8:
        ++PointIndex;
        CalStep = PointIndex < PointCount ? 4 : 9;
        break;
    case 9: {
        const double a0 = Points[0].Average;
        const double e0 = Points[0].Expected;
        double gain = 1;
        // With one point the gain stays 1 and only the offset moves: an average of 2130 where 2150
        // is expected gives offset 20.
        double offset = e0 - a0;
        if (PointCount == 2) {
            const double a1 = Points[1].Average;
            const double e1 = Points[1].Expected;
            if (a0 == a1) {
                // No line runs through two equal readings: nothing is written.
                Tell(FrameText(EqualAveragesText));
                RestoreSaved();
                CalStep = 2;
                break;
            }
            // Puts the line expected = gain * reading + offset through both points. Averages 1000
            // and 3000 with expected values 1150 and 3350 give gain 1.1 and offset 50, and 1.1 *
            // 1000 + 50 is 1150 again. The gain is then written as 11000 to registers or
            // 1100000000 to properties.
            gain = (e0 - e1) / (a0 - a1);
            offset = (a0 * e1 - a1 * e0) / (a0 - a1);
        }
        // Both are kept in 64 bits, so that `WriteCalibration` can test their range before they
        // are narrowed.
        const std::int64_t newOffset = RoundHalfAway(offset);
        const std::int64_t newGain = RoundHalfAway(gain * (Calibratable() ? RegisterGainScale : PropertyGainScale));
        if (WriteCalibration(newOffset, newGain)) {
            // The record changes only after the device has taken the values; after a failure
            // `ShowValues` shows the old ones again.
            Current->Offset = static_cast<int>(newOffset);
            Current->Gain = static_cast<int>(newGain);
            labProgress->setText(FrameText(CalibratedText).arg(newOffset).arg(newGain));
        } else {
            Tell(FrameText(NotWrittenText));
            RestoreSaved();
        }
        ShowValues();
        CalStep = 2;
        break;
    }
    case 1:
        labProgress->setText(FrameText(CancelledText));
        RestoreSaved();
        CalStep = 2;
        break;
    case 2: Finish(); break;
    default: break;
    }
}

void TfrmToolCalibration::Tell(const QString& reason)
{
    labProgress->setText(reason);
    TellSetupBox(ToolApp ? ToolApp->HostContainer : nullptr, reason, TSetupBox::Error);
}

// Takes the reading as steady once it has turned twice. If successive calls see 500, 505, 508, 506
// and 507, the small step to 505 sets the direction up, 506 is the first turn and 507 the second.
// A start in the downward direction works the same way mirrored.
void TfrmToolCalibration::Detect()
{
    const int r = Current->Reading;
    // A reference, so that what is assigned to `l` below is still there at the next call.
    int& l = LastValue;
    bool settled = false;
    switch (DetectState) {
    case 0:
        // Two equal readings count as falling, as only a real rise chooses state 1.
        if (std::abs(l - r) <= SettleStep)
            DetectState = l < r ? 1 : 2;
        break;
    case 1:
        if (l > r)
            DetectState = 11;
        break;
    case 2:
        if (l < r)
            DetectState = 22;
        break;
    case 11: settled = l < r; break;
    case 22: settled = l > r; break;
    case 100: settled = true; break;
    default: break;
    }
    if (!settled) {
        l = r;
        return;
    }
    DetectState = 100;
    // The first sample is the reading before the present one: 506 in the example above.
    SampleSum = l;
    SampleCount = 1;
    // Marks the present reading as seen, so the call below adds nothing and the other nine samples
    // come from later polls.
    LastSeen = Current->ReadCount;
    CalStep = 7;
    labProgress->setText(FrameText(AveragingText));
    CalibrationStep();
}

void TfrmToolCalibration::Finish()
{
    // From here the device keeps what it holds: a later `RestoreSaved` must not undo a finished
    // calibration.
    deviceTouched = false;
    EnableControls(true);
    SetBusyCursor(false);
    CalStep = 3;
    ListState = 0;
}

bool TfrmToolCalibration::WriteCalibration(std::int64_t offset, std::int64_t gain)
{
    // Set before the writes, so that `RestoreSaved` can undo a calibration that was only partly
    // written.
    deviceTouched = true;
    if (!Calibratable()) {
        // At this scale a gain of 2.2 would be 2200000000, above the limit of 2147483647, so it is
        // refused before anything is sent.
        if (offset < std::numeric_limits<std::int32_t>::min() || offset > std::numeric_limits<std::int32_t>::max() ||
            gain < std::numeric_limits<std::int32_t>::min() || gain > std::numeric_limits<std::int32_t>::max())
            return false;
        return ToolApp->WriteParam32Retry(OffsetProperty, CurrentIndex, static_cast<std::uint32_t>(offset)) &&
               ToolApp->WriteParam32Retry(GainProperty, CurrentIndex, static_cast<std::uint32_t>(gain));
    }
    // The registers hold a signed offset and an unsigned gain of 16 bits.
    if (offset < std::numeric_limits<std::int16_t>::min() || offset > std::numeric_limits<std::int16_t>::max() ||
        gain < 0 || gain > std::numeric_limits<std::uint16_t>::max())
        return false;
    // The 1 goes to `ApplyRegister` last, and only when both values were taken. A gain of 7 does
    // not get this far: 70000 does not fit in 16 bits.
    return ToolApp->WriteWordRetry(OffsetRegister + CurrentIndex, 0, static_cast<std::uint16_t>(offset)) &&
           ToolApp->WriteWordRetry(GainRegister + CurrentIndex, 0, static_cast<std::uint16_t>(gain)) &&
           ToolApp->WriteWordRetry(ApplyRegister, 0, 1);
}

void TfrmToolCalibration::RestoreSaved()
{
    // Without a write during this run there is nothing to put back; a property device is first
    // written at the very end of its run.
    if (!ToolApp || !Current || !deviceTouched)
        return;
    // Cleared before the writes, so a second call, for instance from the destructor, does not send
    // them again.
    deviceTouched = false;
    if (!Calibratable()) {
        ToolApp->WriteParam32Retry(OffsetProperty, CurrentIndex, static_cast<std::uint32_t>(SavedOffset));
        ToolApp->WriteParam32Retry(GainProperty, CurrentIndex, static_cast<std::uint32_t>(SavedGain));
        return;
    }
    // A signed offset goes out as its 16-bit pattern: -10 is sent as 65526, which the listing
    // reads back as -10.
    ToolApp->WriteWordRetry(OffsetRegister + CurrentIndex, 0, static_cast<std::uint16_t>(SavedOffset));
    ToolApp->WriteWordRetry(GainRegister + CurrentIndex, 0, static_cast<std::uint16_t>(SavedGain));
    ToolApp->WriteWordRetry(ApplyRegister, 0, 1);
}

void TfrmToolCalibration::SetBusyCursor(bool busy)
{
    // Qt stacks override cursors, so each set needs exactly one restore. Without this test a
    // repeated call would leave the wait cursor on or take away one that someone else has set.
    if (busy == cursorSet)
        return;
    cursorSet = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
