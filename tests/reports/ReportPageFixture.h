/*
 * Carries a report page through its whole run with no printer and nobody at the screen. ReportPage
 * puts a PictureEngine and a ChosenFile into the program's hooks, under a fixed clock, before it
 * starts the session. A test then adds groups, scripts the server's reply, often with
 * PeriodAnswer, opens a page for a report kind and drives it by wizard messages. A printed job
 * ends as pictures in the engine, a workbook at the path held in `save`. The hooks outlive a
 * single test, so TearDown must clear them.
 */
#pragma once
// A report node's wizard page opened on a session against the fake server, its jobs printed by
// an engine that draws the content pages into pictures, its save dialog answered by the test.
#include "app/core/PrintEngine.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/ViewRegistry.h"
#include "client/NodesList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/SaveFileDialog.h"
#include "protocol/PayloadBytes.h"
#include "reports/report/ReportAggregation.h"
#include "reports/report/WizardReport.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"
#include "tests/client/TableFixtures.h"
#include "tests/client/WorkbookReader.h"
#include "tests/reports/OpenReportPage.h"
#include "tests/reports/WizardRecordFixture.h"
#include "tests/support/EventPump.h"

#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Draws every content page of a job into pictures instead of the preview.
class PictureEngine : public IPrintEngine {
public:
    PictureEngine()
    {
        PageWidthTenthMm = 2100;
        PageHeightTenthMm = 2970;
    }
    void RunJob(TPrintSource* source, bool preview) override
    {
        ++Jobs;
        Preview = preview;
        if (source->OnJobBegin)
            source->OnJobBegin();
        const double scale = 0.4; // pixels per 0.1 mm
        print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = scale;
        print::PhysicalOffsetX = print::PhysicalOffsetY = 0;
        // Orientation 1 turns the sheet: w becomes 2970 and h 2100, which gives pictures of 1188
        // by 840 pixels instead of 840 by 1188.
        const int w = Orientation == 1 ? PageHeightTenthMm : PageWidthTenthMm;
        const int h = Orientation == 1 ? PageWidthTenthMm : PageHeightTenthMm;
        const int saved = PageWidthTenthMm;
        PageWidthTenthMm = w, PageHeightTenthMm = h;
        // The page count is asked before any page picture exists, so text is measured on a small
        // throwaway one.
        QImage probe(8, 8, QImage::Format_RGB32);
        QPainter measure(&probe);
        const int count = source->OnGetPageCount ? source->OnGetPageCount(w / 10, h / 10, measure) : 0;
        measure.end();
        Pages.clear();
        for (int i = 0; i < count; ++i) {
            QImage page(static_cast<int>(w * scale), static_cast<int>(h * scale), QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            source->OnDrawPage(i, painter);
            painter.end();
            Pages.push_back(page);
        }
        // Undoes the turn: after a landscape job saved is 2100 and w 2970, so the width takes h
        // and the height w. Otherwise the next job would start from a turned sheet.
        PageWidthTenthMm = saved == w ? w : h, PageHeightTenthMm = saved == w ? h : w;
        if (source->OnJobEnd)
            source->OnJobEnd();
        // An orientation holds for one job, so after a landscape job a test has to look at the
        // picture's sides instead.
        Orientation = 0;
    }
    void SetOrientation(int orientation) override { Orientation = orientation; }
    bool SetupPrinter(QWidget*) override { return true; }

    int Jobs = 0;
    bool Preview = false;
    int Orientation = 0;
    std::vector<QImage> Pages;
};

// Does nothing unless the environment variable names a folder; the folder must exist, as saving
// does not create it.
inline void SavePicture(const QImage& picture, const char* name)
{
    const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
    if (!folder.isEmpty())
        picture.save(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(name)));
}

class ChosenFile : public sys::ISaveFileDialog {
public:
    // An empty Path plays the user who cancels the dialog.
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        Asked = request;
        chosen = Path;
        return !Path.isEmpty();
    }
    QString Path;
    sys::SaveFileRequest Asked;
};

// A period-table reply: one column per requested row; `value(row, day)` gives each day's value
// (NaN: none) from the request's start to its end.
inline fake::Frame PeriodAnswer(const fake::Frame& request, const std::function<double(int row, std::uint32_t day)>& value)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(request.payload.constData());
    const std::uint32_t first = GetU32(p + 2), last = GetU32(p + 6);
    const int rows = GetU16(p + 10);
    std::vector<fake::TreeNode> nodes;
    for (int r = 0; r < rows; ++r) {
        fake::TreeNode node{2, {}, {}};
        // The last day is included, and days are walked even when the request asks for months: a
        // callback wanting one value a month returns NaN except on day 1.
        for (std::uint32_t d = first; d <= last; ++d) {
            const double v = value(r, d);
            if (!std::isnan(v))
                node.children.push_back(Node(1, fake::U32(d) + fake::F64(v)));
        }
        // A row without values still gets its node, since rows are told apart by position.
        nodes.push_back(node);
    }
    return fake::Frame{request.requestId, 0, fake::Message('L', 17, Zeros(4)), true, fake::EncodeTree(nodes)};
}

class ReportPage : public WizardRecordFixture {
protected:
    void SetUp() override
    {
        WizardRecordFixture::SetUp();
        // Noon on 10 May 2024; the periods a page proposes, such as April 2024, follow from it.
        rtl::SetClock([] { return rtl::EncodeDate(2024, 5, 10) + 0.5; });
        auto owned = std::make_unique<PictureEngine>();
        engine = owned.get();
        SetVuskPrinter(std::move(owned));
        sys::SetSaveFileDialog(&save);
        Start(TNodeHost::Reports);
    }
    void TearDown() override
    {
        // The page goes first, while the session and hooks it was opened with still stand.
        page.reset();
        sys::SetSaveFileDialog(nullptr);
        SetVuskPrinter(nullptr);
        rtl::SetClock({});
        WizardRecordFixture::TearDown();
    }
    // WKO groups on terminal 1 (with a companion when asked) and others after them.
    void AddGroup(std::uint32_t terminal, std::uint32_t id, std::uint32_t definition, std::uint16_t instance)
    {
        TImplScadaGroupItem* g =
            node->Session()->ParametersClient->GetOrCreateTerminalGroups(terminal)->GetOrAddGroup(id);
        g->GroupDefID = definition;
        g->InstanceNumber = instance;
        g->Terminal = terminal;
        g->Kind = 1;
        g->Label = QStringLiteral("Meter %1").arg(id);
    }
    TwizReport& Open(int kind)
    {
        // Replaces the page of an earlier Open, whose returned reference is then dead.
        page = OpenReportPage(node->Session(), record, kind);
        return *page;
    }
    sys::LResult Send(unsigned message, sys::WParam w, sys::LParam l)
    {
        return SendFormMessage(page.get(), message, w, l);
    }
    sys::LResult Next() { return Send(wizard::CommandMessage, wizard::NextCode, 0); }
    sys::LResult Finish() { return Send(wizard::CommandMessage, wizard::FinishCode, 0); }

    PictureEngine* engine = nullptr;
    ChosenFile save;
    TNodeRecord record;
    std::unique_ptr<TwizReport> page;
};
