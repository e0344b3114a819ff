#pragma once
#include "app/core/HostedPanel.h"
#include "platform/rtl/RtlObject.h"

#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class TBaseToolApp;
class TVuskComboBox;

// Calibrates one temperature measurement of a controller against reference resistors or a
// reference value: lists the measurements, shows the selected one's live values and runs a one- or
// two-point calibration that waits for the reading to settle, averages ten readings and writes the
// offset and gain of the line through the points. Devices the terminal calls calibratable keep
// their measurements in plain registers, the others in properties of family 0x0116. Values the
// device did not take are put back to what it had before.
class TfrmToolCalibration : public THostedPanel {
public:
    // One measurement, the object of its list entry.
    struct TMeasurement : rtl::TObject {
        std::uint16_t Raw = 0;
        int Calibrated = 0;
        int Reading = 0;
        int Offset = 0;
        int Gain = 0;
        int ReadCount = 0;
    };
    struct TPoint {
        int Average = 0;
        double Reference = 0;
        int Expected = 0;
    };

    // The live values' refresh; tests take a shorter one.
    static inline int PollIntervalMs = 250;
    // How long reading the list may take before the device counts as not answering.
    static inline std::uint32_t ListingBoundMs = 20000;

    explicit TfrmToolCalibration(QWidget* owner);
    ~TfrmToolCalibration() override;

    void cboMeteringChange();
    void butCalibreerClick();
    void TntButton1Click();
    void TntButton2Click();
    void Timer1Timer();
    void MainTask(bool& done);
    void PollTick(std::int32_t timerID, std::int32_t userValue, std::int32_t flags);
    bool Calibratable() const;
    // The step counters are the developer's: nobody else sees them or pays for their refresh.
    bool ShowsDiagnostics() const;

    TVuskComboBox* cboMetering = nullptr;
    QLabel* labCalibrated = nullptr;
    QLabel* labMeasuredR = nullptr;
    QLabel* labCalibratedT = nullptr;
    QLabel* labOffset = nullptr;
    QLabel* labGain = nullptr;
    QLabel* labProgress = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* butCalibreer = nullptr;
    QPushButton* TntButton1 = nullptr;
    QPushButton* TntButton2 = nullptr;
    QTimer* Timer1 = nullptr;

    TBaseToolApp* ToolApp = nullptr;
    int ListState = 1;
    int ListCursor = 0;
    std::uint32_t ListingSince = 0;
    TMeasurement* Current = nullptr;
    std::uint16_t CurrentIndex = 0;
    int PollStep = 0;
    int CalStep = 3;
    int PointCount = 0;
    int PointIndex = 0;
    TPoint Points[2];
    double SampleSum = 0;
    int SampleCount = 0;
    int LastSeen = 0;
    int LastValue = 0;
    int DetectState = 0;
    // What the measurement had when the calibration started: put back when it does not finish.
    int SavedOffset = 0;
    int SavedGain = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The three buttons take the width of their longest caption in either language.
    void FitButtonsToCaptions();
    void ClearList();
    void AddMeasurement(int offset);
    void ListStep(bool& done);
    // The list is read: the engineer may choose, the first measurement shows at once.
    void ListComplete(bool answered = true);
    // Why the run did not write: in the frame and in a box.
    void Tell(const QString& reason);
    void CalibrationStep();
    void Detect();
    void Finish();
    void StartTwoPoint(double t0, double r0, double t1, double r1);
    void StartCalibration();
    void EnableControls(bool enabled);
    // Writes offset and gain (scaled as the device keeps them); false when a word was not taken.
    bool WriteCalibration(std::int64_t offset, std::int64_t gain);
    // Puts the values of before the calibration back on the device, when it was written to.
    void RestoreSaved();
    void ShowValues();
    void SetBusyCursor(bool busy);

    // When the frame was hidden: the listing's bound does not count the time until it shows again.
    std::optional<std::uint32_t> listingPausedAt;
    bool cursorSet = false;
    bool inMainTask = false;
    // Something went to the device since the start: a calibration that does not finish puts the
    // saved values back.
    bool deviceTouched = false;
};
