#pragma once
#include "devices/tools/NodeInterfaceDevice.h"

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

class QWidget;

// A new MP-Bus device made from an MP-Bus interface node's New menu: the engineer gives its serial
// number in four parts, which the controller takes into a free place of its MP table. The node
// stays only when the controller confirmed every register.
class TNodeToolApp_Device : public TNodeInterfaceDevice {
public:
    using TSerial = std::array<std::uint16_t, 4>;
    static constexpr std::uint16_t MPTableFunction = 6401;
    // Registers 0 to 3 take the serial number; 4 := 3 enters it.
    static constexpr std::uint32_t CommitRegister = 4;
    static constexpr std::uint16_t CommitValue = 3;

    explicit TNodeToolApp_Device(TBaseNode* parent);

    bool CreateNew() override;

    // The four fields as numbers (16 bits each), none when one is empty, not a number or -1.
    static std::optional<TSerial> ReadSerial(const std::array<QString, 4>& fields);
    // Writes the serial number at the place the MP table's status word named; true when the
    // controller confirmed all five writes.
    bool WriteSerial(std::uint16_t index, const TSerial& serial);
    static QString FormatWord(std::uint16_t value);
};
