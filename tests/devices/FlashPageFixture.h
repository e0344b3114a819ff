#pragma once
// The system set-up window on the demo installation with its flash page open for the engineer,
// the explorer's boards dropped on it as the drag manager drops them, and damaged copies of the
// sample firmware.
#include "SystemSetupFixture.h"

#include "app/core/MessageDialogs.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskToolbar.h"
#include "devices/DeviceHeaderText.h"
#include "devices/FrameDeviceFlash.h"
#include "localdb/DeviceRecords.h"
#include "platform/sys/OpenFileDialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

constexpr std::uint16_t MainBoard = 0xFF00;
constexpr std::uint16_t IoBoard = MainBoard | 12;  // type 22 on terminal 1
constexpr std::uint16_t SensorNorth = 0x010C;  // type 23 below the IO board
constexpr std::uint16_t SensorSouth = 0x020C;
const QString IoImage = QStringLiteral(ZUR_FIRMWARE_DIR "/ZR-IO-22_v1.14.hex");
const QString SensorImage = QStringLiteral(ZUR_FIRMWARE_DIR "/ZR-Sensor-23_v4.20.hex");

class FlashPageFixture : public SystemSetupFixture {
protected:
    explicit FlashPageFixture(std::uint16_t protocol = fake::DemoInstallation::DefaultProtocol)
        : SystemSetupFixture(protocol)
    {
        plant.Flashing().SetStepMs(2);
    }
    void TearDown() override
    {
        StationUserLevel = keptStationLevel;
        EffectiveUserLevel = keptEffectiveLevel;
        SetDialogRunner({});
        SystemSetupFixture::TearDown();
    }
    // The window on terminal 1 with its flash page open; boxes are recorded, not shown.
    // `language`: the texts of that language from the window on (the login sets the user's own).
    TfrmDeviceFlash* OpenFlashPage(const QString& user = QStringLiteral("service"), int language = 0)
    {
        SetDialogRunner([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                boxes << box->text();
            return int(QDialog::Accepted);
        });
        session = LoggedInAsService(user);
        // Before protocol 146 the station's own user level counts: the engineer is logged in there too.
        keptStationLevel = std::exchange(StationUserLevel, user == QStringLiteral("service") ? 30 : 20);
        keptEffectiveLevel = std::exchange(EffectiveUserLevel, StationUserLevel);
        if (!session || (language != 0 && !VuskCore->SetLanguage(language)))
            return nullptr;
        window = OpenFromServerNode();
        if (!window)
            return nullptr;
        window->SetDevice(session, -1, session->Terminals->FindByID(1));
        for (int i = 0; i < window->tbDeviceInfo->Buttons().Count(); ++i)
            if (window->tbDeviceInfo->Buttons().GetItem(i) == window->FBtnFlash)
                window->tbDeviceInfoClickItem(nullptr, i);
        return dynamic_cast<TfrmDeviceFlash*>(window->FPageFlash);
    }
    TExBaseDevice* Entry(std::uint16_t terminal, std::uint16_t address) const
    {
        TExTerminalDevice* entry = session->Terminals->FindByID(terminal);
        return entry ? entry->FindByAddress(address) : nullptr;
    }
    // Selects the device's node in the explorer and drops it on the page as the drag manager does.
    void Drop(TfrmDeviceFlash* page, std::uint16_t terminal, std::uint16_t address)
    {
        // The explorer of a protocol-140 server shows no terminal nodes to drag from: the board
        // goes into the list as a drop would put it there.
        if (session->ServerInfo.ProtocolVersion < 141) {
            ASSERT_TRUE(PumpUntil([&] { return Entry(terminal, address) != nullptr; }));
            page->DevicesList()->AddDevice(Entry(terminal, address), session);
            return;
        }
        ASSERT_TRUE(PumpUntil([&] { return DeviceNode(terminal, address) != nullptr; }));
        Select(DeviceNode(terminal, address));
        bool accept = false;
        page->grdFlashDestDragOver(form->ExplorerTree(), accept);
        ASSERT_TRUE(accept);
        page->grdFlashDestDragDrop(form->ExplorerTree());
    }
    // Both sensors of the IO board on the list, with their firmware chosen.
    void ListBothSensors(TfrmDeviceFlash* page)
    {
        Drop(page, 1, SensorNorth);
        Drop(page, 1, SensorSouth);
        page->Edit4->setText(SensorImage);
    }
    // "FLASH" pressed and the upload followed to its end, which it reaches without the test.
    static void RunUpload(TfrmDeviceFlash* page, const std::function<void()>& midway = {})
    {
        page->Button11->click();
        if (midway)
            midway();
        ASSERT_TRUE(PumpUntil([&] { return !page->Uploading(); }, 20000)) << "the end of the upload";
    }
    // A bus status of the upload command from a terminal, as its server passes it on.
    static fake::Frame BusStatus(std::uint16_t terminal, std::uint32_t status, std::uint32_t value)
    {
        QByteArray p = fake::Message('B', 13, QByteArray(17, 0));
        p.replace(6, 4, fake::U32(terminal));
        p[10] = 8;
        p.replace(11, 4, fake::U32(status));
        p.replace(15, 4, fake::U32(value));
        fake::Frame frame;
        frame.payload = p;
        return frame;
    }
    std::vector<int> Statuses(TfrmDeviceFlash* page) const
    {
        std::vector<int> statuses;
        for (int i = 0; i < page->DevicesList()->Count(); ++i)
            statuses.push_back(page->DevicesList()->GetItem(i)->Status);
        return statuses;
    }
    static bool Logged(TfrmDeviceFlash* page, const QString& line)
    {
        return page->Log->toPlainText().split(QLatin1Char('\n')).contains(line);
    }
    QString Damaged(const QString& from, const std::function<void(QByteArray&)>& damage)
    {
        QFile source(from);
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        damage(bytes);
        const QString path = folder.filePath(QStringLiteral("damaged.hex"));
        QFile target(path);
        EXPECT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        target.write(bytes);
        return path;
    }

    std::int32_t keptStationLevel = 0;
    std::int32_t keptEffectiveLevel = 0;
    TVuskClient* session = nullptr;
    TfrmSystemSetup2* window = nullptr;
    QStringList boxes;
    QTemporaryDir folder;
};
