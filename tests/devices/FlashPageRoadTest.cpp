// The flash page as a service engineer meets it on the demo installation: the chosen terminal's
// boards offered, an upload followed to its end while the window stays in use, boards whose own
// rows contradict the bus's "Done", a late "Done" of an earlier upload, what a new attempt no
// longer shows, and the page following a language switch.
#include "FlashPageFixture.h"

#include "app/core/EventChannels.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "client/VuskClient.h"
#include "controls/VuskColumn.h"

#include <QGroupBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>

#include <cmath>

namespace {

class FlashRoad : public FlashPageFixture {
protected:
    void TearDown() override
    {
        if (VuskCore)
            VuskCore->SetLanguage(1);
        FlashPageFixture::TearDown();
    }
    QStringList OutcomeLines(TfrmDeviceFlash* page) const { return page->labOutcome->text().split(QLatin1Char('\n')); }
};

} // namespace

// The window's terminal offers its boards; FLASH on an empty list says why it does nothing, and a
// board picked from the offer is listed as a drop would list it.
TEST_F(FlashRoad, TheChosenTerminalsBoardsAreOfferedAndAnEmptyListIsExplained)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->labBoards->text().startsWith(QStringLiteral("Borden van terminal 1"))) << page->labBoards->text().toStdString();
    server.ClearReceived();
    page->Button11->click();
    EXPECT_EQ(page->labOutcome->text(), QStringLiteral("De lijst is leeg: kies borden van de terminal hierboven of sleep ze "
                                                       "uit de verkenner naar de lijst."));
    // The whole text fits its label.
    EXPECT_LE(page->labOutcome->heightForWidth(page->labOutcome->width()), page->labOutcome->height());

    const auto io = page->lstBoards->findItems(QStringLiteral("12\t"), Qt::MatchStartsWith);
    ASSERT_EQ(io.size(), 1);
    EXPECT_FALSE(page->lstBoards->findItems(QStringLiteral("12.1\t"), Qt::MatchStartsWith).isEmpty()) << "boards below a board";
    io[0]->setSelected(true);
    page->cmdAddBoards->click();
    ASSERT_EQ(page->DevicesList()->Count(), 1);
    EXPECT_EQ(page->DevicesList()->GetItem(0)->Device, Entry(1, IoBoard));
    server.Barrier();
    EXPECT_TRUE(server.ReceivedWith('B', 8).empty());
    Grab(window, "flash-offer");
}

// Dragged as wide as it goes, the explorer stops where the page still shows every offered board
// whole.
TEST_F(FlashRoad, TheBoardOfferStaysWholeBesideTheWidestExplorer)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    ASSERT_GT(page->lstBoards->count(), 2);
    DragExplorerWidest();
    ASSERT_TRUE(PumpUntil([&] { return page->width() >= page->minimumSizeHint().width(); }, 3000))
        << "the page to get its least width, explorer " << form->PanelExplorer->width();
    // On a loaded machine the first drag can end before the page has measured its boards; the
    // user drags again once it shows them, as far as it then goes.
    DragExplorerWidest();
    ASSERT_TRUE(PumpUntil([&] { return page->width() >= page->minimumSizeHint().width(); }, 3000))
        << "the page to keep its least width, explorer " << form->PanelExplorer->width();
    // As wide as it goes: a drag further out leaves it there.
    const int dragged = form->PanelExplorer->width();
    EXPECT_GE(dragged, 153) << "the explorer's own least width";
    EXPECT_EQ(CurrentUserSettings.TreeWidth, dragged);
    DragExplorer(100);
    EXPECT_EQ(form->PanelExplorer->width(), dragged);
    for (int i = 0; i < page->lstBoards->count(); ++i) {
        const QRect row = page->lstBoards->visualItemRect(page->lstBoards->item(i));
        EXPECT_GE(page->lstBoards->viewport()->width(), page->lstBoards->sizeHintForIndex(page->lstBoards->model()->index(i, 0)).width())
            << page->lstBoards->item(i)->text().toStdString() << " cut in a row of " << row.width();
    }
    Grab(window, "flash-widest-explorer");
}

// Beside the widest page, log lines wider than the room left keep the log's panel at its own
// width: the window stays inside the area, the page keeps its least width, and the log scrolls
// its lines; also once the main window has been made narrower, and once the explorer has been
// shut and opened again.
TEST_F(FlashRoad, ALogWiderThanTheRoomScrollsInsideTheArea)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    window->PageControl1->setCurrentWidget(window->txtAppLog);
    window->ExDevicesList1->trigger();
    QWidget* area = frame->mdiArea()->viewport();
    const QFontMetrics metrics(window->txtAppLog->font());
    int widest = 0;
    for (const QString& line : window->txtAppLog->toPlainText().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    ASSERT_GT(2 * 16 + page->minimumSizeHint().width() + widest, area->width() + form->PanelExplorer->width() - 153)
        << "a summary the widest room cannot show whole";
    const auto inside = [&] {
        return form->Splitter1->x() == form->PanelExplorer->geometry().right() + 1 &&
               frame->mapTo(form.get(), QPoint(frame->width(), 0)).x() <= form->width() &&
               area->rect().contains(frame->geometry()) && frame->contentsRect().contains(window->geometry()) &&
               page->width() >= page->minimumSizeHint().width() &&
               window->panTasks->geometry().right() == window->rect().right();
    };
    const auto where = [&] {
        return QStringLiteral("frame %1 in an area of %2, window %3, page %4 of least %5, explorer %6")
            .arg(frame->width()).arg(area->width()).arg(window->width()).arg(page->width())
            .arg(page->minimumSizeHint().width()).arg(form->PanelExplorer->width()).toStdString();
    };
    ASSERT_TRUE(PumpUntil(inside, 3000)) << "the window inside the area: " << where();
    EXPECT_GT(window->txtAppLog->horizontalScrollBar()->maximum(), 0) << "the rest of the line to scroll to";
    EXPECT_EQ(window->panTasks->width(), 187) << "the log's panel at its own width";
    Grab(window, "flash-log-wider-than-screen");

    form->resize(form->width() - 60, form->height());
    ASSERT_TRUE(PumpUntil(inside, 3000)) << "the window inside the narrower area: " << where();

    // Shut, the explorer leaves its room to the window, not to the log; opened again, the window
    // is back inside the area.
    const int beside = window->panTasks->width();
    form->WindowShowDirectory->trigger();
    ASSERT_TRUE(PumpUntil([&] { return !form->ExplorerShown() && !form->Timer10ms->isActive(); }, 3000))
        << "the explorer shut: " << where();
    EXPECT_EQ(window->panTasks->width(), beside) << "the log's panel kept its width";
    form->WindowShowDirectory->trigger();
    ASSERT_TRUE(PumpUntil([&] { return form->ExplorerShown() && !form->Timer10ms->isActive(); }, 3000))
        << "the explorer open: " << where();
    EXPECT_TRUE(PumpUntil(inside, 3000)) << "the window inside the area beside the explorer: " << where();
    EXPECT_EQ(window->panTasks->width(), beside) << where();
}

// Nothing stops an upload the server has taken: the page offers no abort, says the server has
// the image, keeps the window in use and follows both boards to their restart, whose versions it
// reads back.
TEST_F(FlashRoad, AnUploadTheServerTookIsFollowedToItsEndWithTheWindowInUse)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    ListBothSensors(page);
    // The bus rests once the north sensor is in its boot loader, then goes on.
    plant.Flashing().PauseNextAfter(3 + 4, 1500);
    RunUpload(page, [&] {
        ASSERT_TRUE(PumpUntil([&] { return Statuses(page) == std::vector<int>{TFlashDeviceItem::StatusInBootMode, 0}; }))
            << "the north sensor in its boot loader";
        EXPECT_TRUE(window->isEnabled());
        EXPECT_FALSE(page->Button11->isEnabled());
        EXPECT_FALSE(page->cmdAbort->isVisible()) << "nothing left for this station to stop";
        EXPECT_EQ(page->labOutcome->text(), QStringLiteral("De server heeft het image en flasht de borden; dit station kan dat "
                                                           "niet stoppen. De pagina volgt de borden tot het eind."));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(page->Log, &escape);
        EXPECT_TRUE(page->Uploading()) << "Escape stops nothing";
    });
    EXPECT_TRUE(page->UploadDone()) << page->Log->toPlainText().toStdString();
    EXPECT_EQ(Statuses(page), (std::vector<int>{TFlashDeviceItem::StatusReset, TFlashDeviceItem::StatusReset}));
    EXPECT_EQ(page->labOutcome->text(), QStringLiteral("Voltooid: de firmware is geladen."));
    EXPECT_TRUE(Logged(page, QStringLiteral("De server heeft het image en flasht de borden; dit station kan dat niet "
                                            "stoppen. De pagina volgt de borden tot het eind.")));
    ASSERT_TRUE(PumpUntil([&] {
        return page->lstBoards->findItems(QStringLiteral("\t4.20\t"), Qt::MatchContains).size() == 2;
    })) << "both sensors reading back 4.20";
    page->update();
    PumpFor(30);
    Grab(page, "flash-followed");
}

// The bus falls silent longer than the page waits, then restarts both sensors: the page's account
// follows the versions they read back, and no board that shows the new version waits in its boot
// loader.
TEST_F(FlashRoad, BoardsThatRestartAfterTheWaitEndedAreToldByTheVersionTheyReadBack)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    ListBothSensors(page);
    page->WaitLimitMs = 2000;
    // Up to the north sensor's restart: 3 + 2 x 4 + 2 + 2 + 11 progress + 5.
    plant.Flashing().PauseNextAfter(31, 6000);
    RunUpload(page);
    EXPECT_FALSE(page->UploadDone());
    EXPECT_EQ(OutcomeLines(page).value(0), QStringLiteral("Geen melding in 2 s: de upload is verlopen."))
        << page->labOutcome->text().toStdString();
    EXPECT_TRUE(page->labOutcome->text().contains(QStringLiteral("Wacht in de bootloader op een image: 12.2 ")))
        << page->labOutcome->text().toStdString();
    ASSERT_TRUE(PumpUntil([&] { return page->lstBoards->findItems(QStringLiteral("\t4.20\t"), Qt::MatchContains).size() == 2; },
                          20000))
        << "both sensors reading back 4.20";
    const QStringList lines = OutcomeLines(page);
    ASSERT_EQ(lines.size(), 3) << page->labOutcome->text().toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Draait de nieuwe firmware: 12.1 "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" (4.20), 12.2 "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" (4.20)"))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("Niet voltooid: druk nogmaals op FLASH om af te maken."));
}

// A board's own failed checksum is taken at whatever step of its upload it comes, and is the
// reason given for that board.
TEST_F(FlashRoad, ABoardsChecksumFaultIsItsReasonAtAnyStepOfItsUpload)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    page->Edit4->setText(IoImage);
    page->WaitLimitMs = 1500;
    // Up to "In Flash Start": 3 + 4 + erase + start.
    plant.Flashing().StallNextAfter(9);
    RunUpload(page, [&] {
        ASSERT_TRUE(PumpUntil([&] { return Statuses(page) == std::vector<int>{4}; })) << "the board flashing";
        server.Send(BusStatus(1, 26, IoBoard)); // "Checksum fail" without "Go End" and "Checking CRC"
    });
    EXPECT_EQ(Statuses(page), std::vector<int>{TFlashDeviceItem::StatusChecksumFail});
    EXPECT_FALSE(page->Log->toPlainText().contains(QStringLiteral("Melding genegeerd"))) << page->Log->toPlainText().toStdString();
    const QString outcome = page->labOutcome->text();
    EXPECT_TRUE(outcome.contains(QRegularExpression(QStringLiteral("Wacht in de bootloader op een image: 12 .*\\(1.13, Controlesom fout\\)"))))
        << outcome.toStdString();
}

// What the last attempt left goes with a new attempt: its outcome and bar when another file is
// named or a board is added, the list of another terminal's boards when another terminal is
// chosen; the HEX dialog starts at the sample images beside the program.
TEST_F(FlashRoad, ANewAttemptDoesNotShowTheLastOnesState)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, SensorNorth);
    page->Edit4->setText(SensorImage);
    page->WaitLimitMs = 1000;
    // The bar at 40 when the bus stops: 3 + 4 + erase + start + 0 to 40.
    plant.Flashing().StallNextAfter(3 + 4 + 2 + 5);
    RunUpload(page);
    ASSERT_EQ(page->ProgressBar1->value(), 40);
    ASSERT_FALSE(page->labOutcome->text().isEmpty());
    const auto cleared = [&](const char* after) {
        EXPECT_TRUE(page->labOutcome->text().isEmpty()) << after << ": " << page->labOutcome->text().toStdString();
        EXPECT_EQ(page->ProgressBar1->value(), 0) << after;
        EXPECT_EQ(page->labProgress->text(), QStringLiteral("0%")) << after;
    };
    page->Edit4->setText(IoImage);
    cleared("another file");

    page->Edit4->setText(SensorImage);
    plant.Flashing().RefuseNext();
    RunUpload(page);
    ASSERT_FALSE(page->labOutcome->text().isEmpty());
    Drop(page, 1, SensorSouth);
    cleared("a board added");

    ASSERT_FALSE(page->Log->toPlainText().isEmpty()) << "terminal 1's upload logged nothing";
    window->SetDevice(session, -1, session->Terminals->FindByID(6));
    EXPECT_EQ(page->DevicesList()->Count(), 0) << "terminal 1's boards while terminal 6 is chosen";
    EXPECT_TRUE(page->Edit4->text().isEmpty()) << "terminal 1's file while terminal 6 is chosen";
    EXPECT_TRUE(page->Log->toPlainText().isEmpty()) << "terminal 1's log while terminal 6 is chosen";
    cleared("another terminal");
    EXPECT_TRUE(page->labBoards->text().startsWith(QStringLiteral("Borden van terminal 6"))) << page->labBoards->text().toStdString();

    struct Folder : sys::IOpenFileDialog {
        QString folder;
        bool Execute(const sys::OpenFileRequest& request, QString&) override
        {
            folder = request.InitialFolder;
            return false;
        }
    } dialog;
    page->FirmwareFolder = QFileInfo(IoImage).absolutePath();
    page->Edit4->clear();
    sys::SetOpenFileDialog(&dialog);
    page->Button10->click();
    sys::SetOpenFileDialog(nullptr);
    EXPECT_EQ(dialog.folder, page->FirmwareFolder);
}

// A board's own row outweighs the bus's count of failures: a "Done" without failures after a
// row said "Checksum fail" or "Timeout" is no success.
TEST_F(FlashRoad, ABoardRowThatFailedIsNeverDoneWhateverTheDoneSays)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    ListBothSensors(page);
    struct Case {
        const char* name;
        std::function<void()> fault;
        int status;
    };
    const Case cases[] = {
        {"checksum", [&] { plant.Flashing().FailChecksum(SensorSouth); }, TFlashDeviceItem::StatusChecksumFail},
        {"time-out", [&] { plant.Flashing().TimeOutBoard(SensorSouth); }, TFlashDeviceItem::StatusTimeout},
    };
    for (const Case& c : cases) {
        c.fault();
        plant.Flashing().DoneWithoutFailuresNext();
        RunUpload(page);
        EXPECT_TRUE(Logged(page, QStringLiteral("Klaar!"))) << c.name << ": the bus claims success";
        EXPECT_FALSE(page->UploadDone()) << c.name;
        EXPECT_EQ(Statuses(page)[1], c.status) << c.name;
        EXPECT_EQ(OutcomeLines(page).value(0), QStringLiteral("Niet elk bord meldt dat het klaar is.")) << c.name;
        EXPECT_NE(page->labOutcome->text(), QStringLiteral("Voltooid: de firmware is geladen.")) << c.name;
    }
}

// Notices name only the terminal: the rest of an upload that timed out, "Done" among it, comes
// in after the next upload's third notice and is not taken for it; that upload then ends on its
// own words (a failed checksum).
TEST_F(FlashRoad, ALateDoneOfAnEarlierUploadIsNotTakenForTheNext)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    page->Edit4->setText(IoImage);
    page->WaitLimitMs = 600;
    // Up to "In Flash Start": 3 + 4 + erase + start.
    plant.Flashing().DelayRestOfNextAfter(9, 3);
    RunUpload(page);
    EXPECT_EQ(Statuses(page), std::vector<int>{4});

    page->WaitLimitMs = 4000;
    plant.Flashing().FailChecksum(IoBoard);
    RunUpload(page);
    EXPECT_TRUE(Logged(page, QStringLiteral("Melding genegeerd, want die hoort niet bij deze upload: Klaar!")))
        << page->Log->toPlainText().toStdString();
    EXPECT_FALSE(page->UploadDone());
    EXPECT_EQ(Statuses(page), std::vector<int>{TFlashDeviceItem::StatusChecksumFail});
    EXPECT_TRUE(Logged(page, QStringLiteral("Klaar met fouten")));
}

namespace {

// Every text of the texts file in a language, with the parts of its templates that stand alone.
QSet<QString> TextsOf(int language)
{
    QSet<QString> texts;
    QFile file(QStringLiteral(ZUR_APPDB_TEXTS));
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QString prefix = QStringLiteral("\t%1\t").arg(language);
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(prefix);
        if (at > 0)
            texts.insert(line.mid(at + prefix.size()).trimmed());
    }
    return texts;
}

// Whether a shown text is one of the other language's, whole or as a template filled in.
bool FromOtherLanguage(const QString& shown, const QSet<QString>& other, const QSet<QString>& own)
{
    if (shown.isEmpty() || own.contains(shown))
        return false;
    if (other.contains(shown))
        return true;
    for (const QString& text : other) {
        if (!text.contains(QStringLiteral("%1")) || own.contains(text))
            continue;
        QString pattern = QRegularExpression::escape(text);
        pattern.replace(QRegularExpression(QStringLiteral("%\\d")), QStringLiteral(".*"));
        if (QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(shown).hasMatch())
            return true;
    }
    return false;
}

} // namespace

class FlashLanguage : public FlashRoad, public ::testing::WithParamInterface<int> {};

// The page is used in one language and the other is chosen with the window open: its captions,
// columns, statuses, log and outcome then show in that language only, and no caption is cut with
// the window at the screen's 1280 x 1024.
TEST_P(FlashLanguage, ThePageFollowsALanguageSwitchWithoutCutCaptions)
{
    const int language = GetParam();
    TfrmDeviceFlash* page = OpenFlashPage(QStringLiteral("service"), 3 - language);
    ASSERT_NE(page, nullptr);
    window->resize(1280, 1024);
    ListBothSensors(page);
    plant.Flashing().FailChecksum(SensorSouth);
    RunUpload(page);
    // The south sensor, still in its boot loader, is asked only once more; the bus then falls silent.
    page->WaitLimitMs = 1000;
    plant.Flashing().StallNextAfter(3 + 3);
    RunUpload(page);
    ASSERT_EQ(Statuses(page)[1], TFlashDeviceItem::StatusInBootMode) << page->Log->toPlainText().toStdString();

    ASSERT_TRUE(VuskCore->SetLanguage(language));
    NotifyEvent(0, TVuskClient::ApplicationChannel, TVuskClient::LanguageChangedCode, 0);
    PumpFor(20);

    QStringList shown = page->Log->toPlainText().split(QLatin1Char('\n'));
    shown << page->labOutcome->text().split(QLatin1Char('\n')) << page->labBoards->text() << page->GroupBox1->title();
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget); label && label != page->labOutcome)
            shown << label->text();
        if (auto* button = qobject_cast<QPushButton*>(widget))
            shown << button->text();
    }
    const QFontMetrics grid(page->grdFlashDest->font());
    for (int column = 0; column < page->grdFlashDest->Columns().Count(); ++column) {
        TVuskColumn* c = page->grdFlashDest->Columns().GetItem(column);
        shown << c->Caption();
        EXPECT_LE(grid.horizontalAdvance(c->Caption()) + 6, c->Width()) << "column [" << c->Caption().toStdString() << "]";
        for (int row = 0; row < page->DevicesList()->Count(); ++row) {
            QString text;
            page->grdFlashDestGetBoundText(page->grdFlashDest, c, page->DevicesList()->GetItem(row), text);
            if (c->ColumnID == 3)
                shown << text;
        }
    }
    const QSet<QString> own = TextsOf(language);
    const QSet<QString> other = TextsOf(3 - language);
    ASSERT_FALSE(other.isEmpty());
    for (const QString& text : shown)
        EXPECT_FALSE(FromOtherLanguage(text.trimmed(), other, own)) << "[" << text.toStdString() << "]";
    EXPECT_EQ(page->labOutcome->text().split(QLatin1Char('\n')).value(0),
              CoreText(121037).arg(1)) << page->labOutcome->text().toStdString();

    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->isVisible())
            EXPECT_LE(button->sizeHint().width(), button->width()) << "[" << button->text().toStdString() << "]";
    for (QLabel* label : {page->Label11, page->labProgress})
        EXPECT_LE(label->sizeHint().width(), label->width()) << "[" << label->text().toStdString() << "]";
    for (QLabel* label : {page->labOutcome, page->labBoards})
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "[" << label->text().toStdString() << "]";
    EXPECT_GE(page->Button1->y(), page->labOutcome->geometry().bottom()) << "the outcome above the list's button";
    EXPECT_LE(page->GroupBox1->fontMetrics().horizontalAdvance(page->GroupBox1->title()) + 24, page->GroupBox1->width());
    Grab(window, language == 1 ? "flash-dutch" : "flash-english");
}

INSTANTIATE_TEST_SUITE_P(Languages, FlashLanguage, ::testing::Values(1, 2));

namespace {

using FlashLogRoad = FlashRoad;

// What the flash page tells is kept in the window's log under its time: a board of the wrong type
// refused, an image with a bad checksum refused, the upload done; every line can be read whole,
// and the window closed and opened again shows them all again.
TEST_F(FlashLogRoad, TheFlashOutcomesAreKeptInTheLogAlsoWhenTheWindowIsOpenedAgain)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    Drop(page, 1, IoBoard);
    Drop(page, 1, MainBoard | 13);
    const QString otherType = QStringLiteral("Dit apparaat is van een ander type dan de apparaten in de lijst.");
    EXPECT_TRUE(LoggedWithTime(window, otherType)) << window->txtAppLog->toPlainText().toStdString();
    page->Edit4->setText(Damaged(IoImage, [](QByteArray& b) {
        b[b.indexOf("\r\n") - 1] = b[b.indexOf("\r\n") - 1] == '0' ? '1' : '0';
    }));
    page->Button11->click();
    const QString checksum = QStringLiteral("Regel 1: de controlesom klopt niet.");
    EXPECT_TRUE(LoggedWithTime(window, checksum)) << window->txtAppLog->toPlainText().toStdString();
    page->Button1->click();
    ListBothSensors(page);
    RunUpload(page);
    ASSERT_TRUE(page->UploadDone()) << page->Log->toPlainText().toStdString();
    const QString done = QStringLiteral("Voltooid: de firmware is geladen.");
    EXPECT_TRUE(LoggedWithTime(window, done)) << window->txtAppLog->toPlainText().toStdString();

    // Whole: the widest line fits the panel or its scroll bar reaches its end, past the margin
    // before the text.
    window->PageControl1->setCurrentWidget(window->txtAppLog);
    PumpFor(50);
    QPlainTextEdit* log = window->txtAppLog;
    const QFontMetrics metrics(log->font());
    int widest = 0;
    for (const QString& line : log->toPlainText().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int margin = static_cast<int>(std::ceil(log->document()->documentMargin()));
    EXPECT_GE(log->viewport()->width() + log->horizontalScrollBar()->maximum(), margin + widest);
    EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(window->panTasks->geometry())) << "the panel inside the window";
    const QString kept = log->toPlainText();

    QPointer<TfrmSystemSetup2> closed = window;
    window->parentWidget()->close();
    ASSERT_TRUE(PumpUntil([&] { return closed.isNull(); }, 5000)) << "the window to go";
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->txtAppLog->toPlainText().startsWith(kept)) << window->txtAppLog->toPlainText().toStdString();
    for (const QString& text : {otherType, checksum, done})
        EXPECT_TRUE(LoggedWithTime(window, text)) << text.toStdString();
}

} // namespace
