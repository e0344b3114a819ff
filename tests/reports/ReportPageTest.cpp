#include "tests/reports/ReportPageFixture.h"

#include "controls/VuskButton.h"

using namespace fake;
using rtl::EncodeDate;

TEST_F(ReportPage, SheetsAndPeriodsByKind)
{
    const struct {
        int Kind;
        const char* FirstSheet;
    } kinds[] = {{100, "15401/5"}, {446, "15401/1"}, {133, "15401/1"}};
    for (const auto& k : kinds) {
        TwizReport& p = Open(k.Kind);
        const TWizardSheet* active = p.WizardPages->ActiveSheet();
        EXPECT_EQ(active->Caption + "/" + QString::number(active->ImageIndex), QString::fromUtf8(k.FirstSheet));
        EXPECT_EQ(p.tabPeriod->TabVisible, k.Kind != 100);
        EXPECT_EQ(p.tabPeriodYear->TabVisible, k.Kind == 100);
        // Only the WKO report can be written as a workbook.
        EXPECT_EQ(p.chkUseExcel->isEnabled(), k.Kind == 100) << k.Kind;
    }
    // The month kind on the 10th: the whole previous month, selected in both lists.
    TwizReport& p = Open(133);
    Next();
    EXPECT_EQ(p.WizardPages->ActiveSheet(), p.tabRange);
    EXPECT_EQ(p.SelFrom, EncodeDate(2024, 4, 1));
    EXPECT_EQ(p.SelUntil, EncodeDate(2024, 4, 30));
    EXPECT_EQ(p.lstFrom->count(), 12);
    EXPECT_EQ(p.lstFrom->currentRow(), 3);
    EXPECT_EQ(p.udFrom->value(), 2024);
    // The until year cannot go below the from year, nor the from year above the until year.
    p.udUntil->setValue(2023);
    EXPECT_EQ(p.udUntil->value(), 2024);
    // From entries after the until month are grey, those before are not.
    p.lstUntil->setCurrentRow(2);
    emit p.lstUntil->itemClicked(p.lstUntil->item(2));
    EXPECT_EQ(p.SelUntil, EncodeDate(2024, 3, 31));
    EXPECT_EQ(p.lstFrom->item(5)->foreground().color(), QColor(216, 213, 199));
    EXPECT_NE(p.lstFrom->item(1)->foreground().color(), QColor(216, 213, 199));
}

TEST_F(ReportPage, DayKindKeepsTheDayAcrossYearsAndBackFollowsTheUser)
{
    TwizReport& p = Open(133);
    p.chkDay->setChecked(true);
    Next();
    EXPECT_EQ(p.lstFrom->count(), 366);
    p.lstFrom->setCurrentRow(365); // 31 December of a leap year
    p.udUntil->setValue(2025);
    p.udFrom->setValue(2025);
    EXPECT_EQ(p.lstFrom->count(), 365);
    EXPECT_EQ(p.lstFrom->currentRow(), 364);
    EXPECT_EQ(p.SelFrom, EncodeDate(2025, 12, 31));
    Send(wizard::CommandMessage, wizard::BackCode, 0);
    EXPECT_EQ(p.WizardPages->ActiveSheet(), p.tabPeriod);
}

TEST_F(ReportPage, WkoFlowSavesOnlyChangesAndGoesBackTheWayItCame)
{
    AddGroup(1, 40, 133, 1);
    server.On('L', 17, [](fake::FakeServer& s, const fake::Frame& f) { s.Send(PeriodAnswer(f, [](int, std::uint32_t) -> double { return NAN; })); });
    TwizReport& p = Open(100);
    EXPECT_EQ(p.udPZHYear->value(), 2023);
    EXPECT_EQ(p.txtTitle->text(), QStringLiteral("Bron registratie 2023"));
    const std::size_t writes = server.ReceivedWith('t', 6).size() + server.ReceivedWith('t', 41).size();
    Next();
    EXPECT_EQ(p.WizardPages->ActiveSheet(), p.tabFinished);
    EXPECT_EQ(server.ReceivedWith('t', 6).size() + server.ReceivedWith('t', 41).size(), writes);
    EXPECT_EQ(p.RunState, TwizReport::DataReady);
    ASSERT_EQ(server.ReceivedWith('L', 17).size(), 1u);
    EXPECT_EQ(GetU16(reinterpret_cast<const std::uint8_t*>(server.ReceivedWith('L', 17)[0].payload.constData()) + 12), 1);
    EXPECT_EQ(p.Grid.size(), 12u);
    Next();
    EXPECT_EQ(p.WizardPages->ActiveSheet(), p.tabSettings);
    EXPECT_EQ(server.ReceivedWith('L', 17).size(), 1u) << "the same period is not fetched again";
    Send(wizard::CommandMessage, wizard::BackCode, 0);
    EXPECT_EQ(p.WizardPages->ActiveSheet(), p.tabFinished);
    Send(wizard::CommandMessage, wizard::BackCode, 0);
    EXPECT_EQ(p.WizardPages->ActiveSheet(), p.tabPeriodYear);
    // A stored file name is shown, never read or sent.
    EXPECT_TRUE(p.txtODHExcelFilename->isReadOnly());
}

TEST_F(ReportPage, FailedSilentCancelledAndTimedOutRunsKeepTheErrorSheet)
{
    AddGroup(1, 40, 133, 1);
    node->Session()->RequestTimeoutMs = 300;
    const struct {
        const char* Case;
        std::function<void()> Script;
        std::int32_t State;
    } cases[] = {
        {"'L'3", [&] { server.On('L', 17, [](fake::FakeServer& s, const fake::Frame& f) { s.Answer(f, Message('L', 3, Zeros(13))); }); },
         TwizReport::RequestFailed},
        {"silence", [&] { server.Ignore('L', 17); }, TwizReport::RequestFailed},
    };
    for (const auto& c : cases) {
        c.Script();
        TwizReport& p = Open(133);
        Next();
        Next();
        EXPECT_EQ(p.RunState, c.State) << c.Case;
        EXPECT_EQ(Finish(), wizard::FinishStay) << c.Case;
        EXPECT_EQ(p.WizardPages->ActiveSheet(), p.tabError) << c.Case;
        EXPECT_EQ(engine->Jobs, 0) << c.Case;
    }
    // A run still waiting ends at the time-out the user's setting gives, or when the user cancels.
    for (const bool cancel : {false, true}) {
        WriteFormSetting(TwizReport::ViewID, QLatin1String(TwizReport::RunTimeoutSetting), cancel ? 60 : 1);
        TwizReport& p = Open(133);
        p.RunState = TwizReport::Busy;
        if (cancel)
            QTimer::singleShot(50, page.get(), [&] { Send(wizard::CommandMessage, wizard::CancelBusyCode, 0); });
        p.WizardPages->SetActiveSheet(p.tabSettings);
        EXPECT_EQ(Finish(), wizard::FinishStay);
        EXPECT_EQ(p.WizardPages->ActiveSheet(), p.tabError);
        EXPECT_EQ(p.RunState, TwizReport::Idle);
    }
}

TEST_F(ReportPage, EnergyReportPrintsEachMonthInItsOwnColumn)
{
    AddGroup(1, 40, 133, 1);
    AddGroup(2, 50, 133, 1);
    server.On('L', 17, [](fake::FakeServer& s, const fake::Frame& f) {
        // Row 0's value in a month is the month's number; the client files it by its key.
        s.Send(PeriodAnswer(f, [](int row, std::uint32_t day) -> double {
            int y = 0, m = 0, d = 0;
            rtl::DecodeDate(day, y, m, d);
            return row == 0 && d == 1 ? m * 1.0 : NAN;
        }));
    });
    TwizReport& p = Open(133);
    Next();
    p.udFrom->setValue(2023);
    p.lstFrom->setCurrentRow(3);
    emit p.lstFrom->itemClicked(p.lstFrom->item(3));
    p.udUntil->setValue(2023);
    p.lstUntil->setCurrentRow(11);
    emit p.lstUntil->itemClicked(p.lstUntil->item(11));
    Next();
    const auto* request = reinterpret_cast<const std::uint8_t*>(server.ReceivedWith('L', 17).back().payload.constData());
    EXPECT_EQ(GetU32(request + 2), std::uint32_t(EncodeDate(2023, 4, 1)));
    EXPECT_EQ(GetU16(request + 10), 22);
    EXPECT_EQ(GetU16(request + 12), 3) << "months";
    ASSERT_EQ(p.Grid.size(), 9u);
    EXPECT_EQ(report::CellValue(p.Grid[0], 0), 4.0) << "April first";
    EXPECT_EQ(Finish(), wizard::FinishDone);
    EXPECT_EQ(engine->Jobs, 1);
    EXPECT_TRUE(engine->Preview);
    ASSERT_EQ(engine->Pages.size(), 2u);
    SavePicture(engine->Pages[0], "report-energy-page");
}

TEST_F(ReportPage, WkoWorkbookHoldsEachMetersMonthsUnderItsOwnSheet)
{
    // A meter without companion, then one with: each keeps its own figures.
    AddGroup(1, 40, 133, 1);
    AddGroup(2, 50, 133, 1);
    AddGroup(2, 51, 60, 1);
    server.On('L', 17, [](fake::FakeServer& s, const fake::Frame& f) {
        s.Send(PeriodAnswer(f, [](int row, std::uint32_t day) -> double {
            int y = 0, m = 0, d = 0;
            rtl::DecodeDate(day, y, m, d);
            if (d != 1)
                return NAN;
            switch (row) {
            case 1: return 10.0;  // meter 1: 10 GJ a month, 2.777... MWh
            case 12: return 72.0; // meter 2: 72 GJ
            case 22: return 5.0;  // meter 2's companion
            default: return NAN;
            }
        }));
    });
    QTemporaryDir folder;
    save.Path = folder.filePath(QStringLiteral("wko.xlsx"));
    TwizReport& p = Open(100);
    Next();
    Next();
    ASSERT_EQ(p.Selection.Rows.size(), 23u);
    EXPECT_EQ(Finish(), wizard::FinishDone);
    const WorkbookContents book = ReadWorkbook(save.Path);
    EXPECT_EQ(book.Text("C35"), QStringLiteral("Totaal"));
    EXPECT_EQ(book.Text("C18"), QStringLiteral("1e kwartaal"));
    const QByteArray names = ReadZipMember(save.Path, "xl/workbook.xml");
    EXPECT_TRUE(names.contains("Meter 40")) << names.constData();
    EXPECT_TRUE(names.contains("Meter 50")) << names.constData();
    const QString sheet = book.SheetName;
    const bool firstIsMeter40 = sheet.contains(QStringLiteral("40"));
    // Each figure as the report shows it, rounded to its row's two decimals (as near as a
    // workbook's number holds it): the month, the quarter's increase and the year's total.
    EXPECT_EQ(book.Kind("F15"), 'd');
    const struct {
        const char* Cell;
        double Meter40;
        double Meter50;
    } figures[] = {{"F15", 2.78, 20}, {"F18", 8.33, 60}, {"F35", 33.33, 240}};
    for (const auto& f : figures)
        EXPECT_NEAR(book.Text(f.Cell).toDouble(), firstIsMeter40 ? f.Meter40 : f.Meter50, 1e-9) << f.Cell;
    EXPECT_EQ(book.Has("L15"), !firstIsMeter40);
    EXPECT_FALSE(book.Has("O15"));

    // The ODH figures go to their own workbooks beside it: the system workbook shows pair A's
    // volumes by month and year; the quarter rows leave them out.
    p.OdhMonths.assign(12, {});
    p.OdhQuarters.assign(4, {});
    for (bkv::OdhPeriodFigures& month : p.OdhMonths) {
        month.PairA.Direction[1].Volume = 100.004;
        month.PairA.Direction[0].Volume = 50;
    }
    p.OdhQuarters[0].PairA.Direction[1].Volume = 300;
    p.OdhYear.PairA.Direction[1].Volume = 1200;
    p.WriteOdhWorkbook(1);
    const WorkbookContents odh = ReadWorkbook(folder.filePath(QStringLiteral("wko-system.xlsx")));
    EXPECT_EQ(odh.Text("C35"), QStringLiteral("Totaal"));
    EXPECT_NEAR(odh.Text("D15").toDouble(), 100.0, 1e-9);
    EXPECT_EQ(odh.Text("E32"), QStringLiteral("50"));
    EXPECT_FALSE(odh.Has("D18"));
    EXPECT_EQ(odh.Text("D35"), QStringLiteral("1200"));
}

TEST_F(ReportPage, DayReportFetchesDaysAndWkoOverviewPrintsOneLandscapePagePerMeter)
{
    AddGroup(1, 40, 133, 1);
    AddGroup(2, 50, 133, 1);
    server.On('L', 17, [](fake::FakeServer& s, const fake::Frame& f) {
        s.Send(PeriodAnswer(f, [](int row, std::uint32_t day) -> double { return row % 11 == 0 ? day % 100 : NAN; }));
    });
    // Three days: three day buckets, each column its own day.
    TwizReport& p = Open(133);
    p.chkDay->setChecked(true);
    Next();
    p.lstFrom->setCurrentRow(100);
    emit p.lstFrom->itemClicked(p.lstFrom->item(100));
    p.lstUntil->setCurrentRow(102);
    emit p.lstUntil->itemClicked(p.lstUntil->item(102));
    Next();
    const auto* request = reinterpret_cast<const std::uint8_t*>(server.ReceivedWith('L', 17).back().payload.constData());
    EXPECT_EQ(GetU16(request + 12), 1) << "days";
    ASSERT_EQ(p.Grid.size(), 3u);
    EXPECT_EQ(report::CellValue(p.Grid[1], 0), double((std::uint32_t(EncodeDate(2024, 4, 10)) + 1) % 100));
    p.chkPrintTotals->setChecked(false);
    EXPECT_EQ(Finish(), wizard::FinishDone);
    ASSERT_EQ(engine->Pages.size(), 2u);
    EXPECT_EQ(engine->Orientation, 0);

    // The WKO overview without a workbook: landscape, a page per meter.
    TwizReport& w = Open(100);
    Next();
    Next();
    w.chkUseExcel->setChecked(false);
    EXPECT_EQ(Finish(), wizard::FinishDone);
    ASSERT_EQ(engine->Pages.size(), 2u);
    EXPECT_GT(engine->Pages[0].width(), engine->Pages[0].height());
    // The frame's green reaches the page.
    EXPECT_EQ(engine->Pages[0].pixelColor(40, 200), QColor(150, 192, 35));
    SavePicture(engine->Pages[0], "report-wko-page");
}
