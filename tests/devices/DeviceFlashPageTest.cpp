// The flash page on the demo installation: destinations dropped from the explorer, the sample
// firmware sent through the server and followed to the boards' restart, and every way an upload
// can fail shown as not done.
#include "FlashPageFixture.h"
#include "platform/ui/DesktopFileServices.h"

#include <QFileInfo>
#include <QListWidget>
#include <QStandardPaths>

namespace {

// Calls back on every paint of the watched widget.
class HeaderPaints : public QObject {
public:
    explicit HeaderPaints(std::function<void()> onPaint) : onPaint(std::move(onPaint)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            onPaint();
        return false;
    }

private:
    std::function<void()> onPaint;
};

class FlashPage : public FlashPageFixture, public ::testing::WithParamInterface<std::uint16_t> {
protected:
    FlashPage() : FlashPageFixture(GetParam()) {}
};

} // namespace

// A whole upload: the header names the terminal, the board and the banks, the file goes out
// unchanged, and the page follows the bus to the board's restart with the new version.
TEST_P(FlashPage, AnUploadIsFollowedToTheRestartWithTheNewVersion)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    Drop(page, 1, IoBoard);
    ASSERT_EQ(page->DevicesList()->Count(), 1) << "a board is listed once";
    page->Edit4->setText(IoImage);
    // The window shows the IO board's header while it is flashed; what the header painted last is
    // kept.
    TExBaseDevice* io = Entry(1, IoBoard);
    ASSERT_NE(io, nullptr);
    window->SetDevice(session, -1, io);
    QString painted;
    HeaderPaints paints([&] { painted = window->FDevice ? DeviceHeaderText(*window->FDevice, 30).Left[1] : QString(); });
    window->pbDeviceInfo->installEventFilter(&paints);
    server.ClearReceived();
    RunUpload(page);

    EXPECT_TRUE(page->UploadDone());
    EXPECT_TRUE(Logged(page, QStringLiteral("Klaar!"))) << page->Log->toPlainText().toStdString() << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Logged(page, QStringLiteral("Bord (busmaster): herstart 12:255")));
    EXPECT_EQ(page->ProgressBar1->value(), 100);
    EXPECT_EQ(page->labProgress->text(), QStringLiteral("100%"));
    EXPECT_EQ(Statuses(page), std::vector<int>{TFlashDeviceItem::StatusReset});
    EXPECT_TRUE(page->Button11->isEnabled());
    const std::vector<fake::Frame> uploads = server.ReceivedWith('B', 8);
    ASSERT_EQ(uploads.size(), 1u);
    const QByteArray& header = uploads[0].payload;
    QFile file(IoImage);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(header.size(), 80);
    EXPECT_EQ(fake::U16At(header, 6), 1);
    EXPECT_EQ(header[8], 1);
    EXPECT_EQ(fake::U32At(header, 9), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(header[13], 2);
    EXPECT_EQ(fake::U32At(header, 14), 0x4000u);
    EXPECT_EQ(fake::U32At(header, 50), 0x9FFFFu);
    EXPECT_EQ(fake::U16At(header, 78), IoBoard);
    EXPECT_EQ(uploads[0].stream, bytes);

    // The terminal reports its new device list: the window's header, still on the board, shows
    // version 1.14 without being chosen again (a protocol-140 window shows no board header here).
    ASSERT_EQ(window->pbDeviceInfo->isVisible(), GetParam() >= 141);
    if (GetParam() >= 141)
        EXPECT_TRUE(PumpUntil([&] { return painted == QStringLiteral("Applicatie Versie: 1.14"); }))
            << "the header painting version 1.14; it painted " << painted.toStdString();
    ASSERT_TRUE(PumpUntil([&] { return io->GetData() && (io->GetData()->Version >> 16) == 114; }));
    // The offered boards follow the new version as well.
    ASSERT_TRUE(PumpUntil([&] {
        const auto found = page->lstBoards->findItems(QStringLiteral("12\t"), Qt::MatchStartsWith);
        return !found.isEmpty() && found[0]->text().startsWith(QStringLiteral("12\t1.14\t"));
    })) << "the offered IO board with version 1.14";
    page->grdFlashDest->viewport()->update();
    PumpFor(30);
    Grab(page, "flash-done");
}

// The server refuses (a reply at once from protocol 141 on, a failure notice before): the board
// keeps what it reported (nothing) and the page says the upload is not done.
TEST_P(FlashPage, ARefusedUploadIsNotDone)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    page->Edit4->setText(IoImage);
    plant.Flashing().RefuseNext();
    RunUpload(page);
    EXPECT_FALSE(page->UploadDone());
    EXPECT_EQ(Statuses(page), std::vector<int>{0});
    EXPECT_TRUE(page->labOutcome->text().contains(QStringLiteral("Draait de oude firmware: 12 ")))
        << page->labOutcome->text().toStdString();
    EXPECT_TRUE(Logged(page, GetParam() >= 141 ? QStringLiteral("De server weigert de upload.")
                                                : QStringLiteral("Melding van de server: mislukt")))
        << page->Log->toPlainText().toStdString();
    EXPECT_EQ(plant.Flashing().Uploads(), 0);
}

INSTANTIATE_TEST_SUITE_P(Protocols, FlashPage, ::testing::Values(140, 141, 146));

class FlashPageAt146 : public FlashPageFixture {};

TEST_F(FlashPageAt146, AFailedChecksumIsDoneWithErrors)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    ListBothSensors(page);
    plant.Flashing().FailChecksum(SensorSouth);
    RunUpload(page);
    EXPECT_TRUE(Logged(page, QStringLiteral("Klaar met fouten")));
    EXPECT_FALSE(Logged(page, QStringLiteral("Klaar!")));
    EXPECT_FALSE(page->UploadDone());
    EXPECT_EQ(Statuses(page), (std::vector<int>{TFlashDeviceItem::StatusReset, 7}));
}

// A damaged or foreign file is refused with its fault (and its line, where one is at fault) before
// anything is sent.
TEST_F(FlashPageAt146, AFaultyFileIsRefusedWithItsLineAndNothingIsSent)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
        QString says;
    };
    const Case cases[] = {
        {"checksum", [](QByteArray& b) { b[b.indexOf("\r\n") - 1] = b[b.indexOf("\r\n") - 1] == '0' ? '1' : '0'; },
         QStringLiteral("Regel 1: de controlesom klopt niet.")},
        {"cut short", [](QByteArray& b) { b.truncate(b.lastIndexOf(":00000001FF")); },
         QStringLiteral("Regel %1: het eindrecord ontbreekt.").arg(254)},
        // A record at 0x0100, below the first bank, with its checksum right.
        {"outside the banks", [](QByteArray& b) { b.prepend(":020100001234B7\r\n"); },
         QStringLiteral("Regel 1: gegevens buiten de flashbanken van het apparaat.")},
        // Shown without a line, a fault starts its sentence.
        {"no data", [](QByteArray& b) { b = ":00000001FF\r\n"; }, QStringLiteral("Het bestand bevat geen gegevens.")},
        {"a sensor's image",
         [](QByteArray& b) {
             QFile sensor(SensorImage);
             b = sensor.open(QIODevice::ReadOnly) ? sensor.readAll() : QByteArray();
         },
         QStringLiteral("Het bestand is een image voor een ander soort apparaat: geen van zijn gegevens valt in de "
                        "flashbanken van dit apparaat.")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        page->Edit4->setText(Damaged(IoImage, c.damage));
        server.ClearReceived();
        page->Button11Click();
        ASSERT_EQ(boxes.size(), 1) << c.name;
        EXPECT_TRUE(boxes[0].endsWith(c.says)) << c.name << ": " << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].startsWith(page->Edit4->text())) << c.name;
        EXPECT_TRUE(page->Log->toPlainText().contains(c.says)) << c.name;
        EXPECT_FALSE(page->UploadDone()) << c.name;
        EXPECT_EQ(page->labOutcome->text(), c.says) << c.name; // not "press FLASH again"
        server.Barrier();
        EXPECT_TRUE(server.ReceivedWith('B', 8).empty()) << c.name;
    }
    page->Edit4->setText(folder.filePath(QStringLiteral("missing.hex")));
    page->Button11Click();
    EXPECT_TRUE(page->Log->toPlainText().contains(QStringLiteral("Het bestand kan niet gelezen worden.")));
    EXPECT_TRUE(page->Button11->isEnabled());
}

// The bus goes silent half-way: the wait ends, the unfinished board keeps the step it reported
// last, and "FLASH" again sends only to it; the board waits in its boot loader and the second
// upload ends.
TEST_F(FlashPageAt146, AfterSilenceFlashAgainCompletesTheUnfinishedBoards)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    ListBothSensors(page);
    page->WaitLimitMs = 4000;
    // Up to the first board's restart: 3 + 2 x 4 + 2 + 2 + 11 progress + 5.
    plant.Flashing().StallNextAfter(31);
    RunUpload(page);
    EXPECT_FALSE(page->UploadDone());
    EXPECT_EQ(Statuses(page), (std::vector<int>{TFlashDeviceItem::StatusReset, 4}));
    EXPECT_TRUE(page->Log->toPlainText().contains(QStringLiteral("de upload is verlopen")));
    EXPECT_TRUE(page->labOutcome->text().contains(QStringLiteral("Wacht in de bootloader op een image: 12.2 ")))
        << page->labOutcome->text().toStdString();
    Grab(page, "flash-timeout");

    RunUpload(page);
    EXPECT_TRUE(page->UploadDone()) << page->Log->toPlainText().toStdString();
    EXPECT_EQ(plant.Flashing().LastDestinations(), std::vector<std::uint16_t>{SensorSouth});
    EXPECT_TRUE(page->Log->toPlainText().contains(QStringLiteral(": al klaar")));
    EXPECT_EQ(Statuses(page), (std::vector<int>{TFlashDeviceItem::StatusReset, TFlashDeviceItem::StatusReset}));
}

// The link drops during the wait: the upload ends at once as not done, and the page says the
// board waits in its boot loader and that FLASH again finishes it.
TEST_F(FlashPageAt146, ALinkLostDuringTheUploadEndsItAsNotDone)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    page->Edit4->setText(IoImage);
    plant.Flashing().StallNextAfter(5);
    QTimer cut;
    QObject::connect(&cut, &QTimer::timeout, [&] {
        // The board has left its application: the link goes before it has an image.
        if (Statuses(page) == std::vector<int>{TFlashDeviceItem::StatusGoingBootMode}) {
            cut.stop();
            // No reconnect: a new link would ask for the login inside the wait.
            server.StopListening();
            server.ResetLink();
        }
    });
    cut.start(10);
    RunUpload(page);
    EXPECT_TRUE(Logged(page, QStringLiteral("De verbinding met de server is verbroken tijdens de upload.")))
        << page->Log->toPlainText().toStdString();
    EXPECT_FALSE(page->UploadDone());
    EXPECT_EQ(Statuses(page), std::vector<int>{TFlashDeviceItem::StatusGoingBootMode});
    const QStringList outcome = page->labOutcome->text().split(QLatin1Char('\n'));
    ASSERT_EQ(outcome.size(), 3) << page->labOutcome->text().toStdString();
    EXPECT_EQ(outcome[0], QStringLiteral("De verbinding met de server is verbroken tijdens de upload."));
    EXPECT_TRUE(outcome[1].startsWith(QStringLiteral("Wacht in de bootloader op een image: 12 "))) << outcome[1].toStdString();
    EXPECT_EQ(outcome[2], QStringLiteral("Niet voltooid: druk nogmaals op FLASH om af te maken."));
    EXPECT_TRUE(page->Button11->isEnabled());
    Grab(page, "flash-link-lost");
}

// A status of another terminal's upload neither ends this page's wait nor sets its rows.
TEST_F(FlashPageAt146, AnotherTerminalsNotificationsAreIgnored)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    page->Edit4->setText(IoImage);
    page->WaitLimitMs = 4000;
    plant.Flashing().StallNextAfter(3);
    server.Send(BusStatus(2, 27, IoBoard), 300);
    server.Send(BusStatus(2, 15, 0), 320);
    RunUpload(page);
    EXPECT_FALSE(Logged(page, QStringLiteral("Klaar!")));
    EXPECT_FALSE(page->UploadDone());
    EXPECT_EQ(Statuses(page), std::vector<int>{0});
}

// One upload is for one session, terminal, device type and bank table: other drops are refused
// with the reason (choosing another terminal empties the list of the first one's boards), and
// only the explorer's terminal and device nodes are taken at all.
TEST_F(FlashPageAt146, DropsThatBreakOneUploadAreRefusedWithTheReason)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    Drop(page, 1, MainBoard | 13);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxes[0], QStringLiteral("Dit apparaat is van een ander type dan de apparaten in de lijst."));
    Drop(page, 2, IoBoard);
    ASSERT_EQ(page->DevicesList()->Count(), 1);
    EXPECT_EQ(page->DevicesList()->GetItem(0)->Device, Entry(2, IoBoard));
    Drop(page, 1, IoBoard);
    ASSERT_EQ(page->DevicesList()->Count(), 1);
    EXPECT_EQ(page->DevicesList()->GetItem(0)->Device, Entry(1, IoBoard));

    // The same type with another bank table, and a device of another session.
    TExBaseDevice* sensor = Entry(1, SensorNorth);
    ASSERT_NE(sensor, nullptr);
    TExBaseDevice* south = Entry(1, SensorSouth);
    ASSERT_NE(south, nullptr);
    TDeviceVersionRecord other;
    other.MemoryAreaCount = 1;
    other.AreaStart[0] = 0x2000;
    other.AreaEnd[0] = 0x7FFF;
    TFlashDevicesInfoList list;
    ASSERT_EQ(list.AddDevice(sensor, session), TFlashDevicesInfoList::TRefusal::None);
    EXPECT_EQ(list.AddDevice(south, reinterpret_cast<TVuskClient*>(&other)), TFlashDevicesInfoList::TRefusal::OtherSession);
    EXPECT_EQ(list.AddDevice(Entry(2, MainBoard | 14), session), TFlashDevicesInfoList::TRefusal::OtherTerminal);
    const TDeviceVersionRecord* kept = std::exchange(south->DeviceVersion, &other);
    EXPECT_EQ(list.AddDevice(south, session), TFlashDevicesInfoList::TRefusal::OtherBanks);
    south->DeviceVersion = kept;
    EXPECT_EQ(list.AddDevice(south, session), TFlashDevicesInfoList::TRefusal::None);

    // Nothing but the explorer tree's terminal and device nodes.
    bool accept = true;
    page->grdFlashDestDragOver(page->Log, accept);
    EXPECT_FALSE(accept);
    Select(serverNode);
    page->grdFlashDestDragOver(form->ExplorerTree(), accept);
    EXPECT_FALSE(accept);
    EXPECT_EQ(page->DevicesList()->Count(), 1);
    page->Button1->click();
    EXPECT_EQ(page->DevicesList()->Count(), 0);
}

// A listed board leaves terminal 1's bus: its entry, still counted by the page, has no data any
// more (the replica freed it), the grid and the header show it without reaching into that data,
// and "FLASH" drops it instead of sending to it.
TEST_F(FlashPageAt146, ABoardThatLeavesTheBusWhileListedIsDroppedAndNotFlashed)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    ASSERT_EQ(page->DevicesList()->Count(), 1);
    TExBaseDevice* io = page->DevicesList()->GetItem(0)->Device;
    ASSERT_NE(io->GetData(), nullptr);

    std::vector<fake::DemoBus::Device> boards = plant.Bus().Devices(1);
    std::erase_if(boards, [](const fake::DemoBus::Device& d) {
        return d.address == (IoBoard & 0xFF) && d.subAddress == fake::DemoBus::NoSubAddress;
    });
    plant.Bus().SetDevices(1, boards);
    auto* replica = dynamic_cast<TVuskClientCanTerminals*>(session->CanTerminals.get());
    ASSERT_NE(replica, nullptr);
    replica->RequestDevices(1);
    ASSERT_TRUE(PumpUntil([&] { return Entry(1, IoBoard) == nullptr; }, 5000)) << "the IO board leaving the tree";
    EXPECT_EQ(io->GetData(), nullptr);
    EXPECT_TRUE(DeviceHeaderText(*io, 30).Title.isEmpty());
    ASSERT_TRUE(page->grdFlashDest->isVisible());
    page->grdFlashDest->viewport()->repaint();

    page->Edit4->setText(IoImage);
    server.ClearReceived();
    page->Button11Click();
    EXPECT_EQ(page->DevicesList()->Count(), 0);
    server.Barrier();
    EXPECT_TRUE(server.ReceivedWith('B', 8).empty());
}

// Below the service level nothing is sent, and a text says why.
TEST_F(FlashPageAt146, AnOperatorCannotFlash)
{
    TfrmDeviceFlash* page = OpenFlashPage(QStringLiteral("operator"));
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    page->Edit4->setText(IoImage);
    server.ClearReceived();
    page->Button11Click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Dit vraagt het serviceniveau (30) of hoger; er is niets verzonden."));
    server.Barrier();
    EXPECT_TRUE(server.ReceivedWith('B', 8).empty());
}

// The engineer's road: "Flash" for a terminal, the board dragged from the explorer onto the grid,
// the sample firmware picked in the open dialog and "FLASH" pressed; the header then shows the
// board's new version.
TEST_F(FlashPageAt146, AnEngineerDragsABoardPicksTheSampleAndFlashesIt)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(window->FActivePage, page);
    Select(DeviceNode(1, IoBoard));
    TVuskTreeView* tree = form->ExplorerTree();
    QWidget* viewport = tree->viewport();
    const QPoint from = tree->visualItemRect(DeviceNode(1, IoBoard)->GetTreeNode()).center();
    const QPoint to = page->grdFlashDest->mapToGlobal(page->grdFlashDest->rect().center());
    const auto mouse = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(viewport->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    mouse(QEvent::MouseButtonPress, viewport->mapToGlobal(from), Qt::LeftButton);
    mouse(QEvent::MouseMove, viewport->mapToGlobal(from + QPoint(20, 0)), Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseMove, to + QPoint(2, 2), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to + QPoint(2, 2), Qt::NoButton);
    ASSERT_EQ(page->DevicesList()->Count(), 1);
    EXPECT_EQ(page->DevicesList()->GetItem(0)->Device, Entry(1, IoBoard));

    struct PickSample : sys::IOpenFileDialog {
        QString filter;
        QStringList folders;
        bool Execute(const sys::OpenFileRequest& request, QString& chosen) override
        {
            filter = request.Filter;
            folders << request.InitialFolder;
            chosen = IoImage;
            return true;
        }
    } dialog;
    page->FirmwareFolder = QFileInfo(IoImage).absolutePath();
    sys::SetOpenFileDialog(&dialog);
    page->Button10->click();
    page->Button10->click();
    // Without the sample images beside the program: the user's documents, not the program's folder.
    page->Edit4->clear();
    page->FirmwareFolder = folder.filePath(QStringLiteral("firmware"));
    page->Button10->click();
    sys::SetOpenFileDialog(nullptr);
    EXPECT_EQ(dialog.filter, QStringLiteral("Intel HEX (*.hex)|*.hex"));
    EXPECT_EQ(page->Edit4->text(), IoImage);
    // First the sample images beside the program, then where the file came from.
    EXPECT_EQ(dialog.folders, (QStringList{QFileInfo(IoImage).absolutePath(), QFileInfo(IoImage).absolutePath(),
                                           ui::FileDialogStartFolder(QString())}));
    RunUpload(page);
    EXPECT_TRUE(page->UploadDone()) << page->Log->toPlainText().toStdString();

    Select(DeviceNode(1, IoBoard));
    ASSERT_TRUE(PumpUntil([&] { return window->FDevice && window->FDevice->GetData() &&
                                       (window->FDevice->GetData()->Version >> 16) == 114; }));
    EXPECT_EQ(DeviceHeaderText(*window->FDevice, 30).Left[1], QStringLiteral("Applicatie Versie: 1.14"));
    window->update();
    PumpFor(30);
    Grab(window, "flash-road");
}
