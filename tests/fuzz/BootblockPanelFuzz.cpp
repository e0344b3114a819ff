#include "app/core/MessageDialogs.h"
#include "client/BaseDeviceData.h"
#include "controls/VuskComboBox.h"
#include "devices/BootblockMessage.h"
#include "devices/BootblockPanel.h"
#include "tests/fuzz/FuzzKeyboard.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>

// The boot-block dialog as a service engineer fills it in for a device, and the message its
// values make: keys typed into the three number fields (only digits get through), text pasted
// over a field, the focus entering and leaving each (a refused value is said in a box, which is
// answered, and the field holds what it held before). The first bytes give the server's protocol
// and the device's address, terminal, hardware revision, type and serial number; then come the
// steps, each a byte (bits 0-1 the field, 2-3 the act: keys, paste, focus in, focus out) and for
// keys and pastes a length byte and the text. Whatever is typed, a dialog that passes its check
// sends the values it shows, every one within its range, and only those that changed.
namespace {

constexpr std::uint16_t Protocols[] = {139, 140, 146};
constexpr int HeadLength = 12;

std::uint16_t Word(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Field(const QByteArray& m, int at, int width)
{
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= std::uint32_t(std::uint8_t(m[at + i])) << (8 * i);
    return value;
}

void Step(TBootblockPanel& panel, std::uint8_t act, const QString& text)
{
    QLineEdit* const fields[] = {panel.edBBHardwareVersion, panel.edBBSerialNo, panel.edBBAddress, panel.edBBSerialNo};
    QLineEdit* edit = fields[act & 3];
    switch (act >> 2 & 3) {
    case 0:
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 0, 0, 0, QString(c), false, 1, FuzzKeyboard());
            QApplication::sendEvent(edit, &press);
        }
        break;
    case 1:
        edit->selectAll();
        edit->insert(text);
        break;
    case 2: {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit, &in);
        break;
    }
    default: {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
        break;
    }
    }
}

// The value sent for a field that passed its check is the one the field shows, in its range, and
// differs from the device's own.
void CheckSent(const QByteArray& m, int at, std::uint32_t mask, std::uint32_t bit, int width, const QLineEdit* edit,
               std::int32_t least, std::int32_t most, std::uint32_t current)
{
    const std::uint32_t sent = Field(m, at, width);
    if (!(mask & bit)) {
        if (sent != 0)
            std::abort();
        return;
    }
    bool number = false;
    const std::uint32_t shown = edit->text().toUInt(&number);
    if (!number || shown != sent || sent < std::uint32_t(least) || sent > std::uint32_t(most) || sent == current)
        std::abort();
}

} // namespace

int FuzzBootblockPanel(const std::uint8_t* data, std::size_t size)
{
    if (size < HeadLength)
        return 0;
    static const TDialogRunner kept = SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
    TDeviceData device;
    device.Address = Word(data + 1);
    device.TerminalID = Word(data + 3);
    device.Model = Word(data + 5);
    device.DeviceType = Word(data + 7);
    device.Word4 = Word(data + 9) | std::uint32_t(data[11]) << 16;
    TBootblockPanel panel(nullptr);
    panel.Fill(device);
    std::size_t at = HeadLength;
    while (at < size) {
        const std::uint8_t act = data[at++];
        QString text;
        if ((act >> 2 & 3) < 2 && at < size) {
            const std::size_t stated = data[at++];
            const std::size_t length = std::min(stated, size - at);
            text = QString::fromLatin1(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length));
            at += length;
        }
        Step(panel, act, text);
    }
    if (!panel.CheckAll())
        return 0;
    const std::uint16_t protocol = Protocols[data[0] % std::size(Protocols)];
    const TBootblockWrite write = panel.Changes(device);
    const QByteArray m = BootblockMessage(write, protocol);
    const int terminalWidth = protocol >= 140 ? 4 : 2;
    if (m.size() != 21 + terminalWidth || m[0] != 'B' || m[1] != 20)
        std::abort();
    const int at0 = 6 + terminalWidth;
    const std::uint32_t mask = Field(m, at0 + 2, 4);
    if (mask & ~0xFu || Field(m, 6, terminalWidth) != device.TerminalID || Field(m, at0, 2) != device.Address)
        std::abort();
    using Limits = TBootblockPanel;
    CheckSent(m, at0 + 8, mask, TBootblockWrite::SerialBit, 4, panel.edBBSerialNo, Limits::SerialMin, Limits::SerialMax,
              device.Word4);
    CheckSent(m, at0 + 12, mask, TBootblockWrite::HardwareBit, 2, panel.edBBHardwareVersion, Limits::HardwareMin,
              Limits::HardwareMax, device.Model);
    const std::uint32_t shownAddress = (device.Address >> 8) != 255 ? device.Address >> 8 : device.Address & 0xFF;
    CheckSent(m, at0 + 14, mask, TBootblockWrite::AddressBit, 1, panel.edBBAddress, Limits::AddressMin,
              Limits::AddressMax, shownAddress);
    return 0;
}
