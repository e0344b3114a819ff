// The debug, board view, configuration and manual pages of the set-up window.
#include "SystemSetupFixture.h"

#include "app/core/MessageDialogs.h"
#include "app/core/UserSettings.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskToolbar.h"
#include "devices/DeviceMemoryTable.h"
#include "devices/FrameDeviceBoardView.h"
#include "devices/FrameDeviceConfig.h"
#include "devices/FrameDeviceDebug.h"
#include "devices/FrameDeviceManual.h"
#include "localdb/DeviceRecords.h"
#include "model/KPTObject.h"
#include "platform/sys/SaveFileDialog.h"
#include "protocol/ScadaReply.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr std::uint16_t DebugIoBoard = 0xFF0C;

// A 'B'45 tree: the terminal, the summary and one child per block word.
std::unique_ptr<TKPTObject> MemoryTree(std::uint16_t terminal, std::uint32_t pool,
                                       const std::vector<std::uint32_t>& blocks, std::uint16_t used, std::uint16_t free)
{
    auto owned = std::make_unique<TKPTObject>();
    TKPTObject& tree = *owned;
    tree.AddInt16(1, static_cast<std::int16_t>(terminal));
    // Only the low bytes of the two counts are filled, so they must stay below 256. Bytes 4 to 11
    // remain zero, and the last four take the pool size with its low byte first: 10000 becomes
    // 0x10, 0x27, 0, 0.
    std::uint8_t summary[16] = {};
    summary[0] = static_cast<std::uint8_t>(used);
    summary[2] = static_cast<std::uint8_t>(free);
    for (int i = 0; i < 4; ++i)
        summary[12 + i] = static_cast<std::uint8_t>(pool >> (8 * i));
    TKPTNode* list = tree.AddData(10, summary, sizeof summary);
    list->Type = 1;
    for (std::uint32_t b : blocks)
        list->AddInt32(2, static_cast<std::int32_t>(b));
    return owned;
}

// The top bit of a block word marks the block as used; the size sits in the low bits.
constexpr std::uint32_t Used = 1u << 31;

} // namespace

TEST(DeviceMemoryTable, TheStripShadesUsedBytesPerPixel)
{
    struct Case {
        const char* name;
        std::uint32_t pool;
        std::vector<std::uint32_t> blocks;
        // Shade 0 is fully used and 255 fully free; values between are pixels that are partly
        // used.
        std::vector<std::pair<int, int>> pixels; // (x, shade)
    };
    // With 473 pixels for 10000 bytes a pixel covers about 21.14 bytes. A boundary at 5000 falls
    // at 236.5, so pixel 236 is half used and gets 127. A used block that starts and ends inside
    // one pixel blackens it, even at size 0: offset 100 falls at 4.73, hence pixel 4. In the
    // shared case the second used block ends at byte 25, or 1.18 pixels, which leaves 208 in pixel
    // 1. A pool of 0 gives no scale, and the strip stays free.
    const Case cases[] = {
        {"half used", 10000, {Used | 5000, 5000}, {{0, 0}, {235, 0}, {236, 127}, {237, 255}, {472, 255}}},
        {"used to the end", 10000, {5000, Used | 5000}, {{235, 255}, {236, 127}, {237, 0}, {472, 0}}},
        {"free only", 10000, {10000}, {{0, 255}, {472, 255}}},
        {"used of size 0", 10000, {100, Used | 0, 9900}, {{4, 0}, {5, 255}}},
        {"two sharing a pixel", 10000, {Used | 10, 5, Used | 10}, {{0, 0}, {1, 208}, {2, 255}}},
        {"pool of 0", 0, {Used | 10}, {{0, 255}}},
    };
    for (const Case& c : cases) {
        // The counts of 9 and 9 exceed the blocks of every case, so here the tree alone decides
        // how many are drawn.
        const auto table = TDeviceMemoryTable::FromTree(*MemoryTree(1, c.pool, c.blocks, 9, 9), 1);
        ASSERT_TRUE(table) << c.name;
        const std::vector<std::uint8_t> shades = table->Shades(473);
        ASSERT_EQ(shades.size(), 473u);
        for (auto [x, shade] : c.pixels)
            EXPECT_EQ(shades[static_cast<std::size_t>(x)], shade) << c.name << " pixel " << x;
    }
    EXPECT_FALSE(TDeviceMemoryTable::FromTree(*MemoryTree(2, 100, {}, 0, 0), 1)) << "another terminal";
    // The summary counts fewer blocks than the tree holds: the smaller wins.
    const auto fewer = TDeviceMemoryTable::FromTree(*MemoryTree(1, 10000, {5000, Used | 5000}, 1, 0), 1);
    ASSERT_TRUE(fewer);
    EXPECT_EQ(fewer->CountedBlocks(), 1u);
    // The second block, which is used, would make the last pixel 0. It lies beyond the one counted
    // block, so the pixel stays free.
    EXPECT_EQ(fewer->Shades(473)[472], 255);
}

TEST(DeviceMemoryTable, TheTextFileIsUtf16WithoutMark)
{
    // Bit 30 adds the "v" to the used mark. Each address is the previous one plus the previous
    // size: 0x81030040 + 256 = 0x81030140. UsedBytes is 0 despite the used block of 256 because
    // the header repeats the summary, while TotalSize is the sum of the blocks, 256 + 512.
    const auto table = TDeviceMemoryTable::FromTree(*MemoryTree(1, 768, {Used | (1u << 30) | 256, 512}, 1, 1), 1);
    ASSERT_TRUE(table);
    const QByteArray bytes = table->Text();
    const QString expected = QStringLiteral(
        "Header\r\nUsedBlocks = 1, FreeBlocks = 1, UsedBytes  = 0, FreeBytes  = 0, PoolSize  = 768\r\n\r\n"
        "Used = 1v, Size = 256, Mem = 0x81030040\r\nUsed = 0, Size = 512, Mem = 0x81030140\r\n"
        "\r\nTotalSize = 768\r\n");
    // All characters are ASCII and take two bytes each, so a byte order mark would show up as two
    // extra bytes.
    ASSERT_EQ(bytes.size(), expected.size() * 2);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2), expected);
    // The comparison above reads in the byte order of the machine; these two bytes pin the file to
    // low byte first.
    EXPECT_EQ(bytes[0], 'H');
    EXPECT_EQ(bytes[1], 0);
}

namespace {

class DevicePages : public SystemSetupFixture {
protected:
    // The dialog runner captures this fixture and the save dialog points to a local of the test,
    // so neither may stay installed for a later test.
    void TearDown() override
    {
        SetDialogRunner({});
        sys::SetSaveFileDialog(nullptr);
        SystemSetupFixture::TearDown();
    }
    void Open()
    {
        // The answer is looked up at each dialog, so a test can change it between two clicks. Only
        // the texts of message boxes are recorded; other dialogs get the same answer without a
        // trace in the list.
        SetDialogRunner([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                asked << box->text();
            return answer;
        });
        session = LoggedInAsService();
        ASSERT_NE(session, nullptr);
        window = OpenFromServerNode();
        ASSERT_NE(window, nullptr);
        io = session->Terminals->FindByID(1)->FindByAddress(DebugIoBoard);
        ASSERT_NE(io, nullptr);
        window->SetDevice(session, -1, io);
    }
    // The click handler wants an index, so the button is looked up by its pointer. A button that
    // is not on the toolbar results in no click.
    void Press(TVuskToolbarItem* button)
    {
        for (int i = 0; i < window->tbDeviceInfo->Buttons().Count(); ++i)
            if (window->tbDeviceInfo->Buttons().GetItem(i) == button)
                window->tbDeviceInfoClickItem(nullptr, i);
    }
    // Replaces the file dialog by an immediate acceptance of the preset path, so no window waits
    // for a user.
    struct SaveTo : sys::ISaveFileDialog {
        QString path;
        bool Execute(const sys::SaveFileRequest&, QString& chosen) override
        {
            chosen = path;
            return true;
        }
    };

    TVuskClient* session = nullptr;
    TfrmSystemSetup2* window = nullptr;
    TExBaseDevice* io = nullptr;
    QStringList asked;
    int answer = mrYes;
};

} // namespace

// "Refresh" asks the terminal's memory manager; its answer becomes the strip, the labels and the
// text file. "Halt" writes the halt register after the engineer confirms.
TEST_F(DevicePages, TheDebugPageShowsTheMemoryManagerAndHaltsTheTerminal)
{
    Open();
    Press(window->FBtnDebug);
    auto* page = dynamic_cast<TfrmDeviceDebug*>(window->FPageDebug);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Button1->isEnabled()) << "nothing to save yet";
    page->butMemMgrRefresh->click();
    // The click only sends the request; the table appears once the answer has been pumped in. The
    // used 4400 and free 5600 add up to the maximum of 10000.
    ASSERT_TRUE(PumpUntil([&] { return page->MemView().has_value(); }));
    EXPECT_EQ(page->labMemMgrMax->text(), QStringLiteral("10000"));
    EXPECT_EQ(page->Label1->text(), CoreText(139426).arg(4400));
    EXPECT_EQ(page->Label2->text(), CoreText(139427).arg(5600));
    const QImage strip = Grab(page->pbMemMgr, "debug-strip");
    EXPECT_EQ(strip.pixelColor(10, 28), QColor(0, 0, 0)) << "the first block is used";
    EXPECT_EQ(strip.pixelColor(200, 28), QColor(255, 255, 255)) << "the fourth block is free";
    EXPECT_EQ(strip.pixelColor(0, 28), QColor(146, 192, 31)) << "the frame";

    QTemporaryDir folder;
    SaveTo save;
    save.path = folder.filePath(QStringLiteral("memory.txt"));
    sys::SetSaveFileDialog(&save);
    page->Button1->click();
    QFile written(save.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Comparing raw bytes shows that saving changes neither the encoding nor the line ends.
    EXPECT_EQ(written.readAll(), page->MemView()->Text());

    // A damaged answer leaves the page as it was.
    {
        // The reply comes from NewReply, so the pointer is given DeleteReply to release it in
        // place of a plain delete.
        std::unique_ptr<TScadaReply, void (*)(TScadaReply*)> damaged(NewReply(), &DeleteReply);
        damaged->PayloadLength = 6;
        damaged->Payload = std::make_unique<std::uint8_t[]>(7);
        damaged->Payload[0] = 'B';
        damaged->Payload[1] = 45;
        damaged->Stream = NewScadaStream();
        // The explicit length is needed because the bytes contain a zero, at which a plain C
        // string would end after three.
        damaged->Stream->write(QByteArray("\x10\x02\x01\x00\x11\x10", 6));
        EXPECT_NO_THROW(page->OnMemoryInfo(session, damaged.get()));
        EXPECT_EQ(page->Label1->text(), CoreText(139426).arg(4400));
        EXPECT_TRUE(page->Button1->isEnabled());
    }

    // An answer of another terminal leaves the page without a table.
    page->UpdateMemoryView(*MemoryTree(2, 100, {Used | 100}, 1, 0));
    EXPECT_FALSE(page->MemView());
    EXPECT_FALSE(page->Button1->isEnabled());

    // Drops the frames of the refresh and of opening the window, so that the count below covers
    // the two halt clicks alone.
    server.ClearReceived();
    answer = mrNo;
    page->Button2->click();
    EXPECT_EQ(asked.value(0), QStringLiteral("Terminal in HALT zetten?"));
    answer = mrYes;
    page->Button2->click();
    // The frames are looked at only after the barrier, because the write reaches the server
    // separately from the click.
    server.Barrier();
    const std::vector<fake::Frame> writes = server.ReceivedWith('B', 1);
    ASSERT_EQ(writes.size(), 1u) << "only the confirmed halt is sent";
}

// The board picture is scaled once to the page: a wide one to its width, a tall one to its height.
TEST_F(DevicePages, TheBoardViewScalesThePictureOfTheDeviceType)
{
    Open();
    TfrmDeviceBoardView page(nullptr);
    page.resize(435, 266);
    page.SetDevice(io);
    // The width to height ratio decides. This picture, about 2.0, is wider than the page with 435
    // / 266 = 1.64, so the width limits it. The sensor's, 133 / 266 = 0.5, is narrower, so the
    // height does.
    EXPECT_EQ(page.imgBoardView->size(), QSize(435, 217));
    TExBaseDevice* sensor = session->Terminals->FindByID(1)->FindByAddress(0x010C);
    ASSERT_NE(sensor, nullptr);
    page.SetDevice(sensor);
    EXPECT_EQ(page.imgBoardView->size(), QSize(133, 266));
    Grab(&page, "board-view");
    TDeviceVersionRecord noPicture;
    noPicture.DeviceType = 17;
    // The device belongs to the session and outlives this local record, so the old pointer is put
    // back before the test ends. The check in between is an EXPECT, which does not leave the test
    // early and skip that step.
    const TDeviceVersionRecord* kept = std::exchange(io->DeviceVersion, &noPicture);
    page.SetDevice(io);
    EXPECT_TRUE(page.imgBoardView->pixmap().isNull());
    io->DeviceVersion = kept;
}

// "Configuratie" and "Handleiding" open their pages, told the session; the manual shows the
// picture of the chosen entry.
TEST_F(DevicePages, TheConfigurationAndManualPagesOpenFromTheirButtons)
{
    Open();
    Press(window->FBtnManual);
    ASSERT_NE(window->FPageManual, nullptr);
    EXPECT_EQ(window->FActivePage, window->FPageManual);
    EXPECT_EQ(window->FPageManual->Client(), session);
    TfrmDeviceManual* manual = window->FPageManual;
    // No picture is shown until an entry has been clicked.
    EXPECT_TRUE(manual->imgPage->pixmap().isNull());
    const QSize sizes[] = {{119, 80}, {106, 80}, {146, 78}, {80, 80}};
    for (int i = 0; i < 4; ++i) {
        // The selection is set first because the handler gets no sender and takes the entry from
        // the menu itself.
        manual->mnuPage->SetSelectedIndex(i);
        manual->mnuPageClick(nullptr);
        EXPECT_EQ(manual->imgPage->pixmap().size(), sizes[i]) << i;
    }
    // The loop ended on entry 3; choosing entry 2 again puts its picture into the grabbed image.
    manual->mnuPage->SetSelectedIndex(2);
    manual->mnuPageClick(nullptr);
    Grab(manual, "manual-connecting");
    // Pressed while the manual is still open, so this also checks that the active page moves from
    // one to the other.
    Press(window->FBtnConfig);
    ASSERT_NE(window->FPageConfig, nullptr);
    EXPECT_EQ(window->FActivePage, window->FPageConfig);
    EXPECT_EQ(window->FPageConfig->Client(), session);
    EXPECT_EQ(window->FPageConfig->mnuMenu->MenuItems().Count(), 2);
}
