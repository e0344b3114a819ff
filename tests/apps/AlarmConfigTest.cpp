// A terminal's alarm configuration: which lines it lists, how they sort and are found, and the
// workbook they are exported to.
#include "app/core/ImageDialogHook.h"
#include "users/FrameShowImage.h"
#include "AlarmConfigFixtures.h"

#include "app/core/ModalHost.h"
#include "apps/alarms/AlarmCfgControl.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/TabSet.h"
#include "client/ParsValueEditHook.h"
#include "platform/sys/DocumentOpener.h"
#include "tests/client/WorkbookReader.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace {

using AlarmConfig = AlarmConfigFixture;

// Checks the list at two levels: BuildAlarmConfigItems, which filters by segment function, and the
// control, whose rows may also leave out lines for targets the terminal lacks. The fixture's lines
// carry codes 5, 7 and 3 in that order, and 7 belongs to the missing board.
TEST_F(AlarmConfig, LinesFollowTheFilterAndTheRelevantOnlyRule)
{
    TAlarmConfigItems items;
    TExTerminalDevice* entry = session->Terminals->FindByID(4);
    // Filter 0 takes lines of any segment function. A line whose target is missing is still built,
    // only marked, which leaves hiding it to the rows.
    BuildAlarmConfigItems(items, groups, 0, entry, session);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->TargetPresent);
    EXPECT_FALSE(items[1]->TargetPresent);
    // The same container is passed again and ends with one item, so a build replaces the old
    // content. Without groups it ends empty.
    BuildAlarmConfigItems(items, groups, BoardSF, entry, session);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Code, 7);
    BuildAlarmConfigItems(items, nullptr, 0, entry, session);
    EXPECT_TRUE(items.empty());

    TAlarmCfgControl control;
    // Declared after the control, so it is destroyed before the control it hosts.
    BrakvelControls::TBrakvelUIHost host(nullptr, &control);
    host.resize(900, 400);
    control.Client = session;
    LoadAlarmConfiguration(&control, 4, false, 0);
    ASSERT_NE(control.Grid, nullptr);
    EXPECT_EQ(control.TabSet->TabIndex, 1);
    EXPECT_EQ(Codes(control), (std::vector<int>{5, 3})); // the board's line is not relevant
    // Segment function 302 is 1 * 256 + 46, shown as 1.46, followed by the target instance 2.
    EXPECT_EQ(control.CellText(0, control.Rows.Item(0)), QStringLiteral("1.46.2"));
    EXPECT_EQ(control.CellText(1, control.Rows.Item(0)), QStringLiteral("5"));
    // Toggling shows every line, then the relevant ones again, both sorted by the ID column.
    control.RelevantOnlyClick();
    EXPECT_EQ(Codes(control), (std::vector<int>{3, 5, 7}));
    EXPECT_FALSE(control.RelevantOnlyItem->isChecked());
    control.RelevantOnlyClick();
    // The same two lines as after loading, but there they stood in build order, 5 before 3; the
    // toggle has sorted them.
    EXPECT_EQ(Codes(control), (std::vector<int>{3, 5}));

    // A terminal without lines opens on the general page, without grid.
    TAlarmCfgControl empty;
    empty.Client = session;
    LoadAlarmConfiguration(&empty, 5, false, 0);
    // The grid does not exist here, so code using the control must test Grid before touching it.
    EXPECT_EQ(empty.Grid, nullptr);
    EXPECT_EQ(empty.TabSet->TabIndex, 0);
    ShowAlarmConfiguration(session, -1, 0); // no window for no terminal
}

TEST_F(AlarmConfig, SortsLocatesAndFindsLines)
{
    TAlarmCfgControl control;
    BrakvelControls::TBrakvelUIHost host(nullptr, &control);
    host.resize(900, 400);
    control.Client = session;
    // Set before loading, so that the board's line takes part in the sorting too.
    control.Rows.RelevantOnly = false;
    LoadAlarmConfiguration(&control, 4, true, 0);
    control.SortRows(1, false);
    EXPECT_EQ(Codes(control), (std::vector<int>{3, 5, 7}));
    control.SortRows(1, true);
    EXPECT_EQ(Codes(control), (std::vector<int>{7, 5, 3}));
    // A column that does not sort leaves the rows as they were, here still descending from the
    // call before.
    control.SortRows(4, false); // the delay does not sort
    EXPECT_EQ(Codes(control), (std::vector<int>{7, 5, 3}));
    // The board's 0x0A00 is 2560, above 302, so its code 7 comes last. The order of the other two
    // is not checked.
    control.SortRows(0, false); // by target number, then code
    EXPECT_EQ(Codes(control).back(), 7);

    // The line of an alarm: its code without the class bits, its segment function, its instance
    // or any instance.
    TAlarmItem alarm;
    // The word is 0xC003; without the top two bits it is code 3. No line targets instance 9, so
    // the match comes from the line with instance 0, which stands for any instance.
    alarm.SetCodeWord(0xC000 | 3);
    alarm.ParListID = (std::uint32_t(AlarmSF) << 16) | 9;
    control.LocateAlarm(&alarm);
    // LocateAlarm reports its find by moving the grid's current row, so the result is read back
    // from there.
    EXPECT_EQ(static_cast<TAlarmConfigItem*>(control.Grid->GetRowObject(control.Grid->Row))->Code, 3);
    alarm.SetCodeWord(5);
    alarm.ParListID = (std::uint32_t(AlarmSF) << 16) | 2;
    // Code 5 is configured for instance 2 alone, so this match needs the exact instance.
    control.LocateAlarm(&alarm);
    EXPECT_EQ(static_cast<TAlarmConfigItem*>(control.Grid->GetRowObject(control.Grid->Row))->Code, 5);

    // Items keeps the build order whatever the rows are sorted by, so index 0 is still the line
    // with code 5. The search needs both target number and code: the same target with code 6 finds
    // nothing.
    const double number = TParValue3::as_double(&control.Items[0]->Target);
    EXPECT_EQ(FindAlarmConfigItem(control.Items, static_cast<std::uint32_t>(number), 5), control.Items[0].get());
    EXPECT_EQ(FindAlarmConfigItem(control.Items, static_cast<std::uint32_t>(number), 6), nullptr);
}

TEST_F(AlarmConfig, SetupIsOfferedForAnAlarmWithALine)
{
    TfrmAlarms screen(nullptr);
    screen.SetSelection(session, 2, 4);
    struct Case {
        std::uint16_t code;
        std::uint32_t parList;
        bool allowed;
    };
    // Code 5 is refused for instance 3 because its line names instance 2. The board's code 7 is
    // allowed although the terminal lacks the board: a line is enough. Code 8 has no line at all.
    const Case cases[] = {{5, (std::uint32_t(AlarmSF) << 16) | 2, true},
                          {3, (std::uint32_t(AlarmSF) << 16) | 7, true}, // a line for every instance
                          {5, (std::uint32_t(AlarmSF) << 16) | 3, false},
                          {7, (std::uint32_t(BoardSF) << 16) | 1, true},
                          {8, (std::uint32_t(BoardSF) << 16) | 1, false}};
    TAlarmExItem item;
    // The alarm is never delivered to the list; its terminal, code and parameter list are what the
    // lookup has to go by.
    item.TerminalID = 4;
    for (const Case& c : cases) {
        item.SetCodeWord(c.code);
        item.ParListID = c.parList;
        // Starts as the opposite of the expected answer, so a call that leaves it untouched fails.
        bool allowed = !c.allowed;
        screen.CanSetupAlarm(&item, allowed);
        EXPECT_EQ(allowed, c.allowed) << c.code << " " << std::hex << c.parList;
    }
}

TEST_F(AlarmConfig, SetupOfAnAlarmOpensOnItsLineWithoutTheTerminalSettings)
{
    fake::ServerAlarm a = Alarm(21, 4, 6, now);
    // Code 5 on 302, instance 2, is exactly the fixture's first line, the one the dialog has to
    // open on.
    a.code = 5;
    a.parList = (std::uint32_t(AlarmSF) << 16) | 2;
    Deliver({a});
    TfrmAlarms screen(nullptr);
    screen.SetSelection(session, 2, 4);
    bool seen = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* modal = dynamic_cast<TfrmModal*>(QApplication::activeModalWidget());
        // The timer keeps ticking, so the flag makes the checks run once, on the first tick that
        // finds the dialog.
        if (!modal || seen)
            return;
        seen = true;
        auto* host = modal->findChild<BrakvelControls::TBrakvelUIHost*>(QStringLiteral("hostAlarmSettings"));
        auto* control = host ? dynamic_cast<TAlarmCfgControl*>(host->RootControl) : nullptr;
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->TabSet->Visible);
        ASSERT_NE(control->Grid, nullptr);
        EXPECT_EQ(static_cast<TAlarmConfigItem*>(control->Grid->GetRowObject(control->Grid->Row))->Code, 5);
        EXPECT_TRUE(modal->cmdOK->isHidden()); // only "Exit"
        // Ends the dialog, and with it the blocking ShowAlarmSettings call below.
        modal->done(2);
    });
    // Has to run before the dialog opens, since the call below does not return until it is closed.
    user.start(10);
    screen.ShowAlarmSettings(Item(21));
    // Without this, a dialog that never opened would pass, as the checks in the timer would not
    // have run.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(server.ReceivedWith('E', 19).empty());
    EXPECT_TRUE(server.ReceivedWith('E', 20).empty());
}

TEST_F(AlarmConfig, WorkbookHoldsEveryLine)
{
    Opener opener;
    // Records the path instead of opening the workbook. The opener is a local, so the pointer must
    // be withdrawn before the test returns; TearDown does that too if an ASSERT leaves early.
    sys::SetDocumentOpener(&opener);
    TAlarmConfigItems items;
    BuildAlarmConfigItems(items, groups, 0, session->Terminals->FindByID(4), session);
    ExportAlarmConfigToExcel(items);
    ASSERT_EQ(opener.opened.size(), 1u);
    const WorkbookContents book = ReadWorkbook(opener.opened[0]);
    EXPECT_EQ(book.SheetName, QStringLiteral("Alarmen"));
    EXPECT_EQ(book.Text("A1"), QStringLiteral("Object"));
    EXPECT_EQ(book.Text("I1"), QStringLiteral("PendelDelay"));
    // One heading row and three lines, the missing board's included. They keep the build order, so
    // the board is in row 3.
    EXPECT_EQ(book.RowCount(), 4); // hidden lines too
    EXPECT_EQ(book.Text("B2"), QStringLiteral("1.46"));
    EXPECT_EQ(book.Text("B3"), QStringLiteral("10.0"));
    // The code is written as a number cell, not as text.
    EXPECT_EQ(book.Kind("D3"), 'n');
    EXPECT_EQ(book.Text("D3"), QStringLiteral("7"));
    // The fixture gives a line its target and code alone, so the level is not valid and the cell
    // is left out rather than written as zero.
    EXPECT_FALSE(book.Has("F2")); // no valid level
    QFile::remove(opener.opened[0]);

    // Nothing to open the workbook with: the export says so.
    sys::SetDocumentOpener(nullptr);
    // Thrown for an empty list as well, so the error does not depend on there being lines.
    EXPECT_THROW(ExportAlarmConfigToExcel({}), rtl::Exception);
}

TEST_F(AlarmConfig, KeysHintsAndTheEditorOfTheGrid)
{
    int edits = 0;
    // Stands in for the value editor and counts its calls. It captures locals by reference, so it
    // has to be removed before the test ends.
    SetParsValueEditRun([&](TParValue3&, TParameterInfoList&, TScadaConnection* connection, const TParsValueEditOptions&) {
        EXPECT_EQ(connection, session);
        ++edits;
        return TParsValueEditResult{};
    });
    TAlarmCfgControl control;
    BrakvelControls::TBrakvelUIHost host(nullptr, &control);
    host.resize(900, 400);
    host.show();
    control.Client = session;
    LoadAlarmConfiguration(&control, 4, false, 0);
    ASSERT_NE(control.Grid, nullptr);

    // A double click edits only from session level 11 and only on the current cell.
    control.Grid->SetRow(control.Grid->FixedRows);
    const rtl::TRect cell = control.Grid->CellRect(control.Grid->Col, control.Grid->Row);
    // GridDblClick gets no position, so the mouse pointer itself is put two pixels inside the
    // current cell.
    QCursor::setPos(control.Grid->ClientOriginOnScreen(control.Grid) + QPoint(cell.Left + 2, cell.Top + 2));
    // The counts are running totals: level 10 adds none, level 11 the first.
    for (const auto& [level, expected] : {std::pair{10, 0}, std::pair{11, 1}}) {
        EffectiveUserLevel = user.Level = user.MaxLevel = level;
        control.GridDblClick(nullptr);
        EXPECT_EQ(edits, expected) << level;
    }
    control.GridKeyDown(13); // Enter leaves the level test to the editor
    EXPECT_EQ(edits, 2);

    // F1 shows the help picture in the image view; Esc ends the dialog the control is shown in.
    bool helpShown = false;
    SetShowImageDialogHook(&ShowImageDialog);
    // Queued before the key is sent, because F1 blocks in the modal window until this reject
    // closes it.
    QTimer::singleShot(50, [&] {
        if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            const QWidget* picture = window->findChild<QWidget*>(QStringLiteral("panEditor"));
            helpShown = picture && picture->size() == QSize(800, 247) && window->windowTitle() == CoreText(105);
            window->reject();
        }
    });
    control.GridKeyDown(112);
    SetShowImageDialogHook({});
    EXPECT_TRUE(helpShown);
    QDialog dialog;
    control.HostForm = &dialog;
    // Fires once exec has started its event loop; Esc sent earlier would find no running dialog to
    // end.
    QTimer::singleShot(0, [&] { control.GridKeyDown(27); });
    EXPECT_EQ(dialog.exec(), 2);
    // The dialog is destroyed before the control, which would otherwise keep a pointer to it.
    control.HostForm = nullptr;

    // A caption wider than its column is its own hint; a parameter without memo gives none.
    QString hint;
    int hideAfter = 0;
    const int captionColumn = 2;
    // One pixel more than the column is the smallest width that no longer fits; a width of 1 below
    // fits and gives no hint.
    control.Rows.Item(0)->CaptionWidth = control.Grid->Columns().GetItem(captionColumn)->Width() + 1;
    ASSERT_TRUE(control.CellHint(captionColumn, control.Grid->FixedRows, hint, hideAfter));
    EXPECT_EQ(hint, control.Rows.Item(0)->Caption);
    EXPECT_EQ(hideAfter, 2500);
    control.Rows.Item(0)->CaptionWidth = 1;
    EXPECT_FALSE(control.CellHint(captionColumn, control.Grid->FixedRows, hint, hideAfter));
    EXPECT_FALSE(control.CellHint(4, control.Grid->FixedRows, hint, hideAfter));
    SetParsValueEditRun({});
}

} // namespace
