// A day of logged data exported to a text file on the demo installation, as the operator makes it
// with the server's Export: the file is read back line by line and cell by cell and held against
// the demo's logged series.
#include "OperatorSessionFixtures.h"

#include "client/ImplScadaGroupItem.h"
#include "client/LogExportDataExTask.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUnitServices.h"
#include "localdb/DefParameter.h"
#include "model/ReportLookups.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/DocumentOpener.h"
#include "platform/sys/SaveFileDialog.h"
#include "reports/wizards/ExportParEntry.h"
#include "reports/wizards/WizardNewExportForm.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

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
    }
    void TearDown() override
    {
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
    const QDate yesterday = QDate::currentDate().addDays(-1);
};

// The meteo station's outside temperature and the room temperature of a like group on two
// terminals, a day at five minutes.
TEST_F(LoggedDataFile, ADayAtFiveMinutesHoldsTheLoggedSeriesUnderHeadersThatNameEachColumn)
{
    IScadaGroupItem* meteo = CollectGroupsByDefinition(*session->ParametersClient, DayFileMeteoDefinition).front();
    auto* meteoGroup = dynamic_cast<TScadaGroupItem*>(meteo);
    TScadaGroupItem* first = session->ParametersClient->GetTerminalGroups(1)->FindGroup(1);
    TScadaGroupItem* second = session->ParametersClient->GetTerminalGroups(2)->FindGroup(1);
    Choose(meteoGroup, DayFileOutsideTemperature);
    Choose(first, DayFileRoomTemperature);
    Choose(second, DayFileRoomTemperature);
    page->dateFrom->setDate(yesterday);
    page->dateTo->setDate(yesterday);
    page->txtInterval->setText(QStringLiteral("5"));
    page->StartExport();
    ASSERT_TRUE(PumpUntil([&] { return QFile::exists(file.Path); }, 10000)) << "the written file";
    EXPECT_TRUE(opener.Opened.empty()) << "no workbook in place of the text file";

    const std::vector<QStringList> lines = Cells();
    ASSERT_EQ(lines.size(), 4u + 288u) << "four header lines and a line every five minutes";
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

    // Each data line: the time in one form, midnight with its time, then the logged values.
    const fake::DemoPlant& demo = plant.Plant();
    const fake::DemoPlant::Group* logged[] = {demo.FindGroup(0, meteoGroup->ScadaGroupID()),
                                              demo.FindGroup(1, first->ScadaGroupID()),
                                              demo.FindGroup(2, second->ScadaGroupID())};
    const std::uint32_t parIds[] = {DayFileOutsideTemperature, DayFileRoomTemperature, DayFileRoomTemperature};
    for (const auto* group : logged)
        ASSERT_NE(group, nullptr);
    const QRegularExpression timeForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    std::set<QString> outside;
    for (int row = 0; row < 288; ++row) {
        const QStringList& cells = lines[4 + static_cast<std::size_t>(row)];
        SCOPED_TRACE(cells.join(QLatin1Char(';')).toStdString());
        ASSERT_EQ(cells.size(), 4);
        const QDateTime at(yesterday, QTime(0, 0).addSecs(row * 300));
        EXPECT_TRUE(timeForm.match(cells[0]).hasMatch());
        EXPECT_EQ(cells[0], at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        const double local = rtl::FromDateAndTime(at.date(), at.time());
        for (int c = 0; c < 3; ++c) {
            const double want = demo.Value(*logged[c], parIds[c], local);
            EXPECT_NEAR(QString(cells[c + 1]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), want, 1e-9)
                << "column " << c + 1;
        }
        outside.insert(cells[1]);
    }
    EXPECT_GT(outside.size(), 50u) << "the outside temperature moves through the day";
}

} // namespace
