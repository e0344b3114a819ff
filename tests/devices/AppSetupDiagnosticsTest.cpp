// The application set-up page's diagnostics on the demo installation: reference and link
// information, groups handed to the table view, the printed listing, the point-list overview
// and the parameter-number map.
#include "DeviceAppSetupFixture.h"

#include "app/core/PopupMessages.h"
#include "app/core/PrintEngine.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalDeviceData.h"
#include "devices/StrategyPointLists.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/DateTime.h"
#include "controls/VuskToolbar.h"
#include "reports/print/FormPrintPreview.h"
#include "reports/print/VuskPrinter.h"
#include "tests/support/ConfirmingPrinterDialogs.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/ProgramRun.h"

#include <QClipboard>
#include <QDate>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QMenu>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace {

// An engine that only gives the page geometry; the page draws itself on the test's painter.
class TSheetEngine : public IPrintEngine {
public:
    void RunJob(TPrintSource*, bool) override {}
    void SetOrientation(int) override {}
    bool SetupPrinter(QWidget*) override { return true; }
};

class AppSetupDiagnostics : public DeviceAppSetup {
protected:
    void TearDown() override
    {
        SetVuskPrinter(nullptr);
        delete PopupStrip();
        DeviceAppSetup::TearDown();
    }
    // Message boxes are answered with `answer` and their texts kept.
    void Answer(int answer)
    {
        SetDialogRunner([this, answer](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                messages.push_back(box->text());
            return answer;
        });
    }
    int GridRow(TfrmDeviceAppSetup* page, const TScadaGroupRow* row) const
    {
        return page->grdScadaGroups->FixedRows() + page->FScadaGroups->IndexOf(const_cast<TScadaGroupRow*>(row));
    }
};

// A desktop that keeps the groups of each hand-over the main form passes on.
class TRecordingDesktop : public QWidget, public IMessageForm {
public:
    explicit TRecordingDesktop(QObject* owner)
        : QWidget(qobject_cast<QWidget*>(owner)),
          messages([this](unsigned m, sys::WParam w, sys::LParam l) { return Record(m, w, l); })
    {
        Last = this;
    }
    ~TRecordingDesktop() override
    {
        if (Last == this)
            Last = nullptr;
    }
    sys::MessageTarget& Messages() override { return messages; }

    static inline TRecordingDesktop* Last = nullptr;
    // (terminal, group id) of each group handed over, per message to any desktop.
    static inline std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> HandedOver;
    static inline std::vector<sys::LParam> Views;

private:
    sys::LResult Record(unsigned message, sys::WParam wParam, sys::LParam lParam)
    {
        if (message != TScadaGroupDragObject::ShowGroupsMessage)
            return 0;
        auto* drag = reinterpret_cast<TScadaGroupDragObject*>(wParam);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> groups;
        for (const auto& group : drag->Groups)
            groups.emplace_back(group->Terminal, group->GroupID());
        HandedOver.push_back(groups);
        Views.push_back(lParam);
        return 0;
    }
    sys::MessageTarget messages;
};

TEST_F(AppSetupDiagnostics, ReferenceInformationListsAGroupsReferencesAndTheRelationsInvolvingIt)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ReferenceValuesIn(session)) << "the groups' reference values";
    Answer(mrOk);
    // The lights and the user strategy refer to the lights' strategy (20); the chambers refer to
    // their climate mode (30) and humidity control (31), the first circuit to its water strategy.
    page->ShowReferenceInfo(GridRow(page, Row(page, 20)));
    page->ShowReferenceInfo(GridRow(page, Row(page, 30)));
    page->ShowReferenceInfo(GridRow(page, Row(page, 1)));
    page->ShowReferenceInfo(GridRow(page, Header(page, 0)));
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], QStringLiteral("12.25 -> 20\n23.2 -> 20\nRelations:\n12.25 -> 20\n23.2 -> 20\n"));
    EXPECT_EQ(messages[1], QStringLiteral("10.120 -> 30\nRelations:\n10.120 -> 30\n"));
    EXPECT_EQ(messages[2], QStringLiteral("Relations:\n"));
    // The whole terminal: the lamps and irrigations name each other, their clock and strategies.
    EXPECT_EQ(messages[3], QStringLiteral("12.26 -> 13\n13.145 -> 13\n12.25 -> 20\n23.2 -> 20\n13.143 -> 24\n38.143 -> 24\n"
                                          "13.144 -> 25\n38.144 -> 25\n10.120 -> 30\n10.95 -> 31\n11.95 -> 31\n32.4 -> 37\n"
                                          "12.27 -> 38\n"));
    // Each told box stays in the window's log under its time.
    for (const QString& told : messages)
        EXPECT_TRUE(LoggedWithTime(window, told)) << window->txtAppLog->toPlainText().toStdString();
}

TEST_F(AppSetupDiagnostics, TheLinkListIsCopiedOnYesAndATerminalWithoutLinksSaysSo)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    // The strategies link out; the two irrigations link in to the lamps' level, as their values say.
    ASSERT_TRUE(PumpUntil([&] {
        TScadaGroupsList* groups = page->FScadaGroups->TerminalGroups(true);
        return groups && groups->Links.Count() == 4;
    }, 15000));
    // The links come in the order their values came; the list holds each once.
    const auto sortedLinks = [](const QString& text) {
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() < 3)
            return lines;
        std::sort(lines.begin() + 1, lines.end() - 2);
        return lines;
    };
    const QString expected = QStringLiteral("SrcScadaGroupID.SrcParID [Type] DestParListID->DestPN\n"
                                            "13.146[ltIn]19005447->209\n20.90[ltOut]19005447->209\n"
                                            "25.90[ltOut]19005444->89\n38.146[ltIn]19005447->209\n \n"
                                            "Kopieer naar klembord?");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Answer(mrNo);
    page->ShowLinkInfo();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(sortedLinks(messages[0]), sortedLinks(expected));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    Answer(mrYes);
    page->ShowLinkInfo();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), messages.back());
    EXPECT_EQ(sortedLinks(QGuiApplication::clipboard()->text()), sortedLinks(expected));

    // "Kas 2 klimaat" has no links: a passing message, no box.
    messages.clear();
    Select(TerminalNode(2));
    ASSERT_TRUE(PumpUntil([&] { return page->TerminalID() == 2 && Row(page, 1) != nullptr; }, 10000));
    page->ShowLinkInfo();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(QStringLiteral("Geen LinksByValue")));
}

TEST_F(AppSetupDiagnostics, GroupsHandedToTheTableViewByScope)
{
    RegisterViewerObject(103, {[](QObject* owner) -> QObject* { return new TRecordingDesktop(owner); }, true});
    TRecordingDesktop::HandedOver.clear();
    TRecordingDesktop::Views.clear();
    // The second terminal's groups are loaded first, so every terminal with such groups has a
    // group list.
    session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    auto* page = static_cast<TfrmDeviceAppSetup*>(nullptr);
    for (std::uint16_t terminal : {2, 1}) {
        Select(TerminalNode(terminal));
        page = dynamic_cast<TfrmDeviceAppSetup*>(window->FPageAppSetup);
        ASSERT_TRUE(PumpUntil([&] { return page && page->TerminalID() == terminal && Row(page, 1); }, 10000));
    }
    // Nothing without a current row.
    page->grdScadaGroups->SetRow(0);
    page->ShowGroupsInView(GridRow(page, Row(page, 1)), 0);
    EXPECT_EQ(TRecordingDesktop::Last, nullptr);

    // The second general group of "Kas 1 klimaat" is being removed: only this group's own
    // hand-over takes it.
    session->ParametersClient->GetTerminalGroups(1)->FindGroup(2)->Kind = 2;
    using Groups = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    struct Case {
        std::uint32_t group;
        int scope;
        Groups handedOver;
    };
    const Case cases[] = {
        {2, 0, {{1, 2}}},
        {1, 0, {{1, 1}}},
        {1, 1, {{1, 1}}},
        {1, 2, {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {4, 1}}},
    };
    for (const Case& c : cases) {
        page->grdScadaGroups->SetRow(GridRow(page, Row(page, c.group)));
        page->ShowGroupsInView(GridRow(page, Row(page, c.group)), c.scope);
        ASSERT_NE(TRecordingDesktop::Last, nullptr);
        EXPECT_EQ(TRecordingDesktop::HandedOver.back(), c.handedOver) << c.group << " " << c.scope;
        EXPECT_EQ(TRecordingDesktop::Views.back(), 0x000100CA);
    }
    EXPECT_EQ(TRecordingDesktop::HandedOver.size(), std::size(cases));
    EXPECT_EQ(page->FDragObject->Session, session);
}

// ---- printing ----

TEST_F(AppSetupDiagnostics, ThePagesOfTheListingAndWhatEachPagePrints)
{
    auto owned = std::make_unique<TSheetEngine>();
    TSheetEngine* engine = owned.get();
    SetVuskPrinter(std::move(owned));
    TfrmDeviceAppSetup page(nullptr);
    TDefAppGroup* definition = NewDefinition(ScreenDefinition);
    definition->AddRef();
    const auto fill = [&](int rows) {
        page.FScadaGroups->Clear();
        for (int i = 0; i < rows; ++i)
            AddGroupRow(*page.FScadaGroups, definition, static_cast<std::uint32_t>(i + 1), 100)->OffsetState = osValid;
    };
    const rtl::TRect content{200, 350, 1900, 1350}; // 1000 high
    fill(37);
    // 16 rows under the header block on the first page, 20 on each page after it.
    EXPECT_EQ(page.LayoutPrintPages(content), 3);
    EXPECT_EQ(page.FPrintRowsFirstPage, 16);
    EXPECT_EQ(page.FPrintRowsPerPage, 20);
    EXPECT_EQ(page.FPrintHeaderRect, (rtl::TRect{200, 350, 1900, 550}));
    fill(36);
    EXPECT_EQ(page.LayoutPrintPages(content), 2);
    fill(0);
    EXPECT_EQ(page.LayoutPrintPages(content), 1);
    // A page too low for one line prints one row a page and ends.
    fill(3);
    EXPECT_EQ(page.LayoutPrintPages({200, 350, 1900, 390}), 4);
    EXPECT_EQ(page.FPrintRowsPerPage, 1);

    // On a sheet of 1 pixel a mm: a header row takes no line, a caution sign marks every group
    // whose offset is not valid.
    engine->PageWidthTenthMm = 2100;
    engine->PageHeightTenthMm = 2970;
    print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 0.1;
    // The sheet starts at the paper's corner: a job printed before leaves its printer's offset.
    print::PhysicalOffsetX = print::PhysicalOffsetY = 0;
    page.FScadaGroups->Clear();
    AddHeaderRow(*page.FScadaGroups, 0);
    AddGroupRow(*page.FScadaGroups, definition, 1, 100)->OffsetState = osValid;
    AddHeaderRow(*page.FScadaGroups, 1);
    AddGroupRow(*page.FScadaGroups, definition, 2, 110)->OffsetState = osConflict;
    AddGroupRow(*page.FScadaGroups, definition, 3, 120)->OffsetState = osValid;
    ASSERT_EQ(page.GetPrintPageCount(), 1);
    QImage sheet(210, 297, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(1000); // fonts in proportion: a pixel a mm
    sheet.setDotsPerMeterY(1000);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        page.PrintPage(0, painter);
    }
    print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 1.0;
    const auto inked = [&](int x, int y, int w, int h) {
        for (int i = x; i < x + w; ++i)
            for (int k = y; k < y + h; ++k)
                if (sheet.pixelColor(i, k) != QColor(Qt::white))
                    return true;
        return false;
    };
    ASSERT_NE(page.FCautionImage, nullptr);
    // Lines of 5 mm from 55 mm down; the sign at 13 mm from the left edge of the sheet's content.
    EXPECT_FALSE(inked(33, 56, 3, 3));
    EXPECT_TRUE(inked(33, 61, 3, 3));
    EXPECT_FALSE(inked(33, 66, 3, 3));
    EXPECT_FALSE(inked(20, 71, 170, 5)); // nothing below the third group
    EXPECT_TRUE(inked(20, 35, 170, 5));  // the header block

    // The second page has no header block: its rows start at the content's top.
    fill(60);
    ASSERT_EQ(page.GetPrintPageCount(), 2);
    sheet.fill(Qt::white);
    print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 0.1;
    {
        QPainter painter(&sheet);
        page.PrintPage(1, painter);
    }
    print::PixelsPerTenthMmX = print::PixelsPerTenthMmY = 1.0;
    // Its 17 rows (43 to 59) from 35 mm down to 120 mm.
    EXPECT_TRUE(inked(20, 35, 170, 5)) << "the rows do not start at the content's top";
    EXPECT_TRUE(inked(20, 116, 170, 3));
    EXPECT_FALSE(inked(20, 121, 170, 30)) << "rows below the last one";
    SetVuskPrinter(nullptr);
    page.FScadaGroups->Clear();
    definition->Release();
}

TEST_F(AppSetupDiagnostics, TheMainMenuPreviewsAndPrintsTheTerminalsSetUp)
{
    QTemporaryDir folder;
    auto owned = std::make_unique<VuskPrinting::TVuskPrinter>();
    VuskPrinting::TVuskPrinter* engine = owned.get();
    engine->SetDialogs(std::make_unique<TConfirmingPrinterDialogs>());
    const QString pdf = folder.filePath(QStringLiteral("setup.pdf"));
    engine->Printer().setOutputFileName(pdf);
    engine->Printer().setPageSize(QPageSize(QPageSize::A4));
    SetVuskPrinter(std::move(owned));

    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    emit form->mnuFile->aboutToShow();
    ASSERT_TRUE(form->mnuFilePrintPreview->isEnabled());
    // The terminal set up and its installation name the job; its date goes with them.
    ASSERT_TRUE(page->FTerminal && page->FTerminal->GetData() && page->FClient);
    const QString terminal = page->FTerminal->GetData()->Name;
    const QString installation = page->FClient->ServerInfo.ServerName;
    ASSERT_FALSE(terminal.isEmpty() || installation.isEmpty());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy"));
    for (std::int32_t language : {1, 2}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        int previews = 0;
        SetDialogRunner([&](QDialog& dialog) {
            auto* preview = dynamic_cast<VuskPrinting::TfrmPrintPreview*>(&dialog);
            if (!preview)
                return 0;
            ++previews;
            preview->show();
            // The cover page first, then the listing.
            preview->NextPage();
            QCoreApplication::processEvents();
            const QImage listing = preview->PageImages[0];
            EXPECT_FALSE(listing.isNull());
            EXPECT_TRUE(preview->windowTitle().endsWith(
                QStringLiteral("[%1 %2 %3]").arg(terminal, language == 1 ? "op" : "on", installation)))
                << preview->windowTitle().toStdString();
            Grab(preview, language == 1 ? "appsetup-print-preview-dutch" : "appsetup-print-preview-english");
            preview->VuskToolbar1ClickItem(preview->VuskToolbar1, VuskPrinting::TfrmPrintPreview::btnClose);
            return preview->result();
        });
        form->mnuFilePrintPreview->trigger();
        SetDialogRunner({});
        EXPECT_EQ(previews, 1);
        // The listing asks for no extra page once done.
        EXPECT_FALSE(engine->CoverPage);
    }
    ASSERT_TRUE(VuskCore->SetLanguage(1));

    // File > Print: the listing's pages into the file, without a cover page.
    form->mnuFilePrint->trigger();
    const int rows = page->FScadaGroups->Count();
    EXPECT_EQ(engine->PageCount, rows <= page->FPrintRowsFirstPage ? 1 : 2);
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), engine->PageCount);
    written.close();

    // Printed from the preview: the cover names the terminal, its installation and the date, and
    // the listing's footer the same title.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // `beforePrint` runs while the preview is open.
    const auto printFromPreview = [&](const std::function<void()>& beforePrint = {}) {
        SetDialogRunner([&](QDialog& dialog) {
            auto* preview = dynamic_cast<VuskPrinting::TfrmPrintPreview*>(&dialog);
            if (!preview)
                return 0;
            preview->show();
            QCoreApplication::processEvents();
            if (beforePrint)
                beforePrint();
            preview->VuskToolbar1ClickItem(preview->VuskToolbar1, VuskPrinting::TfrmPrintPreview::btnPrint);
            return preview->result();
        });
        QFile::remove(pdf);
        form->mnuFilePrintPreview->trigger();
        SetDialogRunner({});
    };
    printFromPreview();
    const auto pageText = [&](int number) {
        const TProgramRun text = RunProgram(pdftotext,
                                            {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(number),
                                             QStringLiteral("-l"), QString::number(number), pdf, QStringLiteral("-")},
                                            15000);
        EXPECT_TRUE(text.Ended) << "pdftotext of page " << number;
        return QString::fromUtf8(text.Output).simplified();
    };
    const QString title = terminal + QStringLiteral(" op ") + installation;
    const QString cover = pageText(1);
    EXPECT_TRUE(cover.contains(title)) << cover.toStdString();
    EXPECT_TRUE(cover.contains(today)) << cover.toStdString();
    const QString listing = pageText(2);
    EXPECT_TRUE(listing.contains(title)) << listing.toStdString();
    // The page number after the cover; pdftotext may or may not keep the blanks around the slash.
    EXPECT_TRUE(listing.contains(QRegularExpression(QStringLiteral("\\b2 ?/ ?\\d")))) << listing.toStdString();

    // The document carries the job's title.
    EXPECT_EQ(TPrintedPdf{pdf}.Title(), title);

    // A long installation name is printed whole on the cover: the title breaks at its words.
    const QString longName = QStringLiteral("Proeftuin Noordoostpolder Kwekerij De Lange Akker afdeling Zuid");
    page->FClient->ServerInfo.ServerName = longName;
    printFromPreview();
    page->FClient->ServerInfo.ServerName = installation;
    EXPECT_TRUE(pageText(1).contains(terminal + QStringLiteral(" op ") + longName)) << pageText(1).toStdString();

    // The header names the application by its internal name, as the rows' last column names its
    // groups, with the captions in the user's language.
    ASSERT_TRUE(page->FTerminal->Application);
    const QString internalName = page->FTerminal->Application->InternalName;
    struct Expected {
        std::int32_t language;
        const char* application;
        const char* device;
    };
    for (const Expected& expected : {Expected{1, "Applicatie: ", "Apparaat: "}, Expected{2, "Application: ", "Device: "}}) {
        SCOPED_TRACE(expected.language);
        ASSERT_TRUE(VuskCore->SetLanguage(expected.language));
        QFile::remove(pdf);
        form->mnuFilePrint->trigger();
        const QString header = pageText(1);
        const QString shown = page->FTerminal->GetApplicationName();
        ASSERT_NE(shown, internalName);
        EXPECT_TRUE(header.contains(QLatin1String(expected.application) + internalName + QStringLiteral(" (")))
            << header.toStdString();
        EXPECT_TRUE(header.contains(QLatin1String(expected.device) + page->FTerminal->GetTypeName())) << header.toStdString();
        EXPECT_FALSE(header.contains(shown)) << header.toStdString();
    }
    ASSERT_TRUE(VuskCore->SetLanguage(1));

    // A preview left open seven minutes before its print: the cover names the print's moment.
    rtl::TDateTime now = rtl::EncodeDate(2026, 12, 16) + 14.0 / 24 + 2.0 / (24 * 60);
    rtl::SetClock([&now] { return now; });
    struct ClockBack {
        ~ClockBack() { rtl::SetClock({}); }
    } clockBack;
    const QString previewed = PrintDateText();
    QString printed;
    printFromPreview([&] {
        now += 7.0 / (24 * 60);
        printed = PrintDateText();
    });
    ASSERT_NE(printed, previewed);
    const QString stamped = pageText(1);
    EXPECT_TRUE(stamped.contains(printed)) << printed.toStdString() << " in " << stamped.toStdString();
    EXPECT_FALSE(stamped.contains(previewed)) << stamped.toStdString();
}

// Printed on a sheet 160 mm high, 100 mm of content: the header block and 16 rows on the first
// page, 20 rows on each page after it, read back from the PDF.
TEST_F(AppSetupDiagnostics, TheListingHasItsHeaderOnTheFirstPageAndMoreRowsOnTheNext)
{
    if (!TPrintedPdf::Readable())
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
    QTemporaryDir folder;
    auto owned = std::make_unique<VuskPrinting::TVuskPrinter>();
    VuskPrinting::TVuskPrinter* engine = owned.get();
    engine->SetDialogs(std::make_unique<TConfirmingPrinterDialogs>());
    const TPrintedPdf pdf{folder.filePath(QStringLiteral("setup.pdf"))};
    engine->Printer().setOutputFileName(pdf.File);
    engine->Printer().setPageSize(QPageSize(QSizeF(210, 160), QPageSize::Millimeter));
    engine->Printer().setPageMargins(QMarginsF(0, 0, 0, 0));
    SetVuskPrinter(std::move(owned));

    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    emit form->mnuFile->aboutToShow();
    form->mnuFilePrint->trigger();
    const rtl::TRect content = engine->GetContentRect();
    ASSERT_EQ((content.Bottom - content.Top) / 50, 20) << "content " << content.Bottom - content.Top << " high";
    ASSERT_EQ(page->FPrintRowsFirstPage, 16);
    ASSERT_EQ(page->FPrintRowsPerPage, 20);
    const int rows = page->FScadaGroups->Count();
    ASSERT_GT(rows, 16 + 20) << "the demo terminal's listing fills three pages";
    ASSERT_EQ(engine->PageCount, 3);

    // The group ids each page's range holds, in list order; header rows take no line.
    std::vector<std::vector<QString>> expected(3);
    for (int i = 0; i < rows; ++i)
        if (const TScadaGroupRow* row = page->FScadaGroups->GetRow(i); row->IsGroup())
            expected[i < 16 ? 0 : 1 + (i - 16) / 20].push_back(QString::number(row->Group()->GroupID()));
    const QRegularExpression groupLine(QStringLiteral("^\\s*(\\d+)\\s+\\S"));
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const QString text = pdf.Text({QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(number),
                                       QStringLiteral("-l"), QString::number(number)});
        std::vector<QString> printed;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch match = groupLine.match(line); match.hasMatch())
                printed.push_back(match.captured(1));
        EXPECT_EQ(printed, expected[number - 1]) << text.toStdString();
        // The header block only heads the first page.
        EXPECT_EQ(text.contains(QStringLiteral("Applicatie: ")), number == 1) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Apparaat: ")), number == 1) << text.toStdString();
    }
}

// ---- the point-list overview ----

namespace {

bool HasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

void Mouse(QWidget* box, QEvent::Type type, int y)
{
    QMouseEvent event(type, QPointF(20, y), box->mapToGlobal(QPointF(20, y)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &event);
}

} // namespace

TEST_F(AppSetupDiagnostics, ThePointListOverviewShowsEachStrategysChainColouredByUse)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Row(page, 6) && Row(page, 8) && Row(page, 6)->Group()->HasParValue(7); }, 10000));
    page->mnuShowZuzudEdirPointsClick();
    // The lights' and the temperature's strategies keep doubles in lists of their own kind; the
    // three others 16-bit words in chains of the point lists.
    ASSERT_EQ(page->FStrategyRecords->size(), 5u);
    EXPECT_EQ(page->FStrategyRecords->at(0).Kind, PointList64Kind);
    EXPECT_EQ(page->FStrategyRecords->at(2).Kind, PointList16Kind);
    EXPECT_EQ(page->FStrategyPoints->size(), 8u);
    EXPECT_EQ(page->FPointsLineCount, 12);
    EXPECT_TRUE(page->panScadaGroupRelations->isVisible());
    EXPECT_EQ(page->panScadaGroupRelations->size(), QSize(350, 180));
    EXPECT_EQ(page->panScadaGroupRelations->x(), page->Panel1->x() - 350);
    PumpFor(50);
    const QImage overview = page->PaintBoxStrategyPts->grab().toImage();
    Grab(page->panScadaGroupRelations, "appsetup-points");
    // Heating's third list holds irrigation's points too (red); heating's fourth and the
    // screens' looping lists beyond their data are only linked (blue).
    EXPECT_TRUE(HasColour(overview, QColor(255, 0, 0)));
    EXPECT_TRUE(HasColour(overview, QColor(0, 0, 255)));

    // Dragging up scrolls a line at a time, dragging down never above the first line; a press
    // at the very top starts no drag.
    QWidget* box = page->PaintBoxStrategyPts;
    Mouse(box, QEvent::MouseButtonPress, 60);
    Mouse(box, QEvent::MouseMove, 46);
    EXPECT_EQ(page->FPointsTopLine, 0);
    Mouse(box, QEvent::MouseMove, 45);
    EXPECT_EQ(page->FPointsTopLine, 1);
    EXPECT_EQ(page->FPointsDragY, 45);
    Mouse(box, QEvent::MouseMove, 60);
    EXPECT_EQ(page->FPointsTopLine, 0);
    Mouse(box, QEvent::MouseMove, 80);
    EXPECT_EQ(page->FPointsTopLine, 0);
    EXPECT_EQ(page->FPointsDragY, 75);
    Mouse(box, QEvent::MouseButtonRelease, 80);
    EXPECT_EQ(page->FPointsDragY, 0);
    Mouse(box, QEvent::MouseButtonPress, 0);
    Mouse(box, QEvent::MouseMove, -40);
    EXPECT_EQ(page->FPointsTopLine, 0);
    Mouse(box, QEvent::MouseButtonDblClick, 10);
    EXPECT_FALSE(page->panScadaGroupRelations->isVisible());

    // A terminal without strategies: the header and legend only.
    Select(TerminalNode(2));
    ASSERT_TRUE(PumpUntil([&] { return page->TerminalID() == 2 && Row(page, 1) != nullptr; }, 10000));
    page->mnuShowZuzudEdirPointsClick();
    EXPECT_TRUE(page->FStrategyRecords->empty());
    EXPECT_EQ(page->panScadaGroupRelations->size(), QSize(350, 105));
}

// ---- the parameter-number map ----

TEST_F(AppSetupDiagnostics, TheParameterNumberMapDrawsTheRangeAndTheGroupsBlocks)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    auto* data = dynamic_cast<TTerminalDeviceData*>(page->FTerminal->GetData());
    ASSERT_NE(data, nullptr);
    TDefAppGroup* small = NewDefinition(ScreenDefinition, 10);
    TDefAppGroup* wide = NewDefinition(ModuleDefinition, 100);
    small->AddRef();
    wide->AddRef();
    page->FScadaGroups->Clear();
    AddGroupRow(*page->FScadaGroups, small, 1, 5000);
    AddGroupRow(*page->FScadaGroups, wide, 2, 10000);
    page->Panel2->show();
    page->PaintBox1->resize(900, 103);
    const auto ink = [](const QImage& image, int x, int y) { return image.pixelColor(x, y) != QColor(Qt::white); };
    const auto labels = [&](const QImage& image) {
        int count = 0;
        for (int k = 0; k < 9; ++k) {
            bool found = false;
            for (int x = 4 + 100 * k; x < 4 + 100 * k + 20 && x < image.width(); ++x)
                for (int y = 3; y < 15; ++y)
                    found = found || ink(image, x, y);
            count += found ? 1 : 0;
        }
        return count;
    };
    struct Case {
        std::uint16_t range;
        int labels;
    };
    for (const Case& c : {Case{0, 0}, Case{32767, 7}, Case{24999, 5}}) {
        data->Limit = c.range;
        const QImage map = page->PaintBox1->grab().toImage();
        EXPECT_EQ(labels(map), c.labels) << c.range;
        // The bar's outline only with a range; the blocks at their offsets whatever the range:
        // ten parameters take a pixel, a hundred two.
        EXPECT_EQ(ink(map, 16 + c.range / 50 - 1, 16), c.range != 0) << c.range;
        EXPECT_TRUE(ink(map, 116, 50));
        EXPECT_FALSE(ink(map, 117, 50));
        EXPECT_TRUE(ink(map, 216, 50));
        EXPECT_TRUE(ink(map, 217, 50));
        EXPECT_FALSE(ink(map, 218, 50));
    }
    // The reserved ranges of the application's definitions.
    EXPECT_TRUE(ink(page->PaintBox2->grab().toImage(), 16 + 1000 / 50, 50));
    page->FScadaGroups->Clear();
    small->Release();
    wide->Release();
}

} // namespace
