/*
 * Drives the device side of the editor window: the devices grid, a device's page with
 * capabilities, flash banks and manual pages, the detail page menu and the drop-down for a group's
 * compatible version. The fixture replaces the open dialog and offers helpers that press keys,
 * click, select tree nodes and read a version back from the database. Most tests open device 7's
 * page first, because that sets the current version which the grids and capability boxes work on.
 * Changes are checked in the grid row, in the loaded record and in the stored one, and a refused
 * write has to leave all of them as they were.
 */
#include "EditorHandlersFixture.h"

#include "controls/VuskCheckListBox.h"
#include "controls/VuskComboBox.h"
#include "defeditor/model/DeviceManPagesInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/FlashBanksInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "localdb/DefGroup.h"
#include "platform/db/Database.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/sys/OpenFileDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// A date-time counts in days, so a second is 1/86400 of one.
constexpr rtl::TDateTime OneSecond = 1.0 / 86400;

// The file the user picks in the open dialog; an empty name cancels.
class PickedFile : public sys::IOpenFileDialog {
public:
    bool Execute(const sys::OpenFileRequest& request, QString& chosen) override
    {
        // The filter is kept so that a test can see which file types the window asked for.
        filter = request.Filter;
        chosen = file;
        return !file.isEmpty();
    }
    QString file;
    QString filter;
};

} // namespace

// The devices grid, device 7's version page and the detail page menu of the window over the
// fixture definitions (device 7 "Klimaat" with versions 1.00, 1.50 and 2.00).
class EditorDevices : public EditorHandlersFixture {
protected:
    void SetUp() override
    {
        // The base comes first, since the window used below is there only after it has run.
        EditorHandlersFixture::SetUp();
        Answer(mrOk);
        sys::SetOpenFileDialog(&picker);
        window->show();
    }
    void TearDown() override
    {
        // The picker is a member of this fixture and goes with it, so the global pointer to it is
        // cleared first.
        sys::SetOpenFileDialog(nullptr);
        EditorHandlersFixture::TearDown();
    }

    TNodeDBDevice* DeviceNode() const { return static_cast<TNodeDBDevice*>(window->FRootDevices->Children->GetNode(0)); }
    TDeviceRecord* Device() const { return static_cast<TDeviceRecord*>(sysDB->Devices->FindByID(7)); }
    using TCanEditHandler = void (TfrmAppSetup::*)(QWidget*, TVuskColumn*, void*, bool&);
    bool CanEdit(TCanEditHandler handler, int id, void* row)
    {
        // It starts as true, so a false result can come only from the handler having refused.
        bool allow = true;
        (window.get()->*handler)(scratch.get(), Column(id), row, allow);
        return allow;
    }
    static QImage Picture(QWidget* widget)
    {
        // Repainting first makes changes set directly on a record visible. RGB32 gives opaque
        // pixels, which compare with qRgb values.
        widget->repaint();
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static void SendKey(QWidget* widget, Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
    }
    static void ClickAt(QWidget* widget, const QPoint& at)
    {
        // A move without a button comes before the press, so a control that follows the mouse
        // knows which item lies under it.
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
    // Switches a capability box with the space bar, as the user does.
    void ToggleCapability(int bit)
    {
        // A capability's bit number is also its place in the list. Going through the key runs the
        // same handlers as a user's click, storing included, where setting the bit would not.
        window->lstDeviceCapabilities->SetItemIndex(bit);
        SendKey(window->lstDeviceCapabilities, Qt::Key_Space);
    }
    // Chooses the page of a text id in the detail menu with the mouse.
    void ChoosePage(std::intptr_t textID)
    {
        // The menu keeps the text id in the object slot of its items: a number cast to a pointer,
        // to be compared or cast back and never dereferenced.
        const int index = window->mnuDetailView->MenuItems().IndexOfObject(reinterpret_cast<rtl::TObject*>(textID));
        ASSERT_GE(index, 0) << "the menu offers " << textID;
        const rtl::TRect item = window->mnuDetailView->GetItemRect(index);
        ClickAt(window->mnuDetailView, QPoint((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2));
    }
    QStringList PageItems() const
    {
        QStringList items;
        for (int i = 0; i < window->mnuDetailView->MenuItems().Count(); ++i)
            items << QString::number(reinterpret_cast<std::intptr_t>(window->mnuDetailView->MenuItems().Objects(i)));
        return items;
    }
    // The device version as the definitions file holds it.
    std::unique_ptr<TDeviceVersionRecord> Stored(std::int32_t id)
    {
        // A table of its own is loaded from the database, so the result does not depend on what
        // the session holds in memory.
        TTableDeviceVersions versions(sysDB->Database.get());
        versions.Load();
        auto* found = static_cast<TDeviceVersionRecord*>(versions.FindByID(id));
        // A copy is handed out because the table ends with this method, and its records with it.
        // If the id is not found, the copy is an empty record and not null, so a caller's check
        // fails without a crash.
        auto copy = std::make_unique<TDeviceVersionRecord>();
        if (found) {
            found->AssignTo(copy.get());
            copy->ID = found->ID;
        }
        return copy;
    }
    TDeviceVersionRecord* OpenDevicePage()
    {
        Select(DeviceNode());
        // The method returns a value, so EXPECT is used; an ASSERT can only leave a void function.
        EXPECT_EQ(window->FViewMode, 5);
        EXPECT_FALSE(window->panDeviceDetail->isHidden());
        return window->FCurrentDeviceVersion;
    }
    // A picture file of the given size and format in the test folder.
    QString PictureFile(const char* name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = folder.filePath(QString::fromLatin1(name));
        // QImage::save takes the format from the suffix of the name, which is how the tests get
        // both BMP and PNG files.
        EXPECT_TRUE(image.save(file));
        return file;
    }
    std::int32_t StoreImage(QColor colour)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Id 0 asks for a new picture, and StoreImage puts the id it gave into the variable.
        std::int32_t id = 0;
        EXPECT_TRUE(sysDB->StoreImage(id, png));
        return id;
    }
    // Gives the shown version three manual pages (the second without picture) and shows them.
    void ThreePages(TDeviceVersionRecord* version)
    {
        // The box is switched only when it is off; a second press would take the capability away
        // again.
        if (!version->Capabilities.test(3))
            ToggleCapability(3);
        // The first number is the picture's id, 0 for none, and the second the page number. The
        // version is stored and then loaded into the grid, so memory, database and grid start out
        // equal.
        version->Pages = {{StoreImage(Qt::red), 1, 0, {}}, {0, 2, 0, {}}, {StoreImage(Qt::blue), 3, 0, {}}};
        ASSERT_TRUE(sysDB->DeviceVersions->SaveItem(version));
        window->FDeviceManPagesInfoList->Load(version);
    }
    QList<int> PageIDs(const std::vector<TDevicePage>& pages) const
    {
        QList<int> ids;
        for (const TDevicePage& page : pages)
            ids << page.PageID;
        return ids;
    }
    QStringList ImageIDs() { return Rows(QStringLiteral("SELECT ImageID FROM Images ORDER BY ImageID")); }

    PickedFile picker;
};

TEST_F(EditorDevices, TheDevicesGridMarksADeviceChangedSinceItsExport)
{
    Select(window->FRootDevices);
    TVuskDrawGrid* grid = window->grdDevices;
    ASSERT_FALSE(grid->isHidden());
    auto* row = static_cast<TRecordRow*>(grid->GetRowObject(1));
    ASSERT_NE(row, nullptr);
    TDeviceRecord& device = *Device();
    const auto text = [&](int id) { return Text(&TfrmAppSetup::grdDevicesGetBoundText, id, row); };
    EXPECT_EQ(text(1), QStringLiteral("7"));
    EXPECT_EQ(text(2), QStringLiteral("Klimaat"));
    EXPECT_EQ(text(104), QString());

    const auto stripShown = [&] {
        // The strip lies at the left edge of the export date's cell, so one pixel inside the edge
        // at half height is enough to tell whether it is drawn.
        const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(4), 1);
        const QImage image = Picture(grid->viewport());
        return image.pixel(cell.Left + 1, (cell.Top + cell.Bottom) / 2) == qRgb(255, 128, 128);
    };
    // The strip depends on the later of modified and versionChange lying after exported. Equal
    // stamps give none (10.0 and 10.0), one second more does, and a version's change counts even
    // when the device itself is older (9.0).
    const struct {
        const char* name;
        rtl::TDateTime exported, modified, versionChange;
        bool strip;
    } cases[] = {
        {"never exported", 0.0, 10.0, 0.0, true},
        {"exported at the last change", 10.0, 10.0, 9.0, false},
        {"changed a second after the export", 10.0, 10.0 + OneSecond, 0.0, true},
        {"a version changed a second after the export", 10.0, 9.0, 10.0 + OneSecond, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stamps are set on the loaded record alone; the grid reads them from there when it
        // draws again.
        device.ExportedDate = c.exported;
        device.Modified = c.modified;
        device.LatestVersionChange = c.versionChange;
        EXPECT_EQ(stripShown(), c.strip);
        EXPECT_EQ(text(4), c.exported == 0.0 ? QString() : rtl::DateTimeToStr(c.exported));
        // This column shows the later of the two change stamps, the one the strip goes by.
        EXPECT_EQ(text(120), rtl::DateTimeToStr(std::max(c.modified, c.versionChange)));
    }

    // A new row not stored yet shows no dates at all (no 30-12-1899 for stamps never set).
    grid->NewRow(true);
    void* added = grid->GetRowObject(grid->Row());
    ASSERT_NE(added, row);
    for (int id : {4, 111, 112, 120})
        EXPECT_EQ(Text(&TfrmAppSetup::grdDevicesGetBoundText, id, added), QString()) << id;
    // The empty row is dropped, so that nothing tries to store it later.
    grid->CancelEdit();
}

TEST_F(EditorDevices, EachMemoColumnEditsItsOwnLanguage)
{
    window->SetLanguageColumnCount(3);
    Select(window->FRootDevices);
    TVuskDrawGrid* grid = window->grdDevices;
    auto* row = static_cast<TRecordRow*>(grid->GetRowObject(1));
    for (int slot = 0; slot < 3; ++slot)
        row->Memo[slot] = QStringLiteral("memo %1").arg(slot);
    QPlainTextEdit* memo = window->txtAppMemo;
    // Clicks the memo cell's button; while the memo is open, replaces its text and closes it with `key`.
    const auto edit = [&](TVuskColumn* column, const QString& text, int key, QEvent::Type type) {
        QString opened;
        // The button's handler does not return while the memo is open, so the typing is queued
        // beforehand and runs once the memo is shown. Capturing by reference holds because the
        // handler returns only afterwards.
        QTimer::singleShot(0, window.get(), [&, text, key, type] {
            opened = memo->isVisible() ? memo->toPlainText() : QStringLiteral("(not shown)");
            memo->selectAll();
            memo->insertPlainText(text);
            QKeyEvent close(type, key, Qt::NoModifier);
            QApplication::sendEvent(memo, &close);
        });
        // If the key did not close the memo, the test would hang here; hiding it after 15 seconds
        // ends the wait.
        QTimer::singleShot(15000, memo, [memo] { memo->hide(); });
        grid->OnEditButtonClick(grid, column, row);
        return opened;
    };
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        TVuskColumn* column = grid->FindColumnById(2100 + slot);
        ASSERT_NE(column, nullptr);
        // F10 takes the text when the key is released, whereas Escape further down drops it when
        // pressed, hence the event type as an argument.
        EXPECT_EQ(edit(column, QStringLiteral("edited %1").arg(slot), Qt::Key_F10, QEvent::KeyRelease),
                  QStringLiteral("memo %1").arg(slot));
        // The slots up to the current one hold edited text and the later ones still the old: after
        // slot 1 they read "edited 0", "edited 1", "memo 2".
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(row->Memo[other], QStringLiteral("%1 %2").arg(other <= slot ? "edited" : "memo").arg(other));
    }
    edit(grid->FindColumnById(2100), QStringLiteral("lost"), Qt::Key_Escape, QEvent::KeyPress);
    EXPECT_EQ(row->Memo[0], QStringLiteral("edited 0")) << "an escaped memo is not taken";
    // The memo goes with the row when it is posted.
    grid->SetRow(1);
    // Up to here the memos lived in the grid row alone. The row is marked modified by hand,
    // because otherwise Post would have no change to write.
    grid->SetEditState(1);
    grid->SetRowModified(true);
    ASSERT_TRUE(grid->Post());
    EXPECT_NE(Device()->FK_MemoID, 0);
}

TEST_F(EditorDevices, OnlyAStoredNameRenamesTheDevicesNode)
{
    Select(window->FRootDevices);
    TVuskDrawGrid* grid = window->grdDevices;
    TDeviceRecord& device = *Device();
    const auto post = [&](const char* name, std::int32_t type) {
        // The row is put in edit anew on each call, and name and type go in through the grid's own
        // event, so the handlers under test see what they would see from typing.
        grid->SetRow(1);
        grid->SetEditState(1);
        // As typing into the cells does.
        grid->OnSetBoundEditText(grid, grid->FindColumnById(2), grid->GetRowObject(1), QString::fromUtf8(name));
        grid->OnSetBoundEditText(grid, grid->FindColumnById(1), grid->GetRowObject(1), QString::number(type));
        grid->SetRowModified(true);
        return grid->Post();
    };
    // A device's caption is its name followed by its newest version in brackets.
    ASSERT_EQ(DeviceNode()->Caption, QStringLiteral("Klimaat [2.00]"));
    ASSERT_TRUE(post("Koeling", 7));
    EXPECT_EQ(DeviceNode()->Caption, QStringLiteral("Koeling [2.00]"));

    // Type 0 is refused by the devices table: the node keeps the name the database holds.
    EXPECT_FALSE(post("Verwarming", 0));
    EXPECT_EQ(DeviceNode()->Caption, QStringLiteral("Koeling [2.00]"));
    // The refused row is still in edit with the new name in the record; cancelling brings back the
    // stored one.
    grid->CancelEdit();
    EXPECT_EQ(device.Name, QStringLiteral("Koeling"));

    // A new device gets a node of its own and renames none.
    grid->NewRow(true);
    auto* added = static_cast<TRecordRow*>(grid->GetRowObject(grid->Row()));
    auto& fresh = TDevicesInfoList::DeviceOf(*added);
    fresh.Name = QStringLiteral("Nieuw");
    // The type is what the devices table checks on storing, as the refusal of type 0 shows, so a
    // new row needs one before it can be posted.
    fresh.PendingDeviceType = 9;
    grid->SetRowModified(true);
    ASSERT_TRUE(grid->Post());
    EXPECT_EQ(Captions(window->FRootDevices), (QStringList{QStringLiteral("Koeling [2.00]"), QStringLiteral("Nieuw")}));
}

TEST_F(EditorDevices, CellsTakeInputOnlyWhereTheyMayAndNeverReadOnly)
{
    TDeviceVersionRecord* version = OpenDevicePage();
    ThreePages(version);
    TFlashBankRow bank;
    void* device = window->grdDevices->GetRowObject(1);
    void* page = window->grdDeviceManPages->GetRowObject(1);
    // In the devices grid the number, name and memo columns take input, while the columns with
    // dates and other derived values do not. A null row is refused in any column, and for manual
    // pages the label (100) and column 101 are for show.
    const struct {
        TCanEditHandler handler;
        int column;
        void* row;
        bool writable;
    } cases[] = {
        {&TfrmAppSetup::grdDevicesCanEdit, 1, device, true},        {&TfrmAppSetup::grdDevicesCanEdit, 2, device, true},
        {&TfrmAppSetup::grdDevicesCanEdit, 2102, device, true},     {&TfrmAppSetup::grdDevicesCanEdit, 104, device, false},
        {&TfrmAppSetup::grdDevicesCanEdit, 111, device, false},     {&TfrmAppSetup::grdDevicesCanEdit, 120, device, false},
        {&TfrmAppSetup::grdDevicesCanEdit, 4, device, false},       {&TfrmAppSetup::grdDevicesCanEdit, 1, nullptr, false},
        {&TfrmAppSetup::grdFlashBanksCanEdit, 1, &bank, true},      {&TfrmAppSetup::grdFlashBanksCanEdit, 1, nullptr, false},
        {&TfrmAppSetup::grdDeviceManPagesCanEdit, 1, page, true},   {&TfrmAppSetup::grdDeviceManPagesCanEdit, 2, page, true},
        {&TfrmAppSetup::grdDeviceManPagesCanEdit, 100, page, false}, {&TfrmAppSetup::grdDeviceManPagesCanEdit, 101, page, false},
    };
    // The table runs twice: on a read-only database no cell may open, not even those that are
    // writable otherwise.
    for (bool readOnly : {false, true}) {
        SetReadOnly(readOnly);
        for (const auto& c : cases)
            EXPECT_EQ(CanEdit(c.handler, c.column, c.row), c.writable && !readOnly)
                << "column " << c.column << (readOnly ? " read-only" : "");
    }
    SetReadOnly(false);
}

TEST_F(EditorDevices, TypedAddressesAndPageNumbersFollowThePlatformRule)
{
    // A prefix of 0x, 0X, x or $ makes a number hexadecimal, and leading blanks are skipped.
    // Hexadecimal may fill all 32 bits, but decimal text must fit a signed 32-bit number:
    // 4294967295 is refused, while -1 is taken and becomes 0xFFFFFFFF. "1F" has no prefix, so it
    // is no number.
    const struct {
        const char* typed;
        std::uint32_t address; // 5: the old value stays
        const char* shown;
    } cases[] = {
        {"0x1F", 31, "0x0000001F"},         {"0X1F", 31, "0x0000001F"},  {"$1F", 31, "0x0000001F"},
        {"x1F", 31, "0x0000001F"},          {" 31", 31, "0x0000001F"},   {"1F", 5, "0x00000005"},
        {"0xFFFFFFFF", 0xFFFFFFFF, "0xFFFFFFFF"}, {"4294967295", 5, "0x00000005"}, {"-1", 0xFFFFFFFF, "0xFFFFFFFF"},
        {"", 5, "0x00000005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both ends start at 5, a value none of the texts produces, so a 5 afterwards means the
        // input was refused.
        TFlashBankRow bank{5, 5};
        window->grdFlashBanksSetBoundEditText(scratch.get(), Column(1), &bank, QString::fromLatin1(c.typed));
        window->grdFlashBanksSetBoundEditText(scratch.get(), Column(2), &bank, QString::fromLatin1(c.typed));
        EXPECT_EQ(bank.Start, c.address);
        EXPECT_EQ(bank.End, c.address);
        EXPECT_EQ(Text(&TfrmAppSetup::grdFlashBanksGetBoundText, 1, &bank), QString::fromLatin1(c.shown));
    }
    TManPageRow page;
    page.PageID = 4;
    window->grdDeviceManPagesSetBoundEditText(scratch.get(), Column(1), &page, QStringLiteral("$1A"));
    // $1A is 1 * 16 + 10 = 26; text that is no number leaves it there.
    EXPECT_EQ(page.PageID, 26);
    window->grdDeviceManPagesSetBoundEditText(scratch.get(), Column(1), &page, QStringLiteral("abc"));
    EXPECT_EQ(page.PageID, 26);
    window->grdDeviceManPagesSetBoundEditText(scratch.get(), Column(2), &page, QStringLiteral("7"));
    EXPECT_EQ(page.PageID, 26) << "only the number column takes a number";
}

TEST_F(EditorDevices, FlashBanksAreCheckedOnPostKeptInOrderAndStoredWithTheirCapability)
{
    TDeviceVersionRecord* version = OpenDevicePage();
    ASSERT_NE(version, nullptr);
    TVuskDrawGrid* grid = window->grdFlashBanks;
    // The banks belong to capability 0, so their grid is closed until that box is ticked.
    EXPECT_FALSE(grid->isEnabled());
    ToggleCapability(0);
    EXPECT_TRUE(version->Capabilities.test(0));
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_TRUE(Stored(version->ID)->Capabilities.test(0));

    const auto add = [&](const char* start, const char* end) {
        // After a refused post the row is still open, and the next call corrects that row instead
        // of adding another.
        if (grid->EditState() == 0)
            grid->NewRow(true);
        void* row = grid->GetRowObject(grid->Row());
        window->grdFlashBanksSetBoundEditText(grid, Column(1), row, QString::fromLatin1(start));
        window->grdFlashBanksSetBoundEditText(grid, Column(2), row, QString::fromLatin1(end));
        grid->SetRowModified(true);
        return grid->Post();
    };
    ASSERT_TRUE(add("0x100", "0x1FF"));
    EXPECT_FALSE(add("0x50", "0x50")) << "Start must lie below End";
    // State 2 is a new row still in edit, where 1 is an existing one. Equal ends are refused as
    // well: 0x50 is not below 0x50.
    EXPECT_EQ(grid->EditState(), 2);
    ASSERT_TRUE(add("0x50", "0x60"));
    // The bank at 0x50 was entered last but comes first, because the rows are ordered by their
    // start; the stored arrays follow the same order.
    EXPECT_EQ(Text(&TfrmAppSetup::grdFlashBanksGetBoundText, 1, grid->GetRowObject(1)), QStringLiteral("0x00000050"));
    auto stored = Stored(version->ID);
    ASSERT_EQ(stored->MemoryAreaCount, 2);
    EXPECT_EQ(stored->AreaStart[0], 0x50);
    EXPECT_EQ(stored->AreaEnd[1], 0x1FF);

    // Without box 0 the grid closes and the version is stored without its banks.
    ToggleCapability(0);
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(Stored(version->ID)->MemoryAreaCount, 0);

    // A ninth bank is refused, and the user hears why.
    ToggleCapability(0);
    // The eight banks are written straight into the version, the last from 0x7000 to 0x70FF, and
    // then loaded. With 8 the version's arrays are full.
    version->MemoryAreaCount = 8;
    for (int i = 0; i < 8; ++i) {
        version->AreaStart[i] = 0x1000 * i;
        version->AreaEnd[i] = 0x1000 * i + 0xFF;
    }
    window->FFlashBanksInfoList->Load(version);
    const int rows = grid->RowCount();
    shown.clear();
    grid->NewRow(true);
    // The refusal comes before a row is made: the count is the same and no row is left in edit.
    EXPECT_EQ(grid->RowCount(), rows);
    EXPECT_EQ(grid->EditState(), 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("8"))) << shown[0].toStdString();
}

TEST_F(EditorDevices, ARefusedCapabilityPutsBoxAndVersionBackAndSaysSo)
{
    TDeviceVersionRecord* version = OpenDevicePage();
    // The stamp is kept for comparison, because a refused change must not make the version look
    // changed since its export.
    const rtl::TDateTime modified = version->Modified;
    SetReadOnly(true);
    ToggleCapability(3);
    EXPECT_FALSE(window->lstDeviceCapabilities->Checked(3));
    EXPECT_FALSE(version->Capabilities.test(3));
    EXPECT_EQ(version->Modified, modified);
    // The manual pages' grid follows the capability, so it has to be closed again together with
    // the box.
    EXPECT_FALSE(window->grdDeviceManPages->isEnabled());
    EXPECT_EQ(shown.size(), 1);
    SetReadOnly(false);

    // Without a current device a click only changes the box.
    window->SelectDevice(nullptr, nullptr);
    shown.clear();
    ToggleCapability(3);
    EXPECT_TRUE(window->lstDeviceCapabilities->Checked(3));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EditorDevices, AManualPageShowsTheLabelItKeepsAsItsDeleteQuestionNamesIt)
{
    TDeviceVersionRecord* version = OpenDevicePage();
    if (!version->Capabilities.test(3))
        ToggleCapability(3);
    // Two pages without pictures, number 2 with a label and number 3 without, to compare a kept
    // label with an empty one.
    version->Pages = {{0, 2, 0, QStringLiteral("Sensorfout")}, {0, 3, 0, {}}};
    ASSERT_TRUE(sysDB->DeviceVersions->SaveItem(version));
    window->FDeviceManPagesInfoList->Load(version);
    TVuskDrawGrid* grid = window->grdDeviceManPages;
    const auto label = [&](int row) { return Text(&TfrmAppSetup::grdDeviceManPagesGetBoundText, 100, grid->GetRowObject(row)); };
    EXPECT_EQ(label(1), QStringLiteral("Sensorfout"));
    EXPECT_EQ(label(2), QString());

    Answer(mrNo);
    shown.clear();
    EXPECT_FALSE(window->FDeviceManPagesInfoList->DeleteItem(grid->GetRowObject(1)));
    ASSERT_EQ(shown.size(), 1);
    // The question names the page by number and label, here "2 Sensorfout", the same words the
    // grid shows. Answering No keeps both pages.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("2 ") + label(1))) << shown[0].toStdString();
    EXPECT_EQ(version->Pages.size(), 2u);
}

TEST_F(EditorDevices, ManualPagesShowTheirPictureAndKeepTheOrderTheyAreDraggedTo)
{
    TDeviceVersionRecord* version = OpenDevicePage();
    ThreePages(version);
    TVuskDrawGrid* grid = window->grdDeviceManPages;
    const auto marker = [&](int row) { return Text(&TfrmAppSetup::grdDeviceManPagesGetBoundText, 2, grid->GetRowObject(row)); };
    EXPECT_EQ(marker(1), QStringLiteral("[Image]"));
    EXPECT_EQ(marker(2), QString());
    EXPECT_EQ(Text(&TfrmAppSetup::grdDeviceManPagesGetBoundText, 1, grid->GetRowObject(3)), QStringLiteral("3"));
    EXPECT_EQ(Text(&TfrmAppSetup::grdDeviceManPagesGetBoundText, 100, grid->GetRowObject(3)), QString());

    const auto previewColour = [&]() -> QRgb {
        const QPixmap shown = window->imgManualPage->pixmap();
        // 0 stands for no picture. It cannot be mistaken for a colour, since an opaque pixel has
        // 255 in its alpha byte and so even black is not 0.
        return shown.isNull() ? 0 : shown.toImage().pixel(0, 0);
    };
    // The preview follows the current row, so going to a row is all it takes to show its picture.
    grid->SetRow(3);
    EXPECT_EQ(previewColour(), qRgb(0, 0, 255));
    grid->SetRow(2);
    EXPECT_EQ(previewColour(), 0u) << "a page without picture clears the preview";
    grid->SetRow(1);
    EXPECT_EQ(previewColour(), qRgb(255, 0, 0));
    // A picture changed under the same id is shown anew, not as it was kept.
    QByteArray yellow;
    QBuffer buffer(&yellow);
    buffer.open(QIODevice::WriteOnly);
    QImage square(4, 4, QImage::Format_RGB32);
    square.fill(Qt::yellow);
    square.save(&buffer, "PNG");
    std::int32_t firstID = static_cast<TManPageRow*>(grid->GetRowObject(1))->ImageID;
    // With an id that is not 0 the picture under that id is replaced; the next line makes sure
    // that no new id was given.
    ASSERT_TRUE(sysDB->StoreImage(firstID, yellow));
    ASSERT_EQ(firstID, static_cast<TManPageRow*>(grid->GetRowObject(1))->ImageID);
    // Leaving the row and coming back makes the window show the picture again; staying on row 1
    // would cause no change of row.
    grid->SetRow(3);
    grid->SetRow(1);
    EXPECT_EQ(previewColour(), qRgb(255, 255, 0));

    // The third page dragged to the top is stored at once.
    grid->MoveRow(3, 1);
    // Moving row 3 to row 1 pushes the others down: 1, 2, 3 becomes 3, 1, 2, in the loaded version
    // and in the stored one.
    EXPECT_EQ(PageIDs(version->Pages), (QList<int>{3, 1, 2}));
    EXPECT_EQ(PageIDs(Stored(version->ID)->Pages), (QList<int>{3, 1, 2}));

    // A drag the database refuses goes back, and the user hears so.
    SetReadOnly(true);
    // Had it been taken, this second move would give 2, 3, 1. The version and the grid both have
    // to return to the stored order, or a later save would write the refused one.
    grid->MoveRow(3, 1);
    SetReadOnly(false);
    EXPECT_EQ(PageIDs(version->Pages), (QList<int>{3, 1, 2}));
    EXPECT_EQ(static_cast<TManPageRow*>(grid->GetRowObject(1))->PageID, 3);
    EXPECT_EQ(shown.size(), 1);

    // Another device shows no picture of this one.
    grid->SetRow(2);
    // After the drag row 2 is page 1, which has a picture. Without this check an empty preview
    // further on would prove nothing.
    ASSERT_NE(previewColour(), 0u);
    auto* other = new TDeviceRecord;
    other->PendingDeviceType = 9;
    ASSERT_TRUE(sysDB->Devices->AddItem(other));
    Select(window->FRootDevices->Children->GetNode(1));
    EXPECT_EQ(previewColour(), 0u);
    EXPECT_EQ(window->FDeviceManPagesInfoList->Count(), 0) << "no pages that belong to another version";
    EXPECT_FALSE(window->lstDeviceCapabilities->Checked(3));
}

TEST_F(EditorDevices, AChosenPictureIsTakenWithItsRowAndGoesWhenTheRowIsCancelled)
{
    TDeviceVersionRecord* version = OpenDevicePage();
    ThreePages(version);
    TVuskDrawGrid* grid = window->grdDeviceManPages;
    const QStringList before = ImageIDs();
    const auto pick = [&](int row, const QString& file) {
        grid->SetRow(row);
        picker.file = file;
        // The handler is called as the button in the picture column would call it; the fixture's
        // picker answers at once with the file set above.
        window->grdDeviceManPagesEditButtonClick(grid, Column(2), grid->GetRowObject(row));
        return static_cast<TManPageRow*>(grid->GetRowObject(row));
    };
    const QString bitmap = PictureFile("green.bmp", QSize(20, 10), Qt::green);

    // Cancelled in the dialog: nothing changes.
    TManPageRow* page = pick(2, QString());
    EXPECT_TRUE(picker.filter.contains(QStringLiteral("*.bmp")));
    EXPECT_EQ(page->ImageID, 0);
    EXPECT_EQ(grid->EditState(), 0);

    // A picture for the page without one, then the row cancelled: its picture goes again.
    page = pick(2, bitmap);
    // The picture is stored as soon as it is chosen, before the row is posted: the table has one
    // more. That is why cancelling has to remove it again.
    ASSERT_NE(page->ImageID, 0);
    EXPECT_EQ(grid->EditState(), 1);
    EXPECT_TRUE(grid->RowModified());
    EXPECT_EQ(window->imgManualPage->pixmap().toImage().pixel(0, 0), qRgb(0, 255, 0));
    // The preview is scaled to fill its label, while the stored picture keeps its own 20 by 10.
    EXPECT_EQ(window->imgManualPage->pixmap().size(), window->imgManualPage->size());
    EXPECT_EQ(ImageIDs().size(), before.size() + 1);
    grid->CancelEdit();
    EXPECT_EQ(page->ImageID, 0);
    EXPECT_EQ(ImageIDs(), before);

    // Replacing the first page's picture and posting keeps the new one only, as PNG.
    const std::int32_t old = static_cast<TManPageRow*>(grid->GetRowObject(1))->ImageID;
    page = pick(1, bitmap);
    // Until the post the old picture has to stay, since a cancel would need it; once the row is
    // stored nothing refers to it and it is deleted.
    ASSERT_TRUE(grid->Post());
    EXPECT_NE(page->ImageID, old);
    EXPECT_FALSE(ImageIDs().contains(QString::number(old)));
    QByteArray png;
    ASSERT_TRUE(sysDB->LoadImage(page->ImageID, png));
    // The chosen file was a bitmap; decoding strictly as PNG shows that it was converted before
    // storing.
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(20, 10));
    EXPECT_EQ(Stored(version->ID)->Pages[0].ImageID, page->ImageID);
}

TEST_F(EditorDevices, APictureThatCannotBeReadOrStoredLeavesThePageAsItWas)
{
    TDeviceVersionRecord* version = OpenDevicePage();
    ThreePages(version);
    TVuskDrawGrid* grid = window->grdDeviceManPages;
    grid->SetRow(1);
    auto* page = static_cast<TManPageRow*>(grid->GetRowObject(1));
    const std::int32_t own = page->ImageID;
    const QStringList before = ImageIDs();

    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is no picture, so the failure comes from reading it
    // and not from the choice of file.
    file.write("no picture");
    file.close();
    picker.file = broken;
    window->grdDeviceManPagesEditButtonClick(grid, Column(2), page);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("broken.png")));
    EXPECT_EQ(page->ImageID, own);

    // The database refuses the picture: the preview shows the page's own one again.
    picker.file = PictureFile("green.png", QSize(20, 10), Qt::green);
    // The file itself can be read this time; the write to the database is what fails.
    sysDB->Database->ReadOnly = true;
    window->grdDeviceManPagesEditButtonClick(grid, Column(2), page);
    sysDB->Database->ReadOnly = false;
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(page->ImageID, own);
    // The row is not left in edit, so there is no half-made change that a later post could store.
    EXPECT_EQ(grid->EditState(), 0);
    EXPECT_EQ(window->imgManualPage->pixmap().toImage().pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(ImageIDs(), before);
}

TEST_F(EditorDevices, TheDetailMenuChoosesThePageOfTheViewAndADeviceStartsOnItsOwn)
{
    // A device node: its page, its groups and its alarms.
    OpenDevicePage();
    // The items are text ids: 2932 is the device page, 2934 the groups and 2986 the alarms. Which
    // page an id opens depends on the node, as 2986 gives page 2 for a device or an application
    // and page 3 for a group.
    EXPECT_EQ(PageItems(), (QStringList{"2932", "2934", "2986"}));
    ChoosePage(2986);
    EXPECT_EQ(window->FDetailPage, 2);
    EXPECT_FALSE(window->grdAlarms->isHidden());
    EXPECT_TRUE(window->panDeviceDetail->isHidden());
    ChoosePage(2932);
    EXPECT_EQ(window->FDetailPage, 0);
    EXPECT_FALSE(window->panDeviceDetail->isHidden());

    // Another device while the device view is shown keeps the page; entered from elsewhere the
    // device page comes first.
    auto* other = new TDeviceRecord;
    other->PendingDeviceType = 9;
    other->Name = QStringLiteral("Ander");
    ASSERT_TRUE(sysDB->Devices->AddItem(other));
    // The groups page is chosen while the first device is shown, so that the next selection can
    // prove it is kept.
    ChoosePage(2934);
    EXPECT_FALSE(window->grdAppGroups->isHidden());
    Select(window->FRootDevices->Children->GetNode(1));
    EXPECT_EQ(window->FDetailPage, 1);
    // Passing through the list of devices leaves the device view, so coming back counts as
    // entering it and starts at page 0.
    Select(window->FRootDevices);
    Select(DeviceNode());
    EXPECT_EQ(window->FDetailPage, 0);
    EXPECT_TRUE(window->grdDevices->isHidden()) << "the device page shows no grid of the list behind it";

    // An application offers no device page; the alarms item there shows its alarms.
    Select(AppNode(5));
    // Page 0 is missing here, so the place of an item in the menu differs between nodes;
    // ChoosePage therefore looks for the text id and not for an index.
    EXPECT_EQ(PageItems(), (QStringList{"2934", "2986"}));
    ChoosePage(2986);
    EXPECT_EQ(window->FDetailPage, 2);

    // A group: its parameters and its own alarms.
    Select(GroupNode(AppNode(5), 2));
    EXPECT_EQ(PageItems(), (QStringList{"2985", "2986"}));
    ChoosePage(2986);
    EXPECT_EQ(window->FDetailPage, 3);
    EXPECT_FALSE(window->grdAlarms->isHidden());
    ChoosePage(2985);
    EXPECT_EQ(window->FDetailPage, 4);
    EXPECT_FALSE(window->grdParameters->isHidden());

    // A disabled menu ignores the click.
    window->mnuDetailView->setEnabled(false);
    ChoosePage(2986);
    EXPECT_EQ(window->FDetailPage, 4);
}

TEST_F(EditorDevices, TheDropDownSetsTheGroupVersionsCompatibleVersion)
{
    TDefGroup* group = static_cast<TDefGroup*>(sysDB->Groups->FindByID(1001));
    // The group needs both versions before its node is selected, so that the version shown is one
    // of its own entries.
    for (std::uint32_t v : {V100, V200})
        group->Versions.AddVersion(v);
    Select(AppNode(5));
    Select(GroupNode(AppNode(5), 2));
    ASSERT_EQ(window->FViewMode, 7);
    TVersionEntry* entry = window->FParsInfoList->CurrentVersion;
    ASSERT_NE(entry, nullptr);
    // The mapped version is remembered, because closing the list without a choice has to leave it
    // alone.
    const std::uint32_t own = entry->MappedVersion;
    // Filled as the header's double-click fills it.
    TVuskComboBox* box = window->cboSelector;
    rtl::TStringList versions;
    // The version word travels in the item's object slot as a plain number, and the text is just
    // for show. The choice is read from the slot, so item 1 means V200.
    for (std::uint32_t v : {V100, V200})
        versions.AddObject(QString::number(v, 16), reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(v)));
    box->SetItems(versions);
    box->show();

    // Closed without a choice: hidden, nothing changed.
    box->SetDroppedDown(true);
    box->SetDroppedDown(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(entry->MappedVersion, own);

    box->SetItemIndex(1);
    // Setting the index does not count as a choice by the user, so the signal that reports one is
    // sent by hand.
    emit box->activated(1);
    EXPECT_EQ(entry->MappedVersion, V200);
    // A second table reads the groups anew from the database, so the check does not see the entry
    // that was just changed in memory.
    TTableGroups stored(sysDB->Database.get());
    stored.Load();
    auto* reread = static_cast<TDefGroup*>(stored.FindByID(1001));
    ASSERT_NE(reread, nullptr);
    ASSERT_NE(reread->Versions.Find(entry->Version), nullptr);
    EXPECT_EQ(reread->Versions.Find(entry->Version)->MappedVersion, V200);

    // Refused: the entry keeps what the database holds, and the user hears so.
    SetReadOnly(true);
    // Item 0 would set V100; the write fails, and the entry has to go back to V200, the value
    // stored above.
    box->SetItemIndex(0);
    emit box->activated(0);
    SetReadOnly(false);
    EXPECT_EQ(entry->MappedVersion, V200);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(EditorDevices, TheDevicePageInBothLanguages)
{
    TDeviceVersionRecord* version = OpenDevicePage();
    ThreePages(version);
    // The flash bank grid is closed until capability 0 is on, so it is switched on before the
    // banks are loaded.
    ToggleCapability(0);
    version->MemoryAreaCount = 2;
    version->AreaStart = {0x0000, 0x8000};
    version->AreaEnd = {0x7FFF, 0xFFFF};
    window->FFlashBanksInfoList->Load(version);
    // Going to row 3 and back makes sure that the current row changes, so the first page's picture
    // is shown whichever row was current before.
    window->grdDeviceManPages->SetRow(3);
    window->grdDeviceManPages->SetRow(1);
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    for (std::int32_t language : {1, 2}) {
        ASSERT_TRUE(core->SetLanguage(language));
        CurrentUserSettings.LanguageID = language;
        // The core's language is switched before this call, because the window takes its texts
        // from there.
        window->ApplyLanguage();
        // A label's Tag property holds the id of its text, so the check needs no list of expected
        // words for either language.
        for (QLabel* label : {window->lab2936, window->Label4, window->lab2939, window->lab2940})
            EXPECT_EQ(label->text(), core->GetText(label->property("Tag").toInt())) << label->objectName().toStdString();
        // Setting the captions in another language must not lose the ticks, since the boxes stand
        // for the version's stored capabilities.
        EXPECT_TRUE(window->lstDeviceCapabilities->Checked(0)) << "a new language keeps the boxes";
        EXPECT_TRUE(window->lstDeviceCapabilities->Checked(3));
        window->panDeviceDetail->grab().save(QStringLiteral(ZUR_PICTURE_FOLDER "/device-page-%1.png").arg(language));
    }
}
