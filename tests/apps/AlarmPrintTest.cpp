// The printed alarm pages: how many pages the rows make, where the bands print their texts and
// glyphs (on a painter that records what it is asked to draw, one device pixel per 0.1 mm), and the
// whole job through the engine into a PDF file.
#include "AlarmScreenFixtures.h"
#include "RecordingPainter.h"

#include "apps/alarms/AlarmInfoList.h"
#include "apps/alarms/AlarmPrintPage.h"
#include "client/AlarmsListEx.h"
#include "controls/VuskDrawGrid.h"
#include "gfx/PngImages.h"
#include "platform/print/TenthMm.h"
#include "reports/print/VuskPrinter.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// How far two pictures of one size lie apart: the sum of the differences of their channels.
int Distance(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                   std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum;
}

class AlarmPrint : public AlarmScreenFixture {
protected:
    void SetUp() override
    {
        AlarmScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto engine = std::make_unique<VuskPrinting::TVuskPrinter>();
        printer = engine.get();
        printer->PageWidthTenthMm = 2100;
        printer->PageHeightTenthMm = 2970;
        SetVuskPrinter(std::move(engine));
        OneDevicePixelPerTenthMm();
        form->resize(1280, 1024);
        form->show();
        screen = new TfrmAlarms(nullptr);
        ASSERT_TRUE(FillWorkArea(screen));
        session->Online.store(true);
    }
    void TearDown() override
    {
        delete screen;
        SetVuskPrinter(nullptr);
        AlarmScreenFixture::TearDown();
    }
    // A page of history records on terminal 4 (and 5), levels as given, as the server sends them.
    void HistoryPage(const std::vector<std::uint16_t>& levels, std::int32_t kind = 0, std::int32_t key = 0)
    {
        screen->SetSelection(session, kind, key);
        screen->RequestHistoryPage();
        TAlarmsListEx* list = screen->CurrentServer->HistoryList;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            auto* record = static_cast<TAlarmRecordEx*>(list->CreateRecord());
            record->ID = static_cast<std::int32_t>(i + 1);
            record->TerminalID = kind == 2 ? static_cast<std::uint32_t>(key) : i % 2 ? 5 : 4;
            record->State = levels[i];
            record->Word2 = static_cast<std::uint16_t>(200 + i);
            record->Word4 = 0xFFFF;
            record->Time1 = 46000.25;
            record->Time2 = 46000.5;
            static_cast<rtl::TList&>(*list).Add(static_cast<rtl::TObject*>(record));
        }
        screen->Page = TfrmAlarms::PageHistory;
        screen->HistoryRows->SetSourceList(nullptr);
        screen->HistoryRows->SetSourceList(list);
        if (TVuskColumn* terminal = screen->grdHistory->FindColumnById(6))
            terminal->SetVisible(kind != 2);
    }
    static void OneDevicePixelPerTenthMm()
    {
        print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 1;
        print::PhysicalOffsetX = print::PhysicalOffsetY = 0;
    }
    RecordingEngine& Record(int pageIndex)
    {
        OneDevicePixelPerTenthMm();
        device = std::make_unique<RecordingDevice>();
        QPainter painter(device.get());
        screen->PrintShownPage(pageIndex, painter);
        return device->engine;
    }

    VuskPrinting::TVuskPrinter* printer = nullptr;
    TfrmAlarms* screen = nullptr;
    std::unique_ptr<RecordingDevice> device;
};

TEST_F(AlarmPrint, RowsMakePagesOfTheContentHeight)
{
    struct Case {
        int pageHeight; // content height = page height - 600
        int alarms;
        int pages;
    };
    // Fewer alarms case by case: each case drops the rows beyond its count.
    const Case cases[] = {{2970, 59, 3}, {2970, 58, 2}, {2794, 53, 3}, {2794, 52, 2}, {2970, 0, 0}};
    std::vector<fake::ServerAlarm> alarms;
    for (std::uint32_t id = 1; id <= 59; ++id)
        alarms.push_back(Alarm(id, 4, 6, now - id / 1440.0));
    Deliver(alarms);
    screen->SetSelection(session, 0, 0);
    screen->mnuAlarmsClickItem(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageHeight << " / " << c.alarms);
        printer->PageHeightTenthMm = c.pageHeight;
        while (screen->AlarmList->Rows().Count() > c.alarms)
            screen->AlarmList->Rows().Delete(screen->AlarmList->Rows().Count() - 1);
        EXPECT_EQ(screen->PrintPageCount(), c.pages);
    }
    printer->PageHeightTenthMm = 2970;
    EXPECT_EQ(TAlarmPrintPage::RowsPerPage(), 29);
    screen->Page = TfrmAlarms::PageWaiting;
    EXPECT_EQ(screen->PrintPageCount(), 0);
}

TEST_F(AlarmPrint, HistoryBandsPlaceTheirTextsAndGlyphs)
{
    HistoryPage({4, 6, 2});
    RecordingEngine& all = Record(0);
    // Header band from the content top; the first record band below it.
    const RecordingEngine::Text* number = all.Find(QStringLiteral("1"));
    ASSERT_NE(number, nullptr);
    EXPECT_GT(number->at.y(), 350 + 50);
    EXPECT_LT(number->at.y(), 350 + 130);
    const RecordingEngine::Text* terminal = all.Find(QStringLiteral("Kas 4"));
    ASSERT_NE(terminal, nullptr);
    EXPECT_NEAR(terminal->at.x(), 200 + 300, 5);
    const RecordingEngine::Text* period = nullptr;
    for (const auto& t : all.texts)
        if (t.text.startsWith(screen->SinceText))
            period = &t;
    ASSERT_NE(period, nullptr);
    EXPECT_NEAR(period->at.x(), 200 + 570, 5);
    // Level 4 prints the red bell (the grid shows the tools for it), 6 mm square at L + 120.
    ASSERT_GE(all.pictures.size(), 1u);
    const QRectF place = all.pictures[0].rect;
    EXPECT_NEAR(place.left(), 320, 1);
    EXPECT_NEAR(place.width(), 60, 1);
    // A glyph with transparency is laid on the white of the page before it is printed.
    const auto glyph = [&](int x) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        DrawPngImage(screen->AlarmGlyphs, x, 0, p, {0, 0, 20, 20}, 255);
        return image;
    };
    // The painter may hand the picture on already scaled to its place.
    const QImage printed = all.pictures[0].image.scaled(20, 20);
    EXPECT_LT(Distance(printed, glyph(80)), Distance(printed, glyph(40)));
    EXPECT_LT(Distance(printed, glyph(80)), 20 * 20 * 4);

    // One terminal shown: no terminal column, the period and message start at L + 300.
    HistoryPage({4}, 2, 4);
    RecordingEngine& one = Record(0);
    EXPECT_EQ(one.Find(QStringLiteral("Kas 4")), nullptr);
    for (const auto& t : one.texts) {
        if (t.text.startsWith(screen->SinceText))
            EXPECT_NEAR(t.at.x(), 200 + 300, 5);
    }

    // A page beyond the rows prints its header alone.
    RecordingEngine& beyond = Record(3);
    EXPECT_TRUE(beyond.pictures.empty());
    EXPECT_NE(beyond.Find(CoreText(1138)), nullptr);
    EXPECT_EQ(beyond.Find(QStringLiteral("1")), nullptr);
}

TEST_F(AlarmPrint, TheJobGoesThroughTheEngineIntoAPdf)
{
    HistoryPage({4, 5, 6});
    TViewQueryInfo query;
    TPrintSource source;
    query.PrintSource = &source;
    ASSERT_EQ(screen->Messages().SendMessage(WM_VIEW_QUERY, reinterpret_cast<sys::WParam>(&query), 0), 1);
    ASSERT_TRUE(source.OnDrawPage && source.OnGetPageCount && source.OnJobBegin);
    QTemporaryDir folder;
    QString file = folder.filePath(QStringLiteral("history.pdf"));
    if (const QString pictures = qEnvironmentVariable("ZUR_TEST_PICTURES"); !pictures.isEmpty())
        file = pictures + QStringLiteral("/alarms-history.pdf");
    printer->Printer().setOutputFileName(file);
    printer->Title = QStringLiteral("left over");
    printer->RunJob(&source, false);
    EXPECT_FALSE(printer->CoverPage);
    EXPECT_TRUE(printer->Title.isEmpty()); // the history page sets no title
    EXPECT_FALSE(printer->SubTitle.isEmpty());
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1);

    // The current alarms name their server in the header.
    screen->mnuAlarmsClickItem(0);
    session->ServerInfo.ServerName = QStringLiteral("Kassen");
    source.OnJobBegin();
    EXPECT_EQ(printer->Title, QStringLiteral("Alarmen op Kassen."));
}

} // namespace
