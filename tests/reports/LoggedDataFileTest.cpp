// A day of logged data exported to a text file on the demo installation, as the operator makes it
// with the server's Export: the file is read back line by line and cell by cell and held against
// the demo's logged series.
#include "OperatorSessionFixtures.h"

#include "client/ImplScadaGroupItem.h"
#include "client/LogExportDataExTask.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUnitServices.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "model/ReportLookups.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/DocumentOpener.h"
#include "platform/sys/SaveFileDialog.h"
#include "reports/wizards/ExportParEntry.h"
#include "reports/wizards/WizardNewExportForm.h"
#include "tests/client/WorkbookReader.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

constexpr std::uint32_t DayFileMeteoDefinition = 924;
constexpr std::uint32_t DayFileOutsideTemperature = 2;
constexpr std::uint32_t DayFileRoomTemperature = 9;

class DayFileChoice : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest&, QString& chosen) override
    {
        chosen = Path;
        return true;
    }
    QString Path;
};

// A workbook opened in its place would mean the text file failed.
class DayFileOpener : public sys::IDocumentOpener {
public:
    bool Open(const QString& path) override
    {
        Opened.push_back(path);
        return true;
    }
    std::vector<QString> Opened;
};

class LoggedDataFile : public OperatorSessionFixture {
protected:
    void PreparePlant() override { plant.PushIntervalMs = 3600 * 1000; }
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        OperatorSessionFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitOnline([&] {
            TScadaClientParameters& p = *session->ParametersClient;
            return !CollectGroupsByDefinition(p, DayFileMeteoDefinition).empty() && p.GetTerminalGroups(1) &&
                   p.GetTerminalGroups(1)->FindGroup(1) && p.GetTerminalGroups(2) && p.GetTerminalGroups(2)->FindGroup(1);
        }));
        file.Path = scratch.filePath(QStringLiteral("day.csv"));
        sys::SetSaveFileDialog(&file);
        sys::SetDocumentOpener(&opener);
        page = std::make_unique<TwizNewExportForm>(nullptr);
        SendFormMessage(page.get(), SetFormClientMessage, reinterpret_cast<sys::WParam>(session.get()), 0);
        meteoGroup = dynamic_cast<TScadaGroupItem*>(
            CollectGroupsByDefinition(*session->ParametersClient, DayFileMeteoDefinition).front());
        first = session->ParametersClient->GetTerminalGroups(1)->FindGroup(1);
        second = session->ParametersClient->GetTerminalGroups(2)->FindGroup(1);
    }
    void TearDown() override
    {
        UseSystemTimeZone();
        page.reset();
        sys::SetDocumentOpener(nullptr);
        sys::SetSaveFileDialog(nullptr);
        OperatorSessionFixture::TearDown();
    }
    void Choose(TScadaGroupItem* group, std::uint32_t parId)
    {
        ASSERT_NE(group, nullptr);
        auto* entry = new TExpParEntry;
        entry->Group = group;
        entry->ParDef = group->GetDefParameter(parId);
        ASSERT_NE(entry->ParDef, nullptr) << parId;
        entry->Flags = ExpKindBit(ckSample);
        page->SelectedEntries.push_back(entry);
        chosen.emplace_back(group, parId);
    }
    // The chosen columns of `day` at five minutes, as the written file's lines.
    std::vector<QStringList> ExportDay(const QDate& day)
    {
        Export(day, day, 5);
        EXPECT_TRUE(opener.Opened.empty()) << "no workbook in place of the text file";
        return Cells();
    }
    void Export(const QDate& from, const QDate& to, int minutes)
    {
        page->dateFrom->setDate(from);
        page->dateTo->setDate(to);
        page->txtInterval->setText(QString::number(minutes));
        page->StartExport();
        EXPECT_TRUE(PumpUntil([&] { return QFile::exists(file.Path); }, 20000)) << "the written file";
    }
    // Each data line of `day`: a line every five minutes of the station's local day, from its
    // midnight to the next, its local time in one form (midnight with its time), then the logged
    // values of the chosen columns at that moment. Gives the first column's distinct values.
    std::set<QString> ExpectLoggedDay(const QDate& day, const std::vector<QStringList>& lines)
    {
        const QTimeZone zone = LocalTimeZone();
        const QDateTime from(day, QTime(0, 0), zone);
        const QDateTime to(day.addDays(1), QTime(0, 0), zone);
        const auto rows = static_cast<std::size_t>(from.secsTo(to) / 300);
        EXPECT_EQ(lines.size(), 4 + rows) << "four header lines and a line every five minutes";
        const fake::DemoPlant& demo = plant.Plant();
        const QRegularExpression timeForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
        std::set<QString> firstValues;
        for (std::size_t row = 0; row < rows && 4 + row < lines.size(); ++row) {
            const QStringList& cells = lines[4 + row];
            SCOPED_TRACE(cells.join(QLatin1Char(';')).toStdString());
            if (chosen.empty() || cells.size() != static_cast<qsizetype>(chosen.size() + 1)) {
                ADD_FAILURE() << "cells in line " << 4 + row;
                continue;
            }
            const QDateTime at = from.addSecs(static_cast<qint64>(row) * 300).toTimeZone(zone);
            EXPECT_TRUE(timeForm.match(cells[0]).hasMatch());
            EXPECT_EQ(cells[0], at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            const double local = rtl::FromDateAndTime(at.date(), at.time());
            const QDateTime utc = at.toUTC();
            const double universal = rtl::FromDateAndTime(utc.date(), utc.time());
            for (std::size_t c = 0; c < chosen.size(); ++c) {
                const auto [group, parId] = chosen[c];
                const fake::DemoPlant::Group* logged = demo.FindGroup(
                    static_cast<std::uint16_t>(group->GetGroupsList()->TerminalID()), group->ScadaGroupID());
                if (!logged) {
                    ADD_FAILURE() << "the plant's group of column " << c + 1;
                    continue;
                }
                const double want = demo.LoggedValue(*logged, parId, universal, local);
                EXPECT_NEAR(QString(cells[static_cast<qsizetype>(c) + 1]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                            want, 1e-9)
                    << "column " << c + 1;
            }
            firstValues.insert(cells[1]);
        }
        return firstValues;
    }
    // The lines of the written file, each split at its separators (the one after the last field
    // gives an empty last cell, which is dropped).
    std::vector<QStringList> Cells() const
    {
        QFile written(file.Path);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        const QString text = rtl::AnsiToString(written.readAll());
        std::vector<QStringList> lines;
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            QStringList cells = line.split(QLatin1Char(';'));
            if (!cells.isEmpty() && cells.back().isEmpty())
                cells.removeLast();
            lines.push_back(cells);
        }
        if (!lines.empty() && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    }

    QTemporaryDir scratch;
    DayFileChoice file;
    DayFileOpener opener;
    std::unique_ptr<TwizNewExportForm> page;
    TScadaGroupItem* meteoGroup = nullptr;
    TScadaGroupItem* first = nullptr;
    TScadaGroupItem* second = nullptr;
    std::vector<std::pair<TScadaGroupItem*, std::uint32_t>> chosen; // the columns, in their order
    const QDate yesterday = QDate::currentDate().addDays(-1);
};

// The meteo station's outside temperature and the room temperature of a like group on two
// terminals, yesterday at five minutes.
TEST_F(LoggedDataFile, ADayAtFiveMinutesHoldsTheLoggedSeriesUnderHeadersThatNameEachColumn)
{
    Choose(meteoGroup, DayFileOutsideTemperature);
    Choose(first, DayFileRoomTemperature);
    Choose(second, DayFileRoomTemperature);
    const std::vector<QStringList> lines = ExportDay(yesterday);
    ASSERT_GT(lines.size(), 4u);
    // Line 1 names each column's terminal and group, so the two room temperatures differ.
    ASSERT_EQ(lines[0].size(), 4);
    EXPECT_EQ(lines[0][0], QString());
    EXPECT_EQ(lines[0][1], QStringLiteral("Meteo - ") + meteoGroup->GetCaption());
    EXPECT_EQ(lines[0][2], QStringLiteral("Kas 1 klimaat - ") + first->GetCaption());
    EXPECT_EQ(lines[0][3], QStringLiteral("Kas 2 klimaat - ") + second->GetCaption());
    EXPECT_EQ(lines[1], (QStringList{QString(), DefParameterCaption(*meteoGroup->GetDefParameter(DayFileOutsideTemperature)),
                                     DefParameterCaption(*first->GetDefParameter(DayFileRoomTemperature)),
                                     DefParameterCaption(*second->GetDefParameter(DayFileRoomTemperature))}));
    EXPECT_EQ(lines[2], (QStringList{QString(), QStringLiteral("°C"), QStringLiteral("°C"), QStringLiteral("°C")}))
        << "every unit filled";
    ASSERT_EQ(lines[3].size(), 4) << "the kind line names the samples: no bare separator";
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(lines[3][i].isEmpty()) << i;

    const std::set<QString> outside = ExpectLoggedDay(yesterday, lines);
    EXPECT_GT(outside.size(), 50u) << "the outside temperature moves through the day";
}

// A day is the station's local day: in a zone with summer time the day it begins holds 23 hours
// and the day it ends 25, the hour that comes twice written twice.
TEST_F(LoggedDataFile, TheDaysSummerTimeBeginsAndEndsHoldTheirOwnHours)
{
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    Choose(meteoGroup, DayFileOutsideTemperature);
    const struct {
        QDate day;
        std::size_t rows;
    } days[] = {{QDate(2026, 3, 29), 23 * 12}, {QDate(2026, 10, 25), 25 * 12}};
    std::vector<QStringList> lines;
    for (const auto& c : days) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        QFile::remove(file.Path);
        lines = ExportDay(c.day);
        ASSERT_EQ(lines.size(), 4 + c.rows);
        ExpectLoggedDay(c.day, lines);
    }
    EXPECT_EQ(lines[4 + 2 * 12][0], QStringLiteral("2026-10-25 02:00:00"));
    EXPECT_EQ(lines[4 + 3 * 12][0], QStringLiteral("2026-10-25 02:00:00"));
    // Each reading of the hour has the values the server logged for it.
    for (int row = 0; row < 12; ++row)
        EXPECT_NE(lines[4 + 2 * 12 + row][1], lines[4 + 3 * 12 + row][1]) << lines[4 + 3 * 12 + row][0].toStdString();
}

// A month at fifteen minutes into a workbook: each row's time is the whole minute the server
// logged, to the millisecond, so a reader that groups the rows by day finds each day's own.
TEST_F(LoggedDataFile, AMonthsWorkbookHoldsTheWholeMinutesTheServerLogged)
{
    SetLocalTimeZone(QTimeZone("Europe/Amsterdam"));
    Choose(meteoGroup, DayFileOutsideTemperature);
    file.Path = scratch.filePath(QStringLiteral("month.xlsx"));
    const QDate first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    Export(first, last, 15);
    const WorkbookContents book = ReadWorkbook(file.Path);
    ASSERT_EQ(book.SheetName, QStringLiteral("Exported data"));
    const QTimeZone zone = LocalTimeZone();
    const QDateTime from(first, QTime(0, 0), zone);
    const auto rows = static_cast<int>(from.secsTo(QDateTime(last.addDays(1), QTime(0, 0), zone)) / 900);
    int headerRows = 0;
    while (headerRows < 5 && book.Kind(QStringLiteral("A%1").arg(headerRows + 1)) != 'd')
        ++headerRows;
    ASSERT_EQ(headerRows, 3) << "the rows of samples follow the three header rows";
    ASSERT_EQ(book.RowCount(), headerRows + rows);
    std::map<double, int> rowsPerDay;
    int offMinute = 0;
    for (int row = 0; row < rows; ++row) {
        const QString cell = QStringLiteral("A%1").arg(headerRows + 1 + row);
        const QDateTime at = from.addSecs(900LL * row).toTimeZone(zone);
        const double stored = book.Text(cell).toDouble();
        // The moment as the station's clock reads it, to the millisecond.
        const double want = rtl::FromDateAndTime(at.date(), at.time());
        if (std::llround(stored * 86400000.0) != std::llround(want * 86400000.0) && offMinute++ < 5)
            ADD_FAILURE() << cell.toStdString() << " holds " << book.Text(cell).toStdString() << " for "
                          << at.toString(Qt::ISODate).toStdString();
        ++rowsPerDay[std::floor(stored)];
    }
    EXPECT_EQ(offMinute, 0) << "times off their minute";
    ASSERT_EQ(rowsPerDay.size(), static_cast<std::size_t>(first.daysInMonth()));
    for (const auto& [day, count] : rowsPerDay) {
        const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(day));
        const QDateTime midnight(date, QTime(0, 0), zone);
        EXPECT_EQ(count, midnight.secsTo(QDateTime(date.addDays(1), QTime(0, 0), zone)) / 900)
            << date.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
