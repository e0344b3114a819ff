#include "ReportRunFixture.h"

#include "app/core/SettingsRegistry.h"
#include "client/ImplScadaGroupItem.h"
#include "client/NodesList.h"
#include "client/ScadaClientLogging.h"
#include "client/ScadaClientParameters.h"
#include "client/SessionUnitServices.h"
#include "model/ReportLookups.h"
#include "foundation/TimeUtils.h"
#include "foundation/UniversalClock.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SaveFileDialog.h"
#include "reports/logdata/GraphDataExporter.h"
#include "reports/report/WizardReport.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"
#include "demo/plant/DemoPhytotron.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>

namespace {

class ExportFile : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        Requests.push_back(request);
        chosen = Path;
        return !Cancel;
    }
    std::vector<sys::SaveFileRequest> Requests;
    QString Path;
    bool Cancel = false;
};

// Report 508 of the demo installation: a day of chamber F202's minute data into a text file.
class PhytotronExportRun : public ReportRunFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        sys::SetRegistryFolders(scratch.filePath("registry-user"), scratch.filePath("registry-machine"));
        OperatorSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitOnline([&] {
            const TScadaClientParameters& p = *session->ParametersClient;
            return !CollectGroupsByDefinition(p, 618).empty() && !CollectGroupsByDefinition(p, 924).empty() &&
                   CollectGroupsByDefinition(p, 2253).size() == 4;
        }));
        WriteFormSetting(0, QStringLiteral("PhytotronDataExportPath_"), scratch.path());
        save.Path = scratch.filePath(QStringLiteral("f202.txt"));
        OpenReport(508, save);
    }
    void TearDown() override
    {
        SetUniversalClock({});
        ReportRunFixture::TearDown();
        UseSystemTimeZone();
        FreeSettingsRegistry();
        sys::SetRegistryFolders(QString(), QString());
    }
    // The day, as the user picks it on the period and range sheets; leaving them starts the export.
    void ExportDay(const QDate& day)
    {
        page->chkDay->setChecked(true);
        Command(wizard::NextCode);
        ASSERT_EQ(page->WizardPages->ActiveSheet(), page->tabRange);
        page->udFrom->setValue(day.year());
        page->udUntil->setValue(day.year());
        page->lstFrom->setCurrentRow(day.dayOfYear() - 1);
        page->lstUntil->setCurrentRow(day.dayOfYear() - 1);
        Command(wizard::NextCode);
        ASSERT_TRUE(page->GraphExporter);
    }
    QStringList WrittenLines()
    {
        QFile file(save.Path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    }

    // The minute lines of a local day from 00:00 to the next day's 00:00, both included: a line
    // for every minute that passes, 23 or 25 hours of them on the days summer time begins and ends.
    static int MinutesOfTheDay(const QDate& day)
    {
        const QTimeZone zone = LocalTimeZone();
        return static_cast<int>(QDateTime(day, QTime(0, 0), zone).secsTo(QDateTime(day.addDays(1), QTime(0, 0), zone)) / 60) + 1;
    }

    ExportFile save;
    const QDate yesterday = QDate::currentDate().addDays(-1);
};

} // namespace

TEST_F(PhytotronExportRun, ADayOfTheChamberIsWrittenMinuteByMinuteWithTheGapEmpty)
{
    // An ordinary day of 1,441 clock minutes: the latest before today, as the day after summer
    // time changes has a shorter or longer yesterday.
    QDate ordinary = yesterday;
    while (MinutesOfTheDay(ordinary) != 1441)
        ordinary = ordinary.addDays(-1);
    ExportDay(ordinary);
    ASSERT_TRUE(PumpUntil([&] { return !save.Requests.empty(); }));
    const QString day = ordinary.toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(save.Requests.front().FileName, QStringLiteral("PhytotronExport_CG02_F202-%1_%1").arg(day));
    EXPECT_EQ(save.Requests.front().InitialFolder, scratch.path());
    const QStringList lines = WrittenLines();
    ASSERT_EQ(lines.size(), 5 + 1441 + 1);
    EXPECT_EQ(lines.back(), QString()); // the file ends with a line feed
    const QStringList keys = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(keys.size(), 3 + 50 + 1);
    EXPECT_EQ(keys[3], QStringLiteral("[(21, 268, 1), 1]"));
    EXPECT_EQ(lines[2].split(QLatin1Char('\t'))[3], QStringLiteral("Meetbox 1"));
    const auto cells = [&](int minute) { return lines[5 + minute].split(QLatin1Char('\t')); };
    const QString date = ordinary.toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(cells(0)[0], date + QStringLiteral(" 00:00"));
    EXPECT_EQ(cells(1440)[2], QStringLiteral("00:00"));
    // The measuring box's temperature: logged until 09:59, missing for the hour; the sample of
    // 14:30 that is not a number is filled from the minutes around it.
    EXPECT_FALSE(cells(9 * 60 + 59)[3].isEmpty());
    for (const int minute : {10 * 60, 10 * 60 + 30, 10 * 60 + 59})
        EXPECT_TRUE(cells(minute)[3].isEmpty()) << minute;
    EXPECT_FALSE(cells(11 * 60)[3].isEmpty());
    EXPECT_FALSE(cells(14 * 60 + 30)[3].isEmpty());
    // The lights burn from 06:00 to 22:00 but the hour without data counts as off: light
    // control 1's on-time of the day.
    EXPECT_EQ(cells(1439)[3 + 14].toDouble(), 15 * 3600.0) << cells(1439)[3 + 14].toStdString();
    // The volumes (condensate and the CO2 dosing of definition 2004) in exponent form with 12
    // significant digits and a four-digit exponent, every other value in fixed form; the meteo
    // station's outside temperature as the demo logs it, with its unit.
    const int condensate = static_cast<int>(keys.indexOf(QStringLiteral("[(21, 2004, 1), 7]")));
    const int dosed = static_cast<int>(keys.indexOf(QStringLiteral("[(21, 2004, 2), 7]")));
    ASSERT_GT(condensate, 2);
    ASSERT_GT(dosed, 2);
    const QRegularExpression fixedForm(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const QRegularExpression exponentForm(QStringLiteral("^-?\\d\\.\\d{11}E[+-]\\d{4}$"));
    int volumes = 0;
    for (int minute = 0; minute <= 1440; minute += 7) {
        const QStringList row = cells(minute);
        for (int k = 3; k < row.size() - 1; ++k) {
            const bool volume = k == condensate || k == dosed;
            volumes += volume && !row[k].isEmpty();
            EXPECT_TRUE(row[k].isEmpty() || (volume ? exponentForm : fixedForm).match(row[k]).hasMatch())
                << minute << ", column " << k << ": " << row[k].toStdString();
        }
    }
    EXPECT_GT(volumes, 100);
    const int outside = static_cast<int>(keys.indexOf(QStringLiteral("[(0, 924, 1), 2]")));
    ASSERT_GT(outside, 2);
    EXPECT_EQ(lines[4].split(QLatin1Char('\t'))[outside], QStringLiteral("°C"));
    const fake::DemoPlant::Group* meteo = nullptr;
    for (const fake::DemoPlant::Group& group : plant.Plant().Groups())
        if (group.terminal == fake::phytotron::MeteoTerminal && group.definition == 924)
            meteo = &group;
    ASSERT_NE(meteo, nullptr);
    for (const int minute : {0, 5 * 60 + 17, 12 * 60, 23 * 60 + 59}) {
        const double local = rtl::FromDateAndTime(ordinary, QTime(0, 0).addSecs(minute * 60));
        EXPECT_EQ(cells(minute)[outside], QString::number(plant.Plant().Value(*meteo, 2, local), 'f', 2)) << minute;
    }
    // The exporter is reset once the file is saved.
    EXPECT_TRUE(page->GraphExporter->Columns.empty());
}

TEST_F(PhytotronExportRun, TodayIsWrittenUpToThePresentAndEmptyAfterIt)
{
    const QDate today = QDate::currentDate();
    ExportDay(today);
    ASSERT_TRUE(PumpUntil([&] { return !save.Requests.empty(); }));
    const QDateTime present = QDateTime::currentDateTime();
    const QStringList lines = WrittenLines();
    ASSERT_EQ(lines.size(), 5 + MinutesOfTheDay(today) + 1);
    // Nothing was logged after the present: no column shows a value there, not the lights' off
    // state, the day's running sums nor the counters' start of the next day.
    int future = 0;
    for (qsizetype line = 5; line + 1 < lines.size(); ++line) {
        const QStringList row = lines[line].split(QLatin1Char('\t'));
        ASSERT_EQ(row.size(), 3 + 50 + 1) << line;
        if (QDateTime::fromString(row[0], QStringLiteral("yyyy-MM-dd HH:mm")) <= present)
            continue;
        ++future;
        for (int k = 3; k < row.size(); ++k)
            EXPECT_TRUE(row[k].isEmpty()) << row[0].toStdString() << ", column " << k << ": " << row[k].toStdString();
    }
    EXPECT_GE(future, 1);
    // The minutes already past carry their values.
    if (present.time() >= QTime(0, 5)) {
        const QStringList first = lines[5].split(QLatin1Char('\t'));
        EXPECT_GE(std::count_if(first.begin() + 3, first.end(), [](const QString& c) { return !c.isEmpty(); }), 40);
    }
}

// A day has the minutes that pass in it: the day summer time begins has no lines for the hour the
// clock skips, the day it ends has the repeated hour's lines twice, each with the values the
// server logged at that reading; the day's running sums start again at its own midnight.
TEST_F(PhytotronExportRun, TheDaysSummerTimeBeginsAndEndsHaveTheHoursThatPass)
{
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    const fake::DemoPlant::Group* meteo = nullptr;
    for (const fake::DemoPlant::Group& group : plant.Plant().Groups())
        if (group.terminal == fake::phytotron::MeteoTerminal && group.definition == 924)
            meteo = &group;
    ASSERT_NE(meteo, nullptr);
    const struct {
        QDate day;
        int lines;
        QString afterTwoFiftyNine; // the clock 180 minutes after midnight
    } days[] = {{QDate(2026, 3, 28), 1441, QStringLiteral("03:00")},
                {QDate(2026, 3, 29), 1381, QStringLiteral("04:00")},
                {QDate(2026, 10, 25), 1501, QStringLiteral("02:00")}};
    for (const auto& c : days) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        if (!save.Requests.empty()) {
            Command(wizard::BackCode);
            Command(wizard::BackCode);
            save.Requests.clear();
        }
        QFile::remove(save.Path);
        ExportDay(c.day);
        ASSERT_TRUE(PumpUntil([&] { return !save.Requests.empty(); })) << "the export's file dialog";
        const QStringList lines = WrittenLines();
        ASSERT_EQ(lines.size(), 5 + c.lines + 1);
        const auto cells = [&](qsizetype line) { return lines[line].split(QLatin1Char('\t')); };
        const int outside = static_cast<int>(cells(1).indexOf(QStringLiteral("[(0, 924, 1), 2]")));
        ASSERT_GT(outside, 2);
        // Each line holds the meteo station's outside temperature logged at the moment it stands for.
        const QTimeZone zone = LocalTimeZone();
        const QDateTime midnight(c.day, QTime(0, 0), zone);
        for (int minute = 0; minute < c.lines; ++minute) {
            const QDateTime at = midnight.addSecs(60 * minute);
            const QDateTime local = at.toTimeZone(zone);
            const QDateTime utc = at.toUTC();
            const QStringList row = cells(5 + minute);
            ASSERT_EQ(row[0], local.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) << minute;
            const double clock = rtl::FromDateAndTime(local.date(), local.time());
            if (fake::phytotron::InMinuteGap(clock) || fake::phytotron::MarkedMissing(clock))
                continue; // the hour the demo leaves out, the sample it marks as not a number
            const double want =
                plant.Plant().LoggedValue(*meteo, 2, rtl::FromDateAndTime(utc.date(), utc.time()), clock);
            EXPECT_EQ(row[outside], QString::number(want, 'f', 2)) << row[0].toStdString();
        }
        // After 02:59 the clock reads 03:00, or 02:00 again when summer time ends; that hour's
        // readings differ.
        EXPECT_EQ(cells(5 + 180)[2], c.afterTwoFiftyNine);
        if (c.afterTwoFiftyNine == QStringLiteral("02:00"))
            EXPECT_NE(cells(5 + 150)[outside], cells(5 + 210)[outside]) << "02:30, summer and winter time";
        const QString nextDay = c.day.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(cells(lines.size() - 2)[0], nextDay + QStringLiteral(" 00:00"));
        // Light control 1's on-time: the lit hours of the day at 23:59, a new day at midnight.
        EXPECT_EQ(cells(lines.size() - 3)[3 + 14].toDouble(), 15 * 3600.0);
        EXPECT_EQ(cells(lines.size() - 2)[3 + 14].toDouble(), 0.0);
    }
}

// Today, exported at 02:40 of the second reading of the hour the clock repeats: the first
// reading's minutes after 02:40 are past and keep their values, the second reading's are not.
TEST_F(PhytotronExportRun, TodayDuringTheRepeatedHourIsWrittenUpToThePresentMoment)
{
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    const QDate today(2026, 10, 25);
    const QDateTime midnight(today, QTime(0, 0), LocalTimeZone());
    const QDateTime present = midnight.addSecs((3 * 60 + 40) * 60).toUTC();
    ASSERT_EQ(present.toTimeZone(LocalTimeZone()).time(), QTime(2, 40)) << "the second reading of 02:40";
    SetUniversalClock([at = rtl::FromDateAndTime(present.date(), present.time())] { return at; });
    ExportDay(today);
    ASSERT_TRUE(PumpUntil([&] { return !save.Requests.empty(); })) << "the export's file dialog";
    const QStringList lines = WrittenLines();
    ASSERT_EQ(lines.size(), 5 + 1501 + 1);
    const int outside = static_cast<int>(lines[1].split(QLatin1Char('\t')).indexOf(QStringLiteral("[(0, 924, 1), 2]")));
    ASSERT_GT(outside, 2);
    const int presentMinute = 3 * 60 + 40;
    for (int minute = 0; minute <= 1500; ++minute) {
        const QStringList row = lines[5 + minute].split(QLatin1Char('\t'));
        ASSERT_EQ(row.size(), 3 + 50 + 1) << minute;
        if (minute <= presentMinute) {
            EXPECT_FALSE(row[outside].isEmpty()) << row[0].toStdString() << ", minute " << minute << " of the day";
            continue;
        }
        for (int k = 3; k < row.size(); ++k)
            if (!row[k].isEmpty()) {
                ADD_FAILURE() << row[0].toStdString() << ", minute " << minute << ", column " << k << ": "
                              << row[k].toStdString();
                break;
            }
    }
}

TEST_F(PhytotronExportRun, ACancelledFileKeepsTheDataAndANewPeriodResetsTheExporter)
{
    save.Cancel = true;
    ExportDay(yesterday);
    ASSERT_TRUE(PumpUntil([&] { return !save.Requests.empty(); }));
    EXPECT_FALSE(QFile::exists(save.Path));
    EXPECT_EQ(page->GraphExporter->Columns.size(), 50u);
    EXPECT_EQ(page->GraphExporter->Columns.front().Values.size(), static_cast<std::size_t>(MinutesOfTheDay(yesterday)));

    save.Cancel = false;
    Command(wizard::BackCode);
    Command(wizard::BackCode);
    ExportDay(yesterday.addDays(-1));
    // Reset and filled anew: the columns wait for the new data.
    EXPECT_EQ(page->GraphExporter->Columns.size(), 50u);
    EXPECT_TRUE(page->GraphExporter->Columns.front().Values.empty());
    ASSERT_TRUE(PumpUntil([&] { return save.Requests.size() == 2; }));
    const QString day = yesterday.addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(save.Requests.back().FileName, QStringLiteral("PhytotronExport_CG02_F202-%1_%1").arg(day));
    EXPECT_EQ(WrittenLines().size(), 5 + MinutesOfTheDay(yesterday.addDays(-1)) + 1);
}

TEST_F(PhytotronExportRun, AGroupMissingAtTheServerStopsTheExportBeforeAnyRequest)
{
    for (IScadaGroupItem* group : CollectGroupsByDefinition(*session->ParametersClient, 618))
        if (group->Index() == 10)
            static_cast<TImplScadaGroupItem*>(group)->GroupDefID = 9999; // water tank 11 gone
    ExportDay(yesterday);
    EXPECT_FALSE(page->GraphExporter->RequestPending());
    EXPECT_TRUE(page->GraphExporter->Columns.empty());
    PumpFor(300);
    EXPECT_TRUE(save.Requests.empty());
}
