// The boot-block write message and the dialog's field checks.
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/TerminalDeviceData.h"
#include "devices/BootblockMessage.h"
#include "devices/BootblockPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

TEST(BootblockMessage, OnlyTheMarkedValuesAreSentInTheLayoutOfTheProtocol)
{
    TBootblockWrite write;
    write.Terminal = 0x0102;
    write.Address = 0xFF11;
    write.Mask = TBootblockWrite::AddressBit;
    write.DeviceType = 22;   // not marked: sent as zero
    write.Serial = 1234567;  // not marked
    write.NewAddress = 12;
    EXPECT_EQ(BootblockMessage(write, 150),
              Bytes({'B', 20, 0, 0, 0, 0, 0x02, 0x01, 0, 0, 0x11, 0xFF, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12}));
    EXPECT_EQ(BootblockMessage(write, 139),
              Bytes({'B', 20, 0, 0, 0, 0, 0x02, 0x01, 0x11, 0xFF, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12}));

    write.Mask = TBootblockWrite::DeviceTypeBit | TBootblockWrite::SerialBit | TBootblockWrite::HardwareBit;
    write.Hardware = 110;
    EXPECT_EQ(BootblockMessage(write, 140),
              Bytes({'B', 20, 0, 0, 0, 0, 0x02, 0x01, 0, 0, 0x11, 0xFF, 7, 0, 0, 0, 22, 0, 0x87, 0xD6, 0x12, 0,
                     110, 0, 0}));
}

class BootblockPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDialogRunner([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                messages << box->text();
            return mrOk;
        });
        device.TerminalID = 3;
        device.Address = 0xFF11;
        device.DeviceType = 22;
        device.Model = 100;
        device.Word4 = 2200017;
        panel.Fill(device);
    }
    void TearDown() override { SetDialogRunner({}); }
    // Types into the field as the engineer does, then leaves it.
    void Enter(QLineEdit* edit, const QString& text)
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit, &in);
        edit->setText(text);
        emit edit->textEdited(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }

    QTemporaryDir folder;
    TVuskCore core{TVuskCoreSetup{{}, folder.filePath(QStringLiteral("userdata"))}};
    TDeviceData device;
    TBootblockPanel panel{nullptr};
    QStringList messages;
};

TEST_F(BootblockPanel, FieldsShowTheDevicesAddressAndSerial)
{
    const auto* caption = panel.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), core.GetText(138001)); // from the text database, not a literal
    EXPECT_FALSE(caption->text().isEmpty());
    EXPECT_EQ(panel.edBBAddress->text(), QStringLiteral("17"));
    EXPECT_EQ(panel.edBBSerialNo->text(), QStringLiteral("2200017"));
    device.Address = 0x0411;
    panel.Fill(device);
    EXPECT_EQ(panel.edBBAddress->text(), QStringLiteral("4"));
}

TEST_F(BootblockPanel, RangesNormaliseRefuseAndPutBackWhatTheFieldHeld)
{
    // A refusal in the user's language: what is wrong, then the range.
    const auto refusal = [this](std::int32_t problem, int min, int max) {
        return core.GetText(problem) + QLatin1Char('\n') + core.GetText(122050).arg(min).arg(max);
    };
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* after;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {panel.edBBHardwareVersion, "", "100", {}},
        {panel.edBBAddress, "", "0", {}},
        {panel.edBBAddress, "025", "25", {}},
        {panel.edBBAddress, "256", "17", refusal(122049, 0, 255)},
        {panel.edBBHardwareVersion, "99", "100", refusal(122048, 100, 9999)},
        {panel.edBBSerialNo, "007", "7", {}},
    };
    for (const Case& c : cases) {
        panel.Fill(device);
        messages.clear();
        Enter(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), QLatin1String(c.after)) << c.typed;
        EXPECT_EQ(messages.join(QString()).toStdString(), c.message.toStdString()) << c.typed;
    }
}

TEST_F(BootblockPanel, OnlyWhatTheEngineerChangedIsWritten)
{
    EXPECT_EQ(panel.Changes(device).Mask, 0u);
    Enter(panel.edBBAddress, QStringLiteral("17")); // edited, but as it was
    Enter(panel.edBBSerialNo, QStringLiteral("0256"));
    EXPECT_EQ(panel.Changes(device).Mask, TBootblockWrite::SerialBit);
    EXPECT_EQ(panel.Changes(device).Serial, 256u);
    // A refused value is never sent.
    Enter(panel.edBBAddress, QStringLiteral("300"));
    EXPECT_EQ(panel.Changes(device).Mask, TBootblockWrite::SerialBit);
    // Letters do not enter; digits and backspace do.
    panel.edBBAddress->setText(QStringLiteral("17"));
    panel.edBBAddress->end(false);
    for (auto [key, text] : {std::pair{Qt::Key_A, "a"}, {Qt::Key_Minus, "-"}, {Qt::Key_3, "3"}, {Qt::Key_Backspace, "\b"}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(panel.edBBAddress, &press);
    }
    EXPECT_EQ(panel.edBBAddress->text(), QStringLiteral("17"));
}

// Tab and Shift+Tab are no characters typed into a field: they move on through the dialog.
TEST_F(BootblockPanel, TabMovesOnBetweenTheFields)
{
    panel.show();
    QApplication::setActiveWindow(&panel);
    panel.edBBSerialNo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), panel.edBBSerialNo) << "the serial number field to have the focus";
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(panel.edBBSerialNo, &tab);
    EXPECT_EQ(QApplication::focusWidget(), panel.edBBAddress);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
    QApplication::sendEvent(panel.edBBAddress, &back);
    EXPECT_EQ(QApplication::focusWidget(), panel.edBBSerialNo);
}

} // namespace
