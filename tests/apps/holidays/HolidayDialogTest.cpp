// The holiday dialog on the demo installation: weekend days per site kept by the session on OK
// only, the server's holidays edited in the grid and sent on OK, refusals said and kept.
#include "OperatorSessionFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "apps/holidays/AppHolidayControl.h"
#include "apps/holidays/HolidayRows.h"
#include "apps/holidays/HolidaysInfoList.h"
#include "apps/holidays/ScadaAppHolidays.h"
#include "client/HolidaysListEx.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "client/SitesList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/BrakvelCalendar.h"
#include "controls/BrakvelCheckbox.h"
#include "controls/BrakvelComboBox.h"
#include "controls/GridVariants.h"
#include "controls/VuskButton.h"
#include "gfx/BrakvelUIHost.h"
#include "model/KPTClipboard.h"
#include "model/KPTObject.h"
#include "platform/sys/Clipboard.h"
#include "demo/plant/DemoInstallation.h"
#include "tests/model/FakeClipboard.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <functional>

namespace {

using Grid = bkv::controls::grids::TBrakvelListGrid;
// The number the tests match in the server's delete frames and use to read the records it holds.
constexpr std::uint16_t HolidaysTable = 24;

// Drives the real dialog against the demo server. A test calls Run with its steps; the steps act
// on the form through the helpers below, and what OK stored is checked afterwards in the session's
// sites, the received frames or the server's records.
class HolidayDialog : public DemoOperatorFixture {
protected:
    void SetUp() override
    {
        // The demo's yearly holidays move to their next occurrence once their day has passed, so
        // the order the grid shows depends on the day: the station runs a week before Christmas
        // 2026, with its clock still moving.
        const rtl::TDateTime shift = rtl::EncodeDate(2026, 12, 19) + 0.5 - rtl::Now();
        // The shift is taken once from the real clock and captured by value, so the clock starts
        // at noon on 19 December 2026 and runs on at normal speed. It is set before the base
        // SetUp, so the demo builds its holidays by the moved date.
        rtl::SetClock([shift] {
            const QDateTime now = QDateTime::currentDateTime();
            return rtl::FromDateAndTime(now.date(), now.time()) + shift;
        });
        DemoOperatorFixture::SetUp();
        // An instance left from an earlier test would belong to a session that has ended, so it
        // goes before the app is registered and fetched again.
        FreeViewerSingleton(TScadaAppHolidays::ApplicationType);
        RegisterHolidaysApp();
        StartSession();
        // The checks run left to right and stop at the first false one, so the site list is not
        // reached until the session is online. Waiting for two sites, with ID 2 among them,
        // matters because tests pick sites by index and read them by ID without a null check.
        ASSERT_TRUE(PumpUntil([&] {
            return session->LoginState.load() == TScadaConnection::StateOnline && session->Session &&
                   Sites()->Count() == 2 && Sites()->FindByID(2);
        }, 8000));
        app = dynamic_cast<TScadaAppHolidays*>(GetViewerSingleton(TScadaAppHolidays::ApplicationType));
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override
    {
        // The runner from the last Run refers to that call's locals, which are gone by now, so it
        // is removed before anything else is taken down.
        SetDialogRunner({});
        StopSession();
        FreeViewerSingleton(TScadaAppHolidays::ApplicationType);
        DemoOperatorFixture::TearDown();
        // The clock goes back last, so the base fixture is taken down under the same time it was
        // set up with.
        rtl::SetClock({});
    }

    // The session's own list, not the dialog's working copy. Before OK it must show the old
    // weekend days, which is how tests tell an edit from a stored change.
    TSitesList* Sites() const { return session->Tables->Sites.get(); }

    // Opens the dialog, lets `steps` act while it shows its holidays, and gives its result: 1 for
    // OK, 2 for a cancel, 0 when the steps left it open. Message boxes are answered and kept.
    int Run(const std::function<void(TfrmModal&)>& steps)
    {
        // Stays -1 if Execute never hands over the app's form, so that case cannot pass for OK,
        // cancel or still open.
        int result = -1;
        SetDialogRunner([&](QDialog& dialog) {
            // Whatever dialog is not the app's form is taken for a message box. It can come up
            // while the steps run, for instance from a press on OK, and then the runner is entered
            // a second time inside the first.
            if (&dialog != app->Form) {
                QStringList texts;
                for (const QLabel* label : dialog.findChildren<QLabel*>())
                    texts << label->text();
                // The label texts of one box become one entry, so messages.size() counts boxes and
                // a test looks for a phrase with contains().
                messages << texts.join(QLatin1Char(' '));
                return mrOk;
            }
            dialog.show();
            // The dialog is shown without a modal loop of its own, so events are pumped here until
            // the holidays have arrived. On a timeout the test is marked failed but the steps
            // still run.
            EXPECT_TRUE(PumpUntil([&] { return control()->Holidays->Loaded; }, 5000));
            PumpFor(50);
            // The steps run while Execute has not returned yet, so controls, rows and grid are to
            // be read in here and not after Run.
            steps(*app->Form);
            result = dialog.result();
            return result;
        });
        app->Execute(session.get());
        return result;
    }
    // Fetched through the app on each call instead of being kept, since one test may open several
    // dialogs in turn.
    TAppHolidayControl* control() const { return app->Control; }
    THolidaysInfoList& list() const { return *control()->Rows; }
    Grid* grid() const { return list().Grid; }
    THolidayRows& rows() const { return list().Rows(); }
    // Rows change place when an edit is posted and the grid sorts again, so a test finds its row
    // by name. The result counts holidays from 0, without the grid's fixed rows; it is -1 for an
    // unknown name and the first match for a name that occurs twice.
    int RowNamed(const QString& name) const
    {
        for (int i = 0; i < rows().Count(); ++i)
            if (rows().Values(i)->Name == name)
                return i;
        return -1;
    }
    // The user picks a site choice.
    void PickSite(int index)
    {
        // The change handler is called by hand after the index is set, so the pick takes the path
        // of a user's choice. Index 0 is "All sites", 1 is Noord (ID 2) and 2 is Zuid (ID 3).
        control()->SiteSelector->SetItemIndex(index);
        control()->SiteSelector->OnChange(control()->SiteSelector);
    }
    // Flips the box of a weekday, counted from Sunday as 0. No handler is called here: the tests
    // rely on the state change itself to reach the dialog, which may take the tick back at once.
    void Tick(int weekday)
    {
        bkv::controls::TBrakvelCheckbox* box = control()->WeekdayBoxes[static_cast<std::size_t>(weekday)];
        box->SetState(box->State == bkv::controls::cbChecked ? bkv::controls::cbUnchecked : bkv::controls::cbChecked);
    }
    // Finds a button by its text in the language set at the moment of the call, so the same text
    // ID works after a language change. Gives null when no button carries that text.
    TVuskButton* Button(TfrmModal& form, std::int32_t textID)
    {
        for (TVuskButton* button : form.findChildren<TVuskButton*>())
            if (button->text() == VuskCore->GetText(textID))
                return button;
        return nullptr;
    }
    void Press(TfrmModal& form, std::int32_t textID)
    {
        TVuskButton* button = Button(form, textID);
        // A failed ASSERT leaves only this helper; the steps that called it go on.
        ASSERT_NE(button, nullptr);
        button->click();
    }
    void Escape(TfrmModal& form)
    {
        // The key goes straight to the named host widget, so the test does not depend on which
        // window the desktop has made active.
        auto* target = form.findChild<QWidget*>(QStringLiteral("hostHolidays"));
        ASSERT_NE(target, nullptr);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &key);
        }
    }
    // The cell's editor, as a click on the cell opens it.
    void OpenCellEditor(int column, int row)
    {
        // The host must first give the grid the focus, then the cell is chosen, and only then is
        // its editor opened. Rows are counted from the first holiday, so FixedRows is added to get
        // the grid's own row.
        grid()->GetUIHost()->SetFocusedControl(grid());
        grid()->FocusCell(column, grid()->FixedRows + row, true, true);
        grid()->SetEditorMode(true);
    }
    // The user types a name into a row's description.
    void TypeName(int row, const QString& name)
    {
        // The edit of the row stays open afterwards; a caller that wants it finished calls
        // PostEdit, which also sorts the rows.
        grid()->FocusCell(THolidaysInfoList::NameColumn, grid()->FixedRows + row, true, true);
        grid()->SetEditText(THolidaysInfoList::NameColumn, grid()->FixedRows + row, name, true);
    }
    QImage GrabDialog(TfrmModal& form, const char* name)
    {
        // Pending paints are let through first, so the picture shows the state the steps have just
        // made.
        PumpFor(50);
        const QImage picture = form.grab().toImage();
        SavePicture(picture, name);
        return picture;
    }

    // An empty text stands both for no popup strip and for a strip without messages, so a test can
    // compare the result without a null check.
    static QString LastPopup()
    {
        TPopupMsgPanel* strip = PopupStrip();
        return strip && !strip->Messages().empty() ? strip->Messages().back()->Text : QString();
    }

    TScadaAppHolidays* app = nullptr;
    QStringList messages;
};

// Five dialogs run one after the other on the same session, so each shows what the ones before it
// stored. In a mask bit 0 is Sunday and bit 6 Saturday, which makes the default 1 + 64 = 65.
TEST_F(HolidayDialog, OpensOnAllSitesAndKeepsASitesWeekendDaysOnlyOnOk)
{
    const int opened = Run([&](TfrmModal& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Change days of weekend or holidays"));
        auto* selector = control()->SiteSelector;
        ASSERT_EQ(selector->GetItems().Count(), 3);
        EXPECT_EQ(selector->GetItemIndex(), 0);
        EXPECT_EQ(selector->GetItems()[0], QStringLiteral("All sites"));
        EXPECT_EQ(selector->GetItems()[2], QStringLiteral("Zuid"));
        EXPECT_EQ(control()->ShownWeekendDays(), 65u) << "Saturday and Sunday";
        EXPECT_EQ(control()->WeekdayBoxes[1]->Caption, QStringLiteral("Monday"));
        // Equal minimum and maximum widths mean that the user can change the height of the dialog
        // but not its width.
        EXPECT_EQ(form.minimumWidth(), form.width());
        EXPECT_EQ(form.maximumWidth(), form.width());
        EXPECT_EQ(form.minimumHeight(), 300);
        GrabDialog(form, "holidays-english");

        // With "All sites" no site would take a tick: it is taken back and the user told why.
        Tick(3);
        // Had the Wednesday tick been taken, the mask would be 65 + 8 = 73.
        EXPECT_EQ(control()->ShownWeekendDays(), 65u);
        EXPECT_EQ(LastPopup(), QStringLiteral("Weekend days belong to one site: pick a site first."));
        PickSite(1);
        EXPECT_EQ(control()->ShownWeekendDays(), 65u) << "a site shows its own days";
        // Monday is added and Saturday taken off: 65 + 2 - 64 = 3, the mask expected from here on.
        Tick(1);
        Tick(6);
        PickSite(0);
        EXPECT_EQ(control()->ShownWeekendDays(), 3u) << "All sites keeps the boxes";
        // Thursday would add 16 and give 19; with "All sites" selected again the tick is refused
        // as before.
        Tick(4);
        EXPECT_EQ(control()->ShownWeekendDays(), 3u) << "a refused tick leaves the last site's days";
        EXPECT_EQ(Sites()->FindByID(2)->WeekendDays, 65u) << "nothing before OK";
        Press(form, 10110);
    });
    EXPECT_EQ(opened, TfrmModal::mrOk);
    EXPECT_EQ(Sites()->FindByID(2)->WeekendDays, 3u) << "Sunday and Monday";
    // Zuid was not picked in this dialog, so OK must leave its days alone.
    EXPECT_EQ(Sites()->FindByID(3)->WeekendDays, 65u);

    // Escape (on the dialog or on a box the user clicked) and Cancel discard; the next dialog
    // shows what OK stored.
    for (int way = 0; way < 3; ++way) {
        const int result = Run([&](TfrmModal& form) {
            PickSite(1);
            EXPECT_EQ(control()->ShownWeekendDays(), 3u);
            // Friday adds 32, so the dialog now holds 35 for Noord and 97 for Zuid. Editing both
            // shows that a cancel drops the change of the site picked earlier as well as that of
            // the one on show.
            Tick(5);
            PickSite(2);
            Tick(5);
            // With a checkbox focused, Escape must still reach the dialog and close it instead of
            // ending at the box.
            if (way == 1)
                control()->GetUIHost()->SetFocusedControl(control()->WeekdayBoxes[5]);
            if (way < 2)
                Escape(form);
            else
                Press(form, 10111);
        });
        EXPECT_EQ(result, TfrmModal::mrCancel);
        EXPECT_EQ(Sites()->FindByID(2)->WeekendDays, 3u);
        EXPECT_EQ(Sites()->FindByID(3)->WeekendDays, 65u);
    }

    // The language changes between two dialogs, so the next one must come up with the new texts in
    // its selector and its column titles.
    VuskCore->SetLanguage(1);
    Run([&](TfrmModal& form) {
        EXPECT_EQ(control()->SiteSelector->GetItems()[0], QStringLiteral("Alle locaties"));
        EXPECT_EQ(grid()->Columns().GetItem(THolidaysInfoList::FromColumn)->Caption(), QStringLiteral("Vanaf datum"));
        GrabDialog(form, "holidays-dutch");
        Press(form, 10111);
    });
}

TEST_F(HolidayDialog, ASiteListChangeKeepsTheSelectionAndASiteThatLeftIsNotWritten)
{
    const int result = Run([&](TfrmModal& form) {
        PickSite(2); // Zuid
        Tick(5);
        // The record is deleted from the session's list while the dialog is open, and the selector
        // has to follow without help from the test.
        Sites()->Delete(Sites()->IndexOf(Sites()->FindByID(2)));
        ASSERT_EQ(control()->SiteSelector->GetItems().Count(), 2);
        // The index drops from 2 to 1 because Noord stood before Zuid: the selection follows the
        // site, not the position.
        EXPECT_EQ(control()->SiteSelector->GetItemIndex(), 1) << "Zuid stays selected";
        EXPECT_EQ(control()->SiteSelector->GetItems()[1], QStringLiteral("Zuid"));
        Sites()->Delete(Sites()->IndexOf(Sites()->FindByID(3)));
        // Only "All sites" is left in the list, and it is not chosen in place of the lost site.
        EXPECT_EQ(control()->SiteSelector->GetItemIndex(), -1) << "no site left to take";
        // The default 65 plus the 32 of the Friday ticked before Zuid was deleted.
        EXPECT_EQ(control()->ShownWeekendDays(), 97u) << "the boxes stay until the user picks";
        Press(form, 10110);
    });
    // Zuid's changed mask was still waiting when OK was pressed, so OK has to look the site up
    // again and pass over it when it is gone.
    EXPECT_EQ(result, TfrmModal::mrOk) << "the change of a site that went is dropped";
}

// Unlike the test before, another site remains here, so the selection moves to that site at index
// 1 and not to "All sites" at index 0.
TEST_F(HolidayDialog, ASelectedSiteThatGoesHandsTheSelectionToTheFirstSite)
{
    Run([&](TfrmModal& form) {
        PickSite(2);
        Sites()->Delete(Sites()->IndexOf(Sites()->FindByID(3)));
        EXPECT_EQ(control()->SiteSelector->GetItemIndex(), 1);
        EXPECT_EQ(control()->SiteSelector->GetItems()[1], QStringLiteral("Noord"));
        Press(form, 10111);
    });
}

TEST_F(HolidayDialog, TheGridShowsTheServersHolidaysAndItsEditsReachTheServerOnOk)
{
    const QString maintenance = QStringLiteral("Onderhoud noord");
    const int result = Run([&](TfrmModal& form) {
        // By the shifted clock the first days are 15 February 2027, 1 January 2027 and 25 December
        // 2026, in that order from the top.
        ASSERT_EQ(rows().Count(), 3);
        // Loaded in one pass: the latest first day first.
        EXPECT_EQ(rows().Values(0)->Name, maintenance);
        EXPECT_EQ(list().CellText(THolidaysInfoList::SiteColumn, 0), QStringLiteral("Noord"));
        // The cell of a yearly holiday adds the year of the occurrence shown, while the record's
        // Name stays "Nieuwjaarsdag"; RowNamed compares the bare name.
        EXPECT_EQ(list().CellText(THolidaysInfoList::NameColumn, 1), QStringLiteral("Nieuwjaarsdag 2027"));
        EXPECT_EQ(list().CellText(THolidaysInfoList::SiteColumn, 1), QStringLiteral("All sites"));
        EXPECT_EQ(list().CellText(THolidaysInfoList::YearlyColumn, 1), QStringLiteral("1"));
        EXPECT_EQ(grid()->RowCount(), grid()->FixedRows + 3);
        {
            // Dates follow the program's settings, which carry the interface language's month
            // names, not the system locale's.
            const rtl::FormatSettings kept = rtl::DefaultFormatSettings();
            // The settings are shared by the whole program, so a copy is put back at the end of
            // the block. The check in between is an EXPECT, which does not return, so the restore
            // runs even when it fails. Month names count from 0, so index 1 is February.
            rtl::DefaultFormatSettings().ShortDateFormat = QStringLiteral("d mmm yyyy");
            rtl::DefaultFormatSettings().ShortMonthNames[1] = QStringLiteral("feb");
            EXPECT_EQ(list().CellText(THolidaysInfoList::FromColumn, 0), QStringLiteral("15 feb 2027"));
            rtl::DefaultFormatSettings() = kept;
        }

        // A new row: today, all sites; cancelling its insertion takes it away.
        ASSERT_TRUE(grid()->InsertRow(true));
        ASSERT_EQ(rows().Count(), 4);
        EXPECT_TRUE(rows().IsNew(3));
        EXPECT_EQ(list().CellText(THolidaysInfoList::SiteColumn, 3), QStringLiteral("All sites"));
        // A new row starts with the current moment including its time of day, so both sides are
        // cut to whole days.
        EXPECT_EQ(static_cast<int>(rows().Values(3)->Date), static_cast<int>(rtl::Now()));
        grid()->CancelEdit();
        EXPECT_EQ(rows().Count(), 3);
        EXPECT_EQ(grid()->RowCount(), grid()->FixedRows + 3);

        // Added again, named, dated through the calendar in its cell and given to Zuid.
        ASSERT_TRUE(grid()->InsertRow(true));
        TypeName(3, QStringLiteral("Bevrijdingsdag"));
        OpenCellEditor(THolidaysInfoList::FromColumn, 3);
        EXPECT_EQ(grid()->CellControl, list().Calendar);
        EXPECT_TRUE(list().Calendar->Visible);
        // Moving the first day from today to 46512 passes the row's last day, which is therefore
        // pulled along to 46512.
        list().Calendar->SetDate(46512); // 2027-05-05
        GrabDialog(form, "holidays-calendar");
        OpenCellEditor(THolidaysInfoList::ToColumn, 3);
        // One day before the first day just set, so the calendar's choice must not be taken.
        list().Calendar->SetDate(46511);
        EXPECT_EQ(rows().Values(3)->EndDate, 46512) << "a last day before the first is ignored";
        OpenCellEditor(THolidaysInfoList::SiteColumn, 3);
        EXPECT_EQ(grid()->CellControl, list().SiteEditor);
        GrabDialog(form, "holidays-site-editor");
        // The editor lists sites in the order of the dialog's selector: index 2 is Zuid, stored as
        // site ID 3. The handler is called by hand, as in PickSite.
        list().SiteEditor->SetItemIndex(2);
        list().SiteEditor->OnChange(list().SiteEditor);
        // The editor is closed with its value accepted before the row is posted.
        grid()->HideEditor(true);
        EXPECT_EQ(list().CellText(THolidaysInfoList::SiteColumn, 3), QStringLiteral("Zuid"));
        ASSERT_TRUE(grid()->PostEdit());
        // The load had put the latest day on top, while a post sorts the earliest first: 25
        // December, 1 January, 15 February, 5 May. The added row therefore stays at index 3.
        EXPECT_EQ(rows().Values(0)->Name, QStringLiteral("Eerste kerstdag")) << "sorted by first day after a post";
        EXPECT_EQ(rows().Values(3)->Name, QStringLiteral("Bevrijdingsdag"));

        // New Year's Day marked through the menu: struck through, its yearly flag kept.
        const int newYear = RowNamed(QStringLiteral("Nieuwjaarsdag"));
        QPoint at;
        bool handled = false;
        // The menu handler is called directly with the grid's column and row. It prepares the menu
        // for that row, so it has to run again before the item's text can be read anew.
        list().ContextPopup(grid(), at, 1, grid()->FixedRows + newYear, handled);
        EXPECT_EQ(list().DeleteItem->text(), QStringLiteral("Delete"));
        list().DeleteItem->trigger();
        EXPECT_TRUE(rows().IsDeleted(newYear));
        list().ContextPopup(grid(), at, 1, grid()->FixedRows + newYear, handled);
        EXPECT_EQ(list().DeleteItem->text(), QStringLiteral("Undelete"));
        // The row is marked as deleted, so the toggle must have no effect.
        list().CheckboxToggle(grid(), THolidaysInfoList::YearlyColumn, grid()->FixedRows + newYear);
        EXPECT_EQ(rows().Values(newYear)->Yearly, 1);
        // The maintenance week's first day moves past its last: the last comes along.
        const int week = RowNamed(maintenance);
        OpenCellEditor(THolidaysInfoList::FromColumn, week);
        // 46440 is 22 February 2027, seven days after the old first day, 46433.
        list().Calendar->SetDate(46440);
        grid()->HideEditor(true);
        EXPECT_EQ(rows().Values(week)->EndDate, 46440);
        // Posting sorts the rows again, which is why the cell below is found by name and not by
        // the index kept in newYear.
        grid()->PostEdit();
        grid()->GetUIHost()->SetFocusedControl(control());
        const QImage marked = GrabDialog(form, "holidays-marked");
        // The struck-through row has its line across the description cell.
        const rtl::TRect cell = grid()->CellRect(THolidaysInfoList::NameColumn, grid()->FixedRows + RowNamed(QStringLiteral("Nieuwjaarsdag")));
        const QPoint origin = grid()->GetUIHost()->mapTo(&form, QPoint(0, 0));
        const rtl::TRect gridRect = grid()->GetAbsoluteRect();
        // The cell is given relative to the grid, the grid relative to its host and the host
        // relative to the form, so the three offsets are added to get a point in the picture.
        const int y = origin.y() + gridRect.Top + (cell.Top + cell.Bottom) / 2;
        // Five pixels in from the right edge, away from where the text begins, so that a dark
        // pixel there speaks for the line.
        const int x = origin.x() + gridRect.Left + cell.Right - 5;
        EXPECT_LT(qGray(marked.pixel(x, y)), 160) << "a line at the middle of the cell";
        // What was sent while loading and editing is dropped, so the frames checked below come
        // from OK alone.
        server.ClearReceived();
        Press(form, 10110);
    });
    EXPECT_EQ(result, TfrmModal::mrOk);
    // The new record with ID 0 and the moved week in 't'6 batches, New Year's Day deleted by 't'7.
    QByteArray added;
    QByteArray moved;
    QString addedName;
    // The changed rows may be spread over several batches or share one, so each batch is read as a
    // tree and its nodes are told apart by the record ID at the start of their payload: 0 for the
    // added row, 3 for the maintenance week.
    for (const fake::Frame& batch : server.ReceivedWith('t', 6)) {
        TKPTObject tree;
        tree.LoadFromBytes(batch.stream);
        for (int i = 0; i < tree.Children().Count(); ++i) {
            TKPTNode* node = tree.Children()[i];
            const QByteArray payload(reinterpret_cast<const char*>(node->Data()), static_cast<int>(node->Size()));
            if (fake::U32At(payload, 0) == 0) {
                added = payload;
                node->GetChildString(1, addedName);
            } else if (fake::U32At(payload, 0) == 3) {
                moved = payload;
            }
        }
    }
    const auto deletes = server.ReceivedWith('t', 7);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].payload.mid(6), fake::U16(HolidaysTable) + QByteArray("\x01\x00", 2) + fake::U32(1) + fake::U32(2));
    EXPECT_EQ(addedName, QStringLiteral("Bevrijdingsdag"));
    // The payload holds the record ID, the site ID, the first and last day and the yearly flag.
    // The added row goes out with ID 0, for Zuid (3), with the same day twice and no yearly
    // repeat.
    EXPECT_EQ(added, fake::U32(0) + fake::U32(3) + fake::F64(46512) + fake::F64(46512) + QByteArray(1, 0));
    EXPECT_EQ(moved, fake::U32(3) + fake::U32(2) + fake::F64(46440) + fake::F64(46440) + QByteArray(1, 0));
    // The server keeps them.
    QStringList names;
    // Read from the demo server's own table, so this proves that the changes were carried out
    // there and not only sent.
    for (const fake::TreeNode& record : plant.Tables().Records(HolidaysTable))
        names << (record.children.empty() ? QString() : QString::fromUtf8(record.children[0].payload));
    // Sorted because the order in which the server keeps its records is not part of the check.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Bevrijdingsdag"), QStringLiteral("Eerste kerstdag"), maintenance}));
}

TEST_F(HolidayDialog, ARefusedChangeIsSaidAndKeptAndALevelBelowTwentySendsNothing)
{
    int result = Run([&](TfrmModal& form) {
        // Row 0 is the maintenance week, as the freshly loaded rows have the latest day on top.
        TypeName(0, QStringLiteral("Groot onderhoud"));
        grid()->PostEdit();
        // Must be set before the press. It holds for a single write, which is why the second OK
        // below goes through.
        plant.Tables().Refuse(5);
        Press(form, 10110);
        EXPECT_FALSE(form.isHidden()) << "the dialog stays";
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("refused 1 holiday"))) << messages[0].toStdString();
        EXPECT_EQ(RowNamed(QStringLiteral("Groot onderhoud")) >= 0, true) << "the refused edit is kept";
        // Nothing is typed again: the edit kept after the refusal is still waiting and is what
        // this press sends.
        Press(form, 10110);
    });
    EXPECT_EQ(result, TfrmModal::mrOk) << "a second OK without refusal closes it";
    bool stored = false;
    for (const fake::TreeNode& record : plant.Tables().Records(HolidaysTable))
        stored = stored || (!record.children.empty() && record.children[0].payload == QByteArray("Groot onderhoud"));
    EXPECT_TRUE(stored);

    messages.clear();
    // 19 is the highest level that may not commit, so this tests the limit itself.
    session->Session->MaxLevel = 19;
    result = Run([&](TfrmModal& form) {
        ASSERT_TRUE(grid()->InsertRow(true));
        TypeName(rows().Count() - 1, QStringLiteral("Niet toegestaan"));
        grid()->PostEdit();
        // The list of received frames must be empty before the press, or the check for no batch at
        // the end could fail on an earlier one.
        server.ClearReceived();
        Press(form, 10110);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("user level"))) << messages[0].toStdString();
        EXPECT_FALSE(form.isHidden());
        Press(form, 10111);
    });
    EXPECT_EQ(result, TfrmModal::mrCancel);
    // Gives a wrongly sent batch time to arrive; without the wait the check could pass merely
    // because it came too soon.
    PumpFor(100);
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
}

TEST_F(HolidayDialog, CopyAndPasteGoThroughTheGridsMenu)
{
    // Declared before Run so that it outlives the dialog whose list points to it.
    FakeClipboard clipboard;
    Run([&](TfrmModal& form) {
        list().Clipboard = &clipboard;
        QPoint at;
        bool handled = false;
        // The handler decides on each opening whether Paste is shown, so it is called again after
        // the copy.
        list().ContextPopup(grid(), at, 1, grid()->FixedRows, handled);
        EXPECT_FALSE(list().PasteItem->isVisible()) << "nothing to paste yet";
        // A new row carries today's time of day, so its pasted copy is a day of its own.
        ASSERT_TRUE(grid()->InsertRow(true));
        TypeName(3, QStringLiteral("Open dag"));
        grid()->PostEdit();
        // The post has sorted the new row, dated 19 December 2026, to the top.
        list().CopyItem->trigger();
        EXPECT_TRUE(clipboard.HasFormat(QString::fromLatin1(KPTClipboardFormat)));
        list().ContextPopup(grid(), at, 1, grid()->FixedRows, handled);
        EXPECT_TRUE(list().PasteItem->isVisible());
        list().PasteItem->trigger();
        // A paste skips only days of rows loaded from the server, and the unsaved row is not one
        // of them, so four rows become five. Its date has a fraction, such as 46375.5, and the
        // pasted copy holds plain 46375.
        ASSERT_EQ(rows().Count(), 5) << "the loaded rows' days are taken; the new row comes again";
        EXPECT_EQ(rows().Values(4)->Name, QStringLiteral("Open dag"));
        EXPECT_EQ(rows().Values(4)->Date, static_cast<int>(rows().Values(4)->Date)) << "a whole day";
        EXPECT_EQ(grid()->RowCount(), grid()->FixedRows + 5);
        Press(form, 10111);
    });
}

TEST_F(HolidayDialog, AClickOnARowsFixedCellMakesItTheRowCtrlDeleteMarks)
{
    Run([&](TfrmModal& form) {
        ASSERT_EQ(rows().Count(), 3);
        QWidget* host = grid()->GetUIHost();
        const rtl::TRect area = grid()->GetAbsoluteRect();
        const auto send = [&](QEvent* event) { QApplication::sendEvent(host, event); };
        // Takes grid coordinates with the fixed row and column counted in. The cell's middle is
        // moved from the grid's coordinates to the host's, and the pointer arrives there before
        // the button goes down, as with a real mouse.
        const auto click = [&](int col, int row) {
            const rtl::TRect cell = grid()->CellRect(col, row);
            const QPointF at(area.Left + (cell.Left + cell.Right) / 2, area.Top + (cell.Top + cell.Bottom) / 2);
            QMouseEvent move(QEvent::MouseMove, at, host->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QMouseEvent press(QEvent::MouseButtonPress, at, host->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, host->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            send(&move);
            send(&press);
            send(&release);
            PumpFor(20);
        };
        const int first = grid()->FixedRows;
        // An ordinary cell is clicked first, so that there is a known row and column to compare
        // with later.
        click(THolidaysInfoList::NameColumn, first);
        ASSERT_EQ(grid()->Row, first);
        const int column = grid()->Col;

        // Column 0 is the fixed one; this is the third holiday, index 2 in rows().
        click(0, first + 2);
        EXPECT_EQ(grid()->Row, first + 2) << "the row whose fixed cell was clicked";
        EXPECT_EQ(grid()->Col, column) << "the column stays";
        click(0, 0);
        EXPECT_EQ(grid()->Row, first + 2) << "a click on the header row picks no row";

        // The key carries no row: the grid must apply it to the row picked by the earlier click.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Delete, Qt::ControlModifier);
            send(&key);
        }
        PumpFor(20);
        EXPECT_TRUE(rows().IsDeleted(2)) << "Ctrl+Delete marks the row clicked";
        EXPECT_FALSE(rows().IsDeleted(0));
        EXPECT_FALSE(rows().IsDeleted(1));
        GrabDialog(form, "holidays-fixed-cell-picked");
        Press(form, 10111);
    });
}

} // namespace
