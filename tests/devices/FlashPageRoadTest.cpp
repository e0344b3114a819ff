// The flash page as a service engineer meets it on the demo installation: the chosen terminal's
// boards offered, an upload aborted midway while the window stays in use, boards whose own rows
// contradict the bus's "Done", a late "Done" of an earlier upload, and the page in each language.
#include "FlashPageFixture.h"

#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"

#include <QGroupBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QKeyEvent>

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

// The window stays in use during an upload; Abort (the button or Escape) ends it at once and
// says board by board what it leaves; FLASH again then completes both boards.
TEST_F(FlashRoad, AnUploadIsAbortedMidwayAndSaysWhatItLeaves)
{
    TfrmDeviceFlash* page = OpenFlashPage();
    ASSERT_NE(page, nullptr);
    ListBothSensors(page);
    RunUpload(page);
    ASSERT_TRUE(page->UploadDone());
    EXPECT_EQ(page->labProgress->text(), QStringLiteral("100%"));

    // The bus stops once the north sensor is in its boot loader and before the south one is asked.
    plant.Flashing().StallNextAfter(3 + 4);
    RunUpload(page, [&] {
        ASSERT_TRUE(PumpUntil([&] { return Statuses(page) == std::vector<int>{TFlashDeviceItem::StatusInBootMode, 0}; }))
            << "the north sensor in its boot loader";
        EXPECT_TRUE(window->isEnabled());
        EXPECT_FALSE(page->Button11->isEnabled());
        EXPECT_EQ(page->ProgressBar1->value(), 0) << "a new upload starts its bar at 0";
        EXPECT_EQ(page->labProgress->text(), QStringLiteral("0%"));
        ASSERT_TRUE(page->cmdAbort->isEnabled());
        page->cmdAbort->click();
    });
    EXPECT_FALSE(page->UploadDone());
    EXPECT_TRUE(page->Button11->isEnabled());
    const QStringList lines = OutcomeLines(page);
    ASSERT_EQ(lines.size(), 4) << page->labOutcome->text().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Upload afgebroken."));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Wacht in de bootloader op een image: 12.1 "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Draait de oude firmware: 12.2 "))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("Niet voltooid: druk nogmaals op FLASH om af te maken."));
    EXPECT_LE(page->labOutcome->heightForWidth(page->labOutcome->width()), page->labOutcome->height());
    EXPECT_TRUE(Logged(page, QStringLiteral("Upload afgebroken.")));
    page->update();
    PumpFor(30);
    Grab(page, "flash-aborted");

    // Escape aborts as well.
    plant.Flashing().StallNextAfter(3);
    RunUpload(page, [&] {
        ASSERT_TRUE(PumpUntil([&] { return Logged(page, QStringLiteral("Achtergrondcommunicatie onderbroken")); }))
            << "the bus's third notice";
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(page->cmdAbort, &escape);
    });
    EXPECT_EQ(OutcomeLines(page).value(0), QStringLiteral("Upload afgebroken."));

    RunUpload(page);
    EXPECT_TRUE(page->UploadDone()) << page->Log->toPlainText().toStdString();
    EXPECT_EQ(Statuses(page), (std::vector<int>{TFlashDeviceItem::StatusReset, TFlashDeviceItem::StatusReset}));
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
    EXPECT_EQ(Statuses(page), std::vector<int>{TFlashDeviceItem::StatusTimeout});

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

// Each language shows the page, its columns, statuses, log and outcome in that language only.
TEST_P(FlashLanguage, ThePageSpeaksOneLanguage)
{
    const int language = GetParam();
    {
        TfrmDeviceFlash* page = OpenFlashPage(QStringLiteral("service"), language);
        ASSERT_NE(page, nullptr);
        ListBothSensors(page);
        plant.Flashing().FailChecksum(SensorSouth);
        RunUpload(page);
        // The south sensor, still in its boot loader, is asked only once more.
        plant.Flashing().StallNextAfter(3 + 3);
        RunUpload(page, [&] {
            ASSERT_TRUE(PumpUntil([&] { return Statuses(page)[1] == TFlashDeviceItem::StatusInBootMode; }))
                << "the south sensor in its boot loader\n" << page->Log->toPlainText().toStdString();
            page->cmdAbort->click();
        });

        QStringList shown = page->Log->toPlainText().split(QLatin1Char('\n'));
        shown << page->labOutcome->text().split(QLatin1Char('\n')) << page->labBoards->text() << page->GroupBox1->title();
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(widget); label && label != page->labOutcome)
                shown << label->text();
            if (auto* button = qobject_cast<QPushButton*>(widget))
                shown << button->text();
        }
        for (int column = 0; column < page->grdFlashDest->Columns().Count(); ++column) {
            TVuskColumn* c = page->grdFlashDest->Columns().GetItem(column);
            shown << c->Caption();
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
        Grab(page, language == 1 ? "flash-dutch" : "flash-english");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FlashLanguage, ::testing::Values(1, 2));
