#pragma once
#include <QWidget>

#include <array>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class THostedPanel;

// The panels of an MP-Bus interface, never shown as a whole: the MP-Bus sub-application shows
// `panInfo` as its control. `Panel1` holds the table of the sixteen bus positions. Neither has
// behaviour of its own.
class TfrmToolTarn_MPBus : public QWidget {
public:
    static constexpr int Positions = 16;

    explicit TfrmToolTarn_MPBus(QWidget* owner);
    ~TfrmToolTarn_MPBus() override;

    // One row of `Panel1`: the serial parts, the state and the position of a bus place.
    struct TPositionRow {
        std::array<QLineEdit*, 4> Serial{};
        QLineEdit* State = nullptr;
        QLineEdit* Position = nullptr;
    };

    QWidget* Panel1 = nullptr;
    std::array<TPositionRow, Positions> Rows{};
    QPushButton* butDefaults = nullptr;
    QPushButton* butLijst = nullptr;
    QPushButton* butLijstLezen = nullptr;

    THostedPanel* panInfo = nullptr;
    QGroupBox* gbInfo = nullptr;
    QLineEdit* edState = nullptr;
    QLineEdit* edVersion = nullptr;
    QLineEdit* edOperatingTime = nullptr;
    QLineEdit* edActiveTime = nullptr;
    QLineEdit* edUtilization = nullptr;
    QLineEdit* edMode = nullptr;
    QLineEdit* edPositie = nullptr;
    QLineEdit* edSensorValue = nullptr;
    QLineEdit* edReqSpeed = nullptr;
    QLineEdit* edActSpeed = nullptr;
    QLineEdit* edRange = nullptr;
    QLineEdit* edTorqueLimit = nullptr;
    QPushButton* butLees = nullptr;
    QGroupBox* gbSettings = nullptr;
    std::array<QLineEdit*, 4> edSerialNo{};
    QComboBox* cbType = nullptr;
    QLineEdit* edWatchdog = nullptr;
    QComboBox* cbBusOffAction = nullptr;
    QComboBox* cbDirection = nullptr;
    QLineEdit* edTransitTime = nullptr;
    QLineEdit* edMin = nullptr;
    QLineEdit* edMid = nullptr;
    QLineEdit* edMax = nullptr;
    QLineEdit* edManual = nullptr;
    QComboBox* cbSensorMode = nullptr;
    QComboBox* cbOperationMode = nullptr;

private:
    void BuildPositions();
    void BuildInfo();
    void BuildSettings();
};

// The four parts of an MP device's serial number.
using TMPSerialNumber = std::array<std::uint16_t, 4>;

// Asks for a serial number with `serial` as the proposal: true, with the parts in `serial`, when
// the user confirmed four non-zero parts. Parts read before a zero one are kept in `serial`.
bool AskMPSerialNumber(TMPSerialNumber& serial);
