#pragma once
#include "app/core/HostedPanel.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TToolApp_Tarn;
class TTool_FanItem;
class TVuskButton;
class TVuskComboBox;
namespace ui {
class TCustomMaskEdit;
}

// The panels of an RS-485 fan interface, never shown as a whole: the fan sub-application shows
// `panInfo` as its control, and each of its procedures borrows one panel as the content of a modal
// dialog. The frame keeps the input limits of its edits, pairs the cooler position lists and
// records which settings the installer edited; the action buttons open an addressing dialog of
// their own.
class TfrmRS485_VKR : public QWidget {
public:
    static constexpr int SegmentLimit = 8191;
    static constexpr int CoolerLimit = 65535;

    // A transfer lamp of the test panel: lit while its transfer is under way, dim otherwise.
    static void ShowLamp(QLabel* lamp, bool busy);

    explicit TfrmRS485_VKR(QWidget* owner);
    TfrmRS485_VKR(QWidget* owner, TToolApp_Tarn* toolApp);
    ~TfrmRS485_VKR() override;

    // ---- handlers ----
    void butFanAdresClick(QObject* sender);
    void cbKoelerPosChange();
    void cbKoelerPositiesChange();
    void cbFanNr3Change();
    void edDefaultTargeChange();
    void Button1Click() {}
    void edSegmentNr3Change();
    void edKoelerNr3Change();
    void butScanClick() {}
    void cbMetingChange() {}
    void edMetingNrChange();
    void Button3Click();
    void edCalibratieOffsetChange();
    void edCalibratieGainChange();
    void cbTypeChange();

    QGroupBox* gbActies = nullptr;
    QPushButton* butFanAdres = nullptr;
    QPushButton* butFanConvert = nullptr;

    THostedPanel* panSwitch = nullptr;
    QLabel* Label39 = nullptr;
    QLabel* Label40 = nullptr;
    TVuskComboBox* cbFanNr01 = nullptr;
    TVuskComboBox* cbFanNr02 = nullptr;
    // How the switch the installer asked for goes: under way, done, or why not.
    QLabel* labSwitchState = nullptr;

    THostedPanel* panDefaults = nullptr;
    QLabel* Label37 = nullptr;

    THostedPanel* panTest = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label24 = nullptr;
    TVuskComboBox* cbFanNr = nullptr;
    QSpinBox* edFanTarget = nullptr;

    THostedPanel* panFanSetup = nullptr;
    QGroupBox* gbAlgemeen = nullptr;
    QLabel* Label43 = nullptr;
    QLabel* Label56 = nullptr;
    QLabel* Label53 = nullptr;
    QSpinBox* edDefaultTarget = nullptr;
    QSpinBox* edFanTargetLimit = nullptr;
    QSpinBox* edRampUpDown = nullptr;
    QGroupBox* boxDeltaP = nullptr;
    QLabel* Label57 = nullptr;
    QLabel* Label59 = nullptr;
    QLabel* Label58 = nullptr;
    QLabel* Label60 = nullptr;
    QLabel* Label61 = nullptr;
    QLabel* Label62 = nullptr;
    QLabel* Label63 = nullptr;
    QCheckBox* chkDeltaPDig1 = nullptr;
    QCheckBox* chkDeltaPDig2 = nullptr;
    QCheckBox* chkDeltaPDig3 = nullptr;
    QCheckBox* chkDeltaPCAN = nullptr;
    QSpinBox* edFanDeltaPLimit = nullptr;
    QSpinBox* edFanDeltaPTimeout = nullptr;
    QGroupBox* boxConfigFan = nullptr;
    QLabel* Label41 = nullptr;
    QLabel* Label42 = nullptr;
    TVuskComboBox* cbFanNr3 = nullptr;
    QLineEdit* edBus3 = nullptr;
    QLineEdit* edAdres3 = nullptr;
    QGroupBox* gbFan = nullptr;
    QLabel* Label44 = nullptr;
    QLabel* Label45 = nullptr;
    QLabel* Label47 = nullptr;
    QLabel* Label46 = nullptr;
    QLabel* Label48 = nullptr;
    QComboBox* cbType = nullptr;
    ui::TCustomMaskEdit* edSegmentNr3 = nullptr;
    ui::TCustomMaskEdit* edKoelerNr3 = nullptr;
    QComboBox* cbKoelerPos3 = nullptr;
    QSpinBox* edTargetCorrection = nullptr;

    THostedPanel* panMeting = nullptr;
    QLabel* Label49 = nullptr;
    QLabel* TntLabel1 = nullptr;
    QLabel* labProgress = nullptr;
    TVuskComboBox* cbMeting = nullptr;
    ui::TCustomMaskEdit* txtMetingValue = nullptr;
    QGroupBox* gbMeting = nullptr;
    QLabel* Label50 = nullptr;
    QLabel* Label51 = nullptr;
    QLabel* Label52 = nullptr;
    ui::TCustomMaskEdit* edMetingNr = nullptr;
    QLineEdit* edCalibratieOffset = nullptr;
    QLineEdit* edCalibratieGain = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* butScan = nullptr;

    THostedPanel* panInfo = nullptr;
    QGroupBox* gbInfo = nullptr;
    QLineEdit* edTargetGewenst = nullptr;
    QLineEdit* edTargetGecorrigeerd = nullptr;
    QLineEdit* edStatus = nullptr;
    QLineEdit* edSpanning = nullptr;
    QLineEdit* edStroom = nullptr;
    QLineEdit* edSnelheid = nullptr;
    QLineEdit* edMaxSnelheid = nullptr;
    QLineEdit* edFunctie = nullptr;
    QLineEdit* edType = nullptr;
    QLineEdit* edTargetCorrectie = nullptr;
    QLineEdit* edControllerTemp = nullptr;
    QLineEdit* edMotorTemp = nullptr;
    QLineEdit* edMotorStatus = nullptr;
    QLineEdit* edWarnings = nullptr;
    QLineEdit* edRefUz = nullptr;
    QLineEdit* edRefIz = nullptr;
    QLineEdit* edSegmentNr = nullptr;
    QLineEdit* edKoelerNr = nullptr;
    QLineEdit* edKoelerPos = nullptr;
    QLineEdit* edBus = nullptr;
    QLineEdit* edAdres = nullptr;

    THostedPanel* panAddress = nullptr;
    QLineEdit* edAantalFans = nullptr;
    QLineEdit* edFanAdres = nullptr;
    QLineEdit* edFanNr = nullptr;
    QPushButton* butNieuwNr = nullptr;
    QLineEdit* edSegmentNr2 = nullptr;
    QPushButton* butSegmentNr = nullptr;
    QLineEdit* edKoelerNr2 = nullptr;
    QPushButton* butKoelerNr = nullptr;
    QComboBox* cbKoelerPos = nullptr;
    QComboBox* cbKoelerPosities = nullptr;
    QCheckBox* cbNr32Overslaan = nullptr;
    QPushButton* Button1 = nullptr;

    TToolApp_Tarn* ToolApp = nullptr;
    bool GeneralChanged = false;
    bool FanChanged = false;
    TTool_FanItem* SelectedFan = nullptr;
    bool AddrDialogConvert = false;
    TVuskButton* AddrCloseButton = nullptr;
    TVuskButton* AddrSkipButton = nullptr;
    TVuskButton* AddrStartButton = nullptr;

    // The "..." buttons' handlers in use; a procedure puts its own in while its dialog runs.
    std::function<void(QObject* sender)> OnAddressButton;

private:
    void BuildActions();
    void BuildSwitch();
    void BuildDefaults();
    void BuildTest();
    void BuildFanSetup();
    void BuildMeting();
    void BuildInfo();
    void BuildAddress();
    void Connect();
    // The action buttons' dialog: the start values read and shown, false when a read failed.
    bool ReadAddressStart();
    void AddrStartClick();
    void AddrSkipClick();
};
