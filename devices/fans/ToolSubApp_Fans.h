#pragma once
#include "devices/tools/BaseToolSubApp.h"
#include "devices/tools/TickTimer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlObject.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QLineEdit;
class QObject;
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
    // Controller version words (version x 100 in the high half).
    static constexpr std::uint32_t ExtendedVersion = 0x006E0000;
    static constexpr std::uint32_t KeepAliveVersion = 0x006F0000;
    static constexpr std::uint16_t FlatTableFirmware = 420;
    static constexpr std::uint16_t ProgramTimerSeconds = 60;
    // `ProgramState` values.
    static constexpr std::uint16_t ProgramEnded = 0;
    static constexpr std::uint16_t ProgramTest = 2;
    static constexpr std::uint16_t ProgramAddressing = 4;
    static constexpr std::uint16_t ProgramStop = 5;
    static constexpr std::uint16_t ProgramSkip = 6;
    static constexpr std::uint16_t ProgramConverting = 7;
    // Sub-tasks.
    static constexpr int SubInfo = 1;
    static constexpr int SubTest = 2;
    static constexpr int SubSetup = 3;
    static constexpr int SubAddress = 4;
    static constexpr int SubConvert = 7;
    static constexpr std::int32_t FanTaskGroupID = 2000;
    static constexpr std::int32_t VentilatorTaskGroupID = 2002;
    static constexpr int CachedTextCount = 50;
    static constexpr int HeaderRectCount = 10;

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
    void HeaderLayout(ui::TCanvas& canvas, const rtl::TRect& rect) override;
    void UpdateTexts() override;

    void FanTaskClick(rtl::TObject* sender);

    // ---- the procedures: true when the sub-task ended or gives way ----
    bool FanInfoStep(bool& idle);
    bool FanAddressingStep(bool& idle);
    void FanAddressingButtonClick(QObject* sender);
    bool FanSetupStep(bool& idle);
    void FillFanNumberChoice(TVuskComboBox* choice);
    void SaveButtonClick(QObject* sender);
    void AskSaveFanSettings();
    // Writes the edited settings; false, said to the installer, at the first the controller did
    // not confirm: that setting keeps its change flag and the save button stays.
    bool SaveFanSettings();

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
    rtl::TDateTime ProgramChangeTime = 0;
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

private:
    void Monitor(bool& idle);
    void SelectSubTask();
    bool RunSubTask(bool& idle);
    void KeepAlive();
    void PaintDeltaP(ui::TCanvas& canvas);
    // The program state this procedure wrote itself; a poll sent before it does not overrule it.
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
