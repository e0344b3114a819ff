#pragma once
#include "devices/tools/BaseToolSubApp.h"
#include "devices/tools/TickTimer.h"
#include "platform/rtl/RtlObject.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class QLineEdit;
class QMessageBox;
class QObject;
class QWidget;
class TfrmRS485_VKR;
class TTaskGroup;
class TTool_FanItem;
class TVuskButton;
class TVuskComboBox;

// The work of a controller tool on one RS-485 fan interface: finds the interface in the
// controller's fan tables, reads its counters, keeps the interface's program timer alive, follows
// the program the controller runs and runs one procedure at a time: the live values of the
// selected fan, the set-up dialog, and the addressing and conversion of the fans on the bus. It
// offers the fan tasks, paints a status block in the interface header and owns the fan frame
// whose panels its procedures use as dialogs. One request per step; nothing waits.
class TToolSubApp_Fans : public TBaseToolSubApp {
public:
    // Interface properties, at the interface's index.
    static constexpr std::uint32_t FanCountProperty = 0x15000000;
    static constexpr std::uint32_t MeasurementCountProperty = 0x15000001;
    static constexpr std::uint32_t DeviceNoProperty = 0x15000002;
    static constexpr std::uint32_t ProgramStateProperty = 0x15000004;
    static constexpr std::uint32_t DefaultTargetProperty = 0x15000007;
    static constexpr std::uint32_t StartFanNrProperty = 0x15000008;
    static constexpr std::uint32_t FanNrProperty = 0x15000009;
    static constexpr std::uint32_t FoundProperty = 0x1500000A;
    static constexpr std::uint32_t TestFanProperty = 0x1500000B;
    static constexpr std::uint32_t TestTargetProperty = 0x1500000C;
    static constexpr std::uint32_t SwitchFirstProperty = 0x1500000D;
    static constexpr std::uint32_t SwitchSecondProperty = 0x1500000E;
    static constexpr std::uint32_t ScanStartProperty = 0x1500000F;
    static constexpr std::uint32_t Skip32Property = 0x15000011;
    static constexpr std::uint32_t SegmentProperty = 0x15000012;
    static constexpr std::uint32_t StartCoolerProperty = 0x15000013;
    static constexpr std::uint32_t CoolerProperty = 0x15000014;
    static constexpr std::uint32_t StartPosProperty = 0x15000015;
    static constexpr std::uint32_t PosProperty = 0x15000016;
    static constexpr std::uint32_t PositionsProperty = 0x15000017;
    static constexpr std::uint32_t IdentificationProperty = 0x15000018;
    static constexpr std::uint32_t RampProperty = 0x15000019;
    static constexpr std::uint32_t TargetLimitProperty = 0x1500001A;
    static constexpr std::uint32_t DeltaPLimitProperty = 0x1500001B;
    static constexpr std::uint32_t DeltaPTimeoutProperty = 0x1500001C;
    static constexpr std::uint32_t DeltaPSourcesProperty = 0x1500001D;
    static constexpr std::uint32_t DeltaPStateProperty = 0x1500001F;
    static constexpr std::uint32_t TriggerProperty = 0x15000020;
    static constexpr std::uint32_t ProgramTimerProperty = 0x15000021;
    // Fan properties, at the fan's index.
    static constexpr std::uint32_t FanTargetProperty = 0x15010000;
    static constexpr std::uint32_t FanConfigProperty = 0x15010002;
    static constexpr std::uint32_t FanPlaceProperty = 0x15010003;
    static constexpr std::uint32_t FanCoolerProperty = 0x15010004;
    // Measurement properties, at the measurement's index (its number - 1).
    static constexpr std::uint32_t MeasNumberProperty = 0x15020000;
    static constexpr std::uint32_t MeasRawProperty = 0x15020002;
    static constexpr std::uint32_t MeasValueProperty = 0x15020003;
    static constexpr std::uint32_t MeasGainProperty = 0x15020004;
    static constexpr std::uint32_t MeasOffsetProperty = 0x15020005;
    // The function whose `Param2` is the number of measurements when the controller reports it.
    static constexpr std::uint16_t MeasurementFunction = 5378;
    // A test on every fan of the interface.
    static constexpr std::uint16_t AllFans = 0xFFFF;
    // Controller version words (version x 100 in the high half).
    static constexpr std::uint32_t ExtendedVersion = 0x006E0000;
    static constexpr std::uint32_t KeepAliveVersion = 0x006F0000;
    static constexpr std::uint16_t FlatTableFirmware = 420;
    static constexpr std::uint16_t ProgramTimerSeconds = 60;
    // `ProgramState` values.
    static constexpr std::uint16_t ProgramEnded = 0;
    static constexpr std::uint16_t ProgramDefaults = 1;
    static constexpr std::uint16_t ProgramTest = 2;
    static constexpr std::uint16_t ProgramSwitch = 3;
    static constexpr std::uint16_t ProgramAddressing = 4;
    static constexpr std::uint16_t ProgramStop = 5;
    static constexpr std::uint16_t ProgramSkip = 6;
    static constexpr std::uint16_t ProgramConverting = 7;
    // Sub-tasks.
    static constexpr int SubInfo = 1;
    static constexpr int SubTest = 2;
    static constexpr int SubSetup = 3;
    static constexpr int SubAddress = 4;
    static constexpr int SubDefaults = 5;
    static constexpr int SubSwitch = 6;
    static constexpr int SubConvert = 7;
    static constexpr int SubMeasurement = 8;
    static constexpr std::int32_t FanTaskGroupID = 2000;
    static constexpr std::int32_t VentilatorTaskGroupID = 2002;
    static constexpr int CachedTextCount = 50;
    static constexpr int HeaderRectCount = 10;

    // A reference the measurement is calibrated against: the temperature the installer is told and
    // what the calibrated measurement must show there (hundredths of a degree).
    struct TCalibrationPoint {
        std::int32_t Average = 0;
        double Temperature = 0;
        std::int32_t Reference = 0;
    };
    struct TCalibrationState {
        int Phase = 0;
        int PointIndex = 0;
        int PointCount = 0;
        std::array<TCalibrationPoint, 2> Points{};
        std::int16_t Reading = 0;
        int ReadingCounter = 0;
        std::int16_t LastReading = 0;
        int DetectState = 0;
        int SampleCount = 0;
        double Sum = 0;
        int SeenCounter = 0;
    };
    // A Pt100 sensor has 107 and 138 ohm at these temperatures.
    static constexpr double Pt100At107Ohm = 17.95825374248242;
    static constexpr double Pt100At138Ohm = 98.66748191614799;

    struct TTaskData {
        std::uint32_t CurrentIndex = 0;
        int InitState = 0;
        int MainFase = 0;
    };

    TToolSubApp_Fans(TToolApp_Tarn* tool, TDeviceInterfaceItem* item);
    ~TToolSubApp_Fans() override;

    void PeripheralChanged() override;
    void Step(bool& idle) override;
    void HeaderClick(const QPoint& point) override;
    bool HeaderMouseMove(const QPoint& point) override;
    void HeaderPaint(ui::TCanvas& canvas, const rtl::TRect& rect) override;
    // The procedure's state as the header shows it to the developer; empty below that level.
    QStringList DeveloperLines() const;
    void HeaderLayout(ui::TCanvas& canvas, const rtl::TRect& rect) override;
    void UpdateTexts() override;
    // A procedure (a task of the fan group) asked or running; the information display is none.
    bool Commanded() const override
    {
        return TBaseToolSubApp::Commanded() || SubTask > SubInfo || NewSubTask > SubInfo;
    }

    void FanTaskClick(rtl::TObject* sender);

    // ---- the procedures: true when the sub-task ended or gives way ----
    bool FanInfoStep(bool& idle);
    bool FanAddressingStep(bool& idle);
    void FanAddressingButtonClick(QObject* sender);
    bool FanSetupStep(bool& idle);
    void FillFanNumberChoice(TVuskComboBox* choice);
    // The open dialog's fan choices are filled again once the fan list is counted or forgotten,
    // each keeping its pick by its text: a dialog opened while the list is read offers its fans
    // when the count ends.
    void FollowFanList();
    void SaveButtonClick(QObject* sender);
    void AskSaveFanSettings();
    // Writes the edited settings; false, said to the installer, at the first the controller did
    // not confirm: that setting keeps its change flag and the save button stays.
    bool SaveFanSettings();

    bool FanTestStep(bool& idle);
    bool FanSwitchStep(bool& idle);
    bool FanDefaultsStep(bool& idle);
    void FanSwitchButtonClick(QObject* sender);
    bool MeasurementSetupStep(bool& idle);
    void MeasurementButtonClick(QObject* sender);
    bool CalibrationStep();
    void ShowCalibrationOffset(std::uint16_t raw);
    void ShowCalibrationGain(std::uint16_t raw);

    // The controller's version word and firmware (x 100).
    std::uint32_t VersionWord() const;
    std::uint16_t Firmware() const;
    std::uint16_t Index() const { return static_cast<std::uint16_t>(FTaskData.CurrentIndex); }

    TTaskData FTaskData;
    std::uint16_t BusNo = 0;
    std::uint16_t BusType = 0;
    std::uint16_t FanCount = 0;
    std::uint16_t MeasurementCount = 0;
    std::uint16_t DeviceNo = 0;
    std::uint16_t ProgramState = 0;
    // The tool's send order of the write that last set the program state: an answer to a read
    // whose word went out before it is older, however late it comes.
    std::uint32_t ProgramChangeOrder = 0;
    std::uint16_t ProgramTimer = 0;
    std::uint16_t DeltaPState = 0;
    bool ExtendedFirmware = false;
    int SubTask = 0;
    int SubFase = 0;
    int NewSubTask = 0;
    std::array<std::uint8_t, 4> PendingReads{};
    std::array<rtl::TRect, HeaderRectCount> HeaderRects{};
    int HotButton = -1;
    std::array<QString, CachedTextCount> CachedTexts;
    std::unique_ptr<TTickTimer> PollTimer;
    std::unique_ptr<TTickTimer> KeepAliveTimer;
    // A new round of the live values starts at most once a second.
    std::unique_ptr<TTickTimer> InfoRoundTimer;
    TTaskGroup* FanTaskGroup = nullptr;
    TTaskGroup* VentilatorTaskGroup = nullptr;
    std::unique_ptr<TfrmRS485_VKR> Frame;

    // Addressing and conversion.
    bool ConvertMode = false;
    // This dialog started the addressing program: the fans have new numbers once it ends.
    bool FansRenumbered = false;
    std::uint32_t AddressingReadFlags = 0;
    std::uint32_t AddressingPollFlags = 0;
    std::uint16_t PolledProgramState = 0;
    TVuskButton* AddressCloseButton = nullptr;
    TVuskButton* AddressSkipButton = nullptr;
    TVuskButton* AddressStartButton = nullptr;

    // Set-up.
    TVuskButton* SetupCloseButton = nullptr;
    TVuskButton* SetupSaveButton = nullptr;
    std::uint32_t GeneralReadFlags = 0;
    std::uint32_t FanReadFlags = 0;
    TTool_FanItem* CurrentFan = nullptr;
    // The fan list as the dialogs' fan choices last showed it: counted or not.
    bool FanListKnown = false;
    // Picks the open dialog's choices keep while the fan list is counted again.
    std::map<const TVuskComboBox*, QString> KeptFanPicks;

    // Test.
    std::uint16_t TestFan = 0;
    std::uint16_t TestTarget = 0;
    std::uint32_t TestReadFlags = 0;
    std::uint32_t TestWriteFlags = 0;

    // Switch.
    TVuskButton* SwitchButton = nullptr;
    // The two fan numbers of a switch the controller took and has not ended yet.
    std::uint16_t SwitchingFirst = 0;
    std::uint16_t SwitchingSecond = 0;
    bool SwitchUnderWay = false;

    // Measurements.
    TVuskButton* MeasCloseButton = nullptr;
    TVuskButton* MeasSaveButton = nullptr;
    TVuskButton* MeasCalibrateButton = nullptr;
    TVuskButton* MeasScanButton = nullptr;
    int SelectedMeasurement = 0;
    std::uint32_t MeasReadFlags = 0;
    TCalibrationState CalibrationState;
    bool MeasScanning = false;
    // What the last scan found, shown once the list is read again.
    QString ScanOutcome;
    // "The controller cannot be reached yet", shown while a command waits for the controller.
    QPointer<QMessageBox> WaitingNotice;

private:
    void Monitor(bool& idle);
    // Reads the interface's counters `PendingReads` names; true once none is left.
    bool ReadCounters(bool& idle);
    void SelectSubTask();
    bool RunSubTask(bool& idle);
    void CloseWaitingNotice();
    void KeepAlive();
    void PaintDeltaP(ui::TCanvas& canvas);
    // The program state the write that has just completed put in the controller; a poll whose
    // word went out before that write does not overrule it.
    void SetProgramState(std::uint16_t state);
    // A step that changed `SubFase` gives way when another sub-task was asked for.
    bool GiveWay() const { return NewSubTask != SubTask; }

    // Addressing states.
    void AddressingPrepare();
    void AddressingReadStart(bool& idle);
    bool AddressingStart();
    void AddressingPoll(bool& idle);
    void AddressingShowPolled(int bit, std::uint16_t value);
    void AskFanNumber();
    void AskRangedNumber(std::int32_t promptId, QLineEdit* edit, int maximum);
    std::int32_t AddressCaptionText() const;

    // Test states.
    void TestOpen();
    void TestSync(bool& idle);
    std::uint16_t ChosenTestFan() const;
    void SelectTestFan(std::uint16_t fan);
    void FillTestFanChoice();
    void RefillFanChoice(TVuskComboBox* choice);
    void BeepWhenLent(const QWidget* panel) const;
    // Says why a command's write was not made: the user's level, or the controller's refusal.
    void TellNotWritten(const QString& what) const;
    // A program changed the fans on the bus: the interface's counters are read again and the fan
    // list is read again (`listAgain`) or left empty, so the window shows what the controller has.
    void ReadFansAgain(bool listAgain);
    // The switch's state line; a switch under way ends when the controller's program has.
    void FollowSwitch();
    // Says how the swap went in the switch window and keeps it in the set-up log.
    void TellSwitch(const QString& text) const;
    // Keeps an outcome of a fan program in the set-up window's log.
    void LogOutcome(const QString& text) const;

    // Measurement states.
    void MeasurementOpen();
    void MeasurementReset();
    void MeasurementLoadList(bool& idle);
    void MeasurementIdle(bool& idle);
    void MeasurementLoad(bool& idle);
    void MeasurementRead(bool& idle);
    void SaveMeasurement();
    void ScanMeasurements();
    // Waits `ms` on the tick clock while the window goes on painting.
    static void Pause(std::uint32_t ms);
    void CalibrationRead();
    bool CalibrationAsk();
    void CalibrationSettle();
    void CalibrationAverage();
    void CalibrationCompute();
    void CalibrationEnd();
    void SetMeasurementControls(bool enabled);

    // Set-up states.
    void SetupOpen();
    void SetupReadGeneral(bool& idle);
    void SetupReadFan(bool& idle);
    void ShowGeneral(int bit, std::uint16_t value);
    void ShowFan(int bit, std::uint16_t value);
    // Writes one setting at once; false, said with the setting's name, when it was not confirmed.
    bool WriteSetting(std::uint32_t property, std::uint16_t index, int value, const QString& name);
    void SetCurrentFan(TTool_FanItem* fan);
    // A counted hold on the selected fan: a new pass of the fan list does not free it under us.
    TTool_FanItem* heldPeripheral = nullptr;
};

// Enters the fan sub-application under the fan interface types.
void RegisterFanSubApp();
