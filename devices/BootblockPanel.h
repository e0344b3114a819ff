#pragma once
#include "app/core/HostedPanel.h"
#include "devices/BootblockMessage.h"

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <set>

class QLabel;
class QLineEdit;
class TBaseDeviceData;
class TVuskComboBox;

// The boot-block dialog's panel: a device's type, hardware version, serial number and address as
// the engineer edits them. The edits take digits only and check their range when left; a value
// refused there goes back to what the field held before the engineer's edit. Only values the
// engineer edited and changed are written.
class TBootblockPanel : public THostedPanel {
public:
    static constexpr std::int32_t HardwareMin = 100, HardwareMax = 9999;
    static constexpr std::int32_t SerialMin = 0, SerialMax = 9999999;
    static constexpr std::int32_t AddressMin = 0, AddressMax = 255;

    explicit TBootblockPanel(QWidget* parent);

    // Shows the device's boot block; the hardware version keeps what was entered last.
    void Fill(const TBaseDeviceData& data);
    // Checks the edited fields once more; false (the first refusal shown) when one is out of range.
    bool CheckAll();
    // The write of what the engineer changed.
    TBootblockWrite Changes(const TBaseDeviceData& data) const;

    // Normalises the field (empty: `min`; leading zeros dropped) and checks it; on a refusal says
    // why and within which bounds, puts `restore` back and gives the field the focus.
    static bool ValidateRangeEdit(QLineEdit* edit, std::int32_t min, std::int32_t max, const QString& restore);

    TVuskComboBox* cbBBDeviceType = nullptr;
    QLineEdit* edBBHardwareVersion = nullptr;
    QLineEdit* edBBSerialNo = nullptr;
    QLineEdit* edBBAddress = nullptr;
    QLabel* txtStatus = nullptr;
    std::array<QLabel*, 4> captions{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edBBHardwareVersionExit();
    void edBBSerialNoExit();
    void edBBAddressExit();
    // Digits and backspace pass; every other character is dropped.
    static bool OnlyDecimalKeyPress(const QString& typed);
    bool CheckField(QLineEdit* edit);
    // The number the field holds when the engineer changed it from the device's value.
    bool ChangedValue(QLineEdit* edit, std::uint32_t current, std::uint32_t& value) const;

    std::set<QLineEdit*> edited;
    std::map<QLineEdit*, QString> beforeEdit;
    bool inExitCheck = false;
};
