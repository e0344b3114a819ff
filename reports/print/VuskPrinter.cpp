/*
 * Prints or previews a job whose pages a TPrintSource draws, with an optional cover and stationery
 * added here. RunJob measures the printer, lets the source begin, counts the pages and hands over
 * to the preview or to Print. RenderPage draws one page for either target: Print calls it on the
 * printer, RenderPageToBitmap on an image. Layout is in tenths of a millimetre, while the scale
 * and offsets that turn it into pixels are shared variables of the print namespace. They must
 * therefore be set for the current target, by SetupPrinterPage or RenderPageToBitmap, before
 * anything is drawn.
 */
#include "reports/print/VuskPrinter.h"

#include "app/core/MainWindowLink.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "gfx/PngImages.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Canvas.h"
#include "reports/print/FormPrintPreview.h"
#include "reports/print/QtPrinterDialogs.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace VuskPrinting {

namespace {

constexpr double TenthMmPerPixelAt96Dpi = 254.0 / 96.0;
// The low byte is red and the high one blue: 0x92 is 146, 0x1F is 31.
constexpr rtl::TColor BandGreen = 0x1FC092;   // RGB (146, 192, 31)
constexpr rtl::TColor AddressGrey = 0x636960; // RGB (96, 105, 99)
constexpr int PrintFontSize = 10;
const QString WebAddressSetting = QStringLiteral("PrintWebAddress");
const QString DefaultWebAddress = QStringLiteral("www.example.com");

// What the engine needs to know of the printer, in its device pixels unless named otherwise.
struct TPrinterFacts {
    int LogPixelsX = 0;
    int LogPixelsY = 0;
    double HorzSizeMm = 0; // the printable area
    double VertSizeMm = 0;
    int PhysicalWidth = 0; // the sheet
    int PhysicalHeight = 0;
    int PhysicalOffsetX = 0; // the printable area's corner on the sheet
    int PhysicalOffsetY = 0;
    int PageWidth = 0; // the printable area
    int PageHeight = 0;
};

TPrinterFacts FactsOf(const QPrinter& printer)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    TPrinterFacts facts;
    facts.LogPixelsX = printer.resolution();
    facts.LogPixelsY = printer.resolution();
    facts.HorzSizeMm = printable.width();
    facts.VertSizeMm = printable.height();
    facts.PhysicalWidth = qRound(paper.width());
    facts.PhysicalHeight = qRound(paper.height());
    facts.PhysicalOffsetX = qRound(page.left() - paper.left());
    facts.PhysicalOffsetY = qRound(page.top() - paper.top());
    facts.PageWidth = qRound(page.width());
    facts.PageHeight = qRound(page.height());
    // These values become divisors: SetScale divides by the millimetre sizes and the resolution,
    // its callers by the resulting scale. LogPixelsY needs no test of its own, as it is the same
    // resolution as LogPixelsX.
    if (facts.LogPixelsX <= 0 || facts.HorzSizeMm < 1 || facts.VertSizeMm < 1 || facts.PageWidth <= 0 ||
        facts.PageHeight <= 0)
        throw rtl::Exception("The printer has no printable page; choose another printer or paper.");
    return facts;
}

// The scale of a printable area of that many pixels and millimetres.
void SetScale(int widthPx, int heightPx, const TPrinterFacts& facts)
{
    // For example, 4800 pixels over 203.2 mm give 4800 / 2032, about 2.36 pixels per tenth of a
    // millimetre, which is 600 dpi.
    print::PixelsPerTenthMmX = widthPx / (10.0 * facts.HorzSizeMm);
    print::PixelsPerTenthMmY = heightPx / (10.0 * facts.VertSizeMm);
    // About 1 when the target is the printer itself; a 96 dpi image for a 600 dpi printer gives 96
    // / 600 = 0.16.
    print::DevicePixelsPerPrinterPixelY = print::PixelsPerTenthMmY * 254.0 / facts.LogPixelsY;
}

// A printer picture of the program, from the core's image cache while there is a core; missing
// raises the loader's error.
QImage PrintImage(const char* name)
{
    const QString key = QString::fromLatin1(name);
    if (const QImage* cached = VuskCore ? VuskCore->GetPngImage(key) : nullptr)
        return *cached;
    QImage image;
    LoadGraphicFromResource(image, key);
    return image;
}

// The cover's title, 40 pt where it fits on one line across the sheet within the content's
// margins; a longer one breaks at its words and, when it then still overflows its band, gets
// smaller until it fits, so no part of a terminal's or installation's name is cut off.
void DrawCoverTitle(ui::TCanvas& canvas, const QString& title, int sheetWidth)
{
    constexpr int Margin = 200;
    constexpr int LargestSize = 40;
    constexpr int SmallestSize = 12;
    const rtl::TRect band{Margin, 850, sheetWidth - Margin, 1150};
    const rtl::TRect room = print::TenthMmRectToDevice(band);
    constexpr unsigned flags = ui::DT_CENTER | ui::DT_WORDBREAK | ui::DT_NOPREFIX;
    // Tries 40, 38 and so on down to 12. When even 12 is too large the loop simply ends, and the
    // title is drawn at that size.
    for (int size = LargestSize; size >= SmallestSize; size -= 2) {
        canvas.Font.Size = size;
        // DT_CALCRECT writes the needed size into the rectangle it is given, so each size starts
        // from a fresh copy of the room.
        rtl::TRect needed = room;
        canvas.DrawText(title, needed, flags | ui::DT_CALCRECT);
        if (needed.Width() <= room.Width() && needed.Height() <= room.Height())
            break;
    }
    print::DrawTextTenthMm(canvas, title, band, flags);
}

// A setting that is missing, holds no string or is empty gives the default address.
QString WebAddress()
{
    rtl::Variant value;
    if (ReadFormSetting(0, WebAddressSetting, value))
        if (const QString* text = value.TryGet<QString>(); text && !text->isEmpty())
            return *text;
    return DefaultWebAddress;
}

} // namespace

TVuskPrinter::TVuskPrinter()
    : printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), dialogs(std::make_unique<TQtPrinterDialogs>())
{
}

TVuskPrinter::~TVuskPrinter() = default;

// One pixel is enough, because RenderPageToBitmap reads only the resolution and then replaces the
// image. Qt stores it per metre: 96 dpi becomes 3780.
QImage TVuskPrinter::NewBitmap(int dpiX, int dpiY)
{
    constexpr double MetresPerInch = 0.0254;
    QImage bitmap(1, 1, QImage::Format_RGB32);
    bitmap.setDotsPerMeterX(qRound(dpiX / MetresPerInch));
    bitmap.setDotsPerMeterY(qRound(dpiY / MetresPerInch));
    return bitmap;
}

void TVuskPrinter::SetDialogs(std::unique_ptr<IPrinterDialogs> value)
{
    // Null brings the platform's dialogs back, so `dialogs` can be used elsewhere without a test.
    dialogs = value ? std::move(value) : std::make_unique<TQtPrinterDialogs>();
}

void TVuskPrinter::ProposeDocument(const QString& name)
{
    // The name serves the dialogs, which derive a proposed PDF file name from it; Print later sets
    // the job's Title instead.
    printer->setDocName(name);
}

bool TVuskPrinter::SetupPrinter(QWidget* owner)
{
    return dialogs->SetupPrinter(*printer, owner);
}

// Points the shared scale and offsets at the printer. The page size in tenths covers the whole
// sheet, not just the printable area: 4961 pixels at 2.3622 per tenth make 2100, the 210 mm of A4.
void TVuskPrinter::SetupPrinterPage()
{
    const TPrinterFacts facts = FactsOf(*printer);
    print::PhysicalOffsetX = facts.PhysicalOffsetX;
    print::PhysicalOffsetY = facts.PhysicalOffsetY;
    PageWidthPx = facts.PageWidth;
    PageHeightPx = facts.PageHeight;
    SetScale(PageWidthPx, PageHeightPx, facts);
    PageWidthTenthMm = static_cast<int>(facts.PhysicalWidth / print::PixelsPerTenthMmX);
    PageHeightTenthMm = static_cast<int>(facts.PhysicalHeight / print::PixelsPerTenthMmY);
}

// 1 means landscape, any other value portrait. A turned sheet has other measures, so they are
// taken again at once; a source that turns it in OnJobBegin is also counted on the new page, since
// PrepareJob follows.
void TVuskPrinter::SetOrientation(int orientation)
{
    const auto wanted = orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (printer->pageLayout().orientation() == wanted)
        return;
    printer->setPageOrientation(wanted);
    SetupPrinterPage();
}

int TVuskPrinter::CountPages(QPainter& canvas)
{
    const TPrinterFacts facts = FactsOf(*printer);
    const int pages = Source->OnGetPageCount(static_cast<int>(facts.HorzSizeMm), static_cast<int>(facts.VertSizeMm),
                                             canvas);
    // A negative count is taken as none, and the cover adds one: three source pages with a cover
    // make 4.
    return std::max(pages, 0) + (CoverPage ? 1 : 0);
}

void TVuskPrinter::PrepareJob()
{
    // The pages are counted on the printer's page as it is now, also after another printer or
    // paper was chosen in the preview.
    SetupPrinterPage();
    CurrentPage = 0;
    PrinterName = printer->printerName();
    // Output to a file may have no printer name; the file's name then stands in for it.
    if (PrinterName.isEmpty() && !printer->outputFileName().isEmpty())
        PrinterName = QFileInfo(printer->outputFileName()).fileName();
    FormName = printer->pageLayout().pageSize().name();
    // No document is open yet: the pages are counted on a surface of the printer's resolution.
    QImage surface = NewBitmap(printer->resolution(), printer->resolution());
    // Declared after the surface so that it is destroyed first: a QPainter must not outlive the
    // image it paints on.
    QPainter canvas(&surface);
    PageCount = CountPages(canvas);
}

void TVuskPrinter::RunJob(TPrintSource* source, bool preview)
{
    if (!source) {
        CoverPage = false;
        return;
    }
    // Whatever happens, the next job starts from the printer as the user left it and no source
    // outlives its caller here.
    const QPageLayout::Orientation ownOrientation = printer->pageLayout().orientation();
    // The destructor runs on every way out, exceptions included. An error from SetupPrinterPage
    // must not leave it, since an exception escaping a destructor ends the program.
    struct TJobScope {
        TVuskPrinter& engine;
        QPageLayout::Orientation orientation;
        ~TJobScope()
        {
            engine.Source = nullptr;
            engine.CoverPage = false;
            if (engine.printer->pageLayout().orientation() != orientation) {
                engine.printer->setPageOrientation(orientation);
                try {
                    engine.SetupPrinterPage();
                } catch (const std::exception&) {
                    // Taken again at the next job's start.
                }
            }
        }
    } scope{*this, ownOrientation};

    // Cleared before OnJobBegin, so that the source can set its own values there. CoverPage is
    // left alone: the previous job's end cleared it, and a value set since then applies to this
    // job.
    Stationery = true;
    Title.clear();
    SubTitle.clear();
    Logo = QImage();
    // Gives the source valid page measures in OnJobBegin; PrepareJob takes them again because the
    // source may have turned the paper.
    SetupPrinterPage();
    Source = source;
    source->OnJobBegin();
    PrepareJob();
    // With no pages neither a preview nor a document is opened, but OnJobEnd below still runs.
    if (PageCount != 0) {
        try {
            if (preview)
                ShowPreview();
            else
                PrintAll();
        } catch (...) {
            if (source->OnJobEnd) {
                try {
                    source->OnJobEnd();
                } catch (...) {
                    // The job's own failure is the one to report.
                }
            }
            throw;
        }
    }
    if (source->OnJobEnd)
        source->OnJobEnd();
}

void TVuskPrinter::ShowPreview()
{
    // Execute is modal, so Source stays set for as long as the preview can ask for pages.
    TfrmPrintPreview form(*this, MainFormWidget());
    form.Execute();
}

void TVuskPrinter::PrintAll()
{
    Print(1, PageCount);
}

// Prints pages `first` to `last`, counted from 1 with the cover included; outside a running job it
// does nothing.
void TVuskPrinter::Print(int first, int last)
{
    if (!Source)
        return;
    // The document carries the job's title (a PDF's title).
    printer->setDocName(Title);
    QPainter canvas;
    if (!canvas.begin(printer.get()))
        throw rtl::Exception("The printer could not start the document; check the printer or the file to print to.");
    try {
        // Needed again after a preview, because RenderPageToBitmap leaves the shared scale and
        // offsets set for its image.
        SetupPrinterPage();
        PageCount = CountPages(canvas);
        last = std::min(last, PageCount);
        // CurrentPage counts from 0: Print(3, 5) draws 2, 3 and 4 and stops at 5.
        CurrentPage = std::max(first, 1) - 1;
        while (CurrentPage < last) {
            RenderPage(canvas);
            // A new page is started only between two pages; one after the last would add a blank
            // sheet.
            if (++CurrentPage >= last)
                break;
            if (!printer->newPage())
                throw rtl::Exception("The printer could not start a new page.");
        }
    } catch (...) {
        canvas.end();
        throw;
    }
    if (!canvas.end())
        throw rtl::Exception("The printer could not finish the document.");
}

// Draws the page CurrentPage names; the scale must already fit the painter's device.
void TVuskPrinter::RenderPage(QPainter& painter)
{
    ui::TCanvas canvas(painter);
    canvas.Font.Name = print::PrintFontName;
    canvas.Font.Size = PrintFontSize;
    canvas.Font.Color = rtl::clBlack;
    canvas.Font.Style = 0;
    canvas.Pen.Color = rtl::clBlack;
    canvas.Pen.Width = 1;
    int page = CurrentPage;
    if (CoverPage) {
        if (page == 0) {
            DrawCoverPage(canvas);
            return;
        }
        // Sources number their pages from 0 without the cover, so CurrentPage 1 is their page 0
        // here.
        --page;
    }
    if (Stationery) {
        // Whatever font and pen the stationery leaves behind, the source's page starts from the
        // ones set above.
        const ui::TFont font = canvas.Font;
        const ui::TPen pen = canvas.Pen;
        DrawStationery(canvas);
        canvas.Font = font;
        canvas.Pen = pen;
    }
    // Sources draw through the painter: it starts with the page font and pen.
    painter.setFont(canvas.Font.ToQFont());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    Source->OnDrawPage(page, painter);
}

// Takes only the resolution from the image passed in and replaces it with a picture of the whole
// sheet. At 96 dpi for a 600 dpi printer the ratio is 0.16, and a sheet 4961 pixels wide becomes
// 793.
void TVuskPrinter::RenderPageToBitmap(QImage* bitmap)
{
    if (!bitmap)
        return;
    const TPrinterFacts facts = FactsOf(*printer);
    const double ratioX = static_cast<double>(bitmap->logicalDpiX()) / facts.LogPixelsX;
    const double ratioY = static_cast<double>(bitmap->logicalDpiY()) / facts.LogPixelsY;
    PageWidthPx = static_cast<int>(ratioX * facts.PageWidth);
    PageHeightPx = static_cast<int>(ratioY * facts.PageHeight);
    SetScale(PageWidthPx, PageHeightPx, facts);
    // The image begins at the sheet's own corner, so there is no unprintable edge to allow for.
    print::PhysicalOffsetX = 0;
    print::PhysicalOffsetY = 0;
    QImage sheet(static_cast<int>(ratioX * facts.PhysicalWidth), static_cast<int>(ratioY * facts.PhysicalHeight),
                 QImage::Format_RGB32);
    // A new QImage has a default resolution; without the copied one, fonts sized in points would
    // not match the scale set above.
    sheet.setDotsPerMeterX(bitmap->dotsPerMeterX());
    sheet.setDotsPerMeterY(bitmap->dotsPerMeterY());
    sheet.fill(Qt::white);
    *bitmap = std::move(sheet);
    PageWidthTenthMm = static_cast<int>(bitmap->width() / print::PixelsPerTenthMmX);
    PageHeightTenthMm = static_cast<int>(bitmap->height() / print::PixelsPerTenthMmY);
    QPainter painter(bitmap);
    RenderPage(painter);
}

void TVuskPrinter::DrawLogo(ui::TCanvas& canvas, const rtl::TRect& rect)
{
    if (!Logo.isNull())
        print::DrawGraphicInRectTenthMm(canvas, rect, Logo);
}

void TVuskPrinter::DrawCoverPage(ui::TCanvas& canvas)
{
    const int W = PageWidthTenthMm;
    const int H = PageHeightTenthMm;
    canvas.Brush.Style = ui::bsClear;
    // The logo keeps its size at 96 dpi: 100 pixels become 264 tenths, so its right edge lies at
    // 524.
    if (!Logo.isNull())
        DrawLogo(canvas, {260, 140, 260 + static_cast<int>(Logo.width() * TenthMmPerPixelAt96Dpi),
                          140 + static_cast<int>(Logo.height() * TenthMmPerPixelAt96Dpi)});
    print::DrawGraphicAnchoredTenthMm(canvas, 0, W - 765, 140, PrintImage("BRAKVELLOGO"), 630, 0);
    // Both pictures hang on the lower edge, the second also on the right one, so they follow the
    // paper's size. They come before the texts, which would otherwise be painted over.
    print::DrawGraphicAnchoredTenthMm(canvas, print::akBottom, 0, H, PrintImage("STATIONARY_CONT"), W - 400, 540);
    print::DrawGraphicAnchoredTenthMm(canvas, print::akRight | print::akBottom, W, H, PrintImage("STATIONARY_FB"), 0,
                                      540);
    DrawCoverTitle(canvas, Title, W);
    canvas.Font.Size = 12;
    canvas.Font.Style = ui::fsBold;
    canvas.Font.Color = AddressGrey;
    print::DrawTextTenthMm(canvas, WebAddress(), {260, H - 120, 800, H}, ui::DT_NOPREFIX);
    canvas.Font.Size = 22;
    canvas.Font.Style = 0;
    canvas.Font.Color = rtl::clWhite;
    print::DrawTextTenthMm(canvas, SubTitle, {260, H - 540, W, H - 320},
                           ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
}

void TVuskPrinter::DrawStationery(ui::TCanvas& canvas)
{
    const int W = PageWidthTenthMm;
    const int H = PageHeightTenthMm;
    const QImage margin = PrintImage("MARGIN");
    if (margin.width() > 0) {
        // The tile is 120 wide and keeps the picture's proportions: 60 by 30 pixels give a height
        // of 60. A very flat picture can truncate to 0, and without the test on `tile` the loop
        // would never advance.
        const int tile = static_cast<int>(static_cast<double>(margin.height()) / margin.width() * 120.0);
        for (int y = 0; tile > 0 && y < H; y += tile)
            print::DrawGraphicTenthMm(canvas, margin, 0, y, 120, tile);
    }
    print::DrawGraphicTenthMm(canvas, PrintImage("BRAKVELSTAMP"), 250, 0, 300, 0);
    print::DrawGraphicTenthMm(canvas, PrintImage("BRAKVELLOGO"), W - 765, 140, 630, 0);
    const ui::TBrush brush = canvas.Brush;
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = BandGreen;
    print::FillRectTenthMm(canvas, {0, H - 60, W, H});
    canvas.Brush = brush;
    print::DrawLineTenthMm(canvas, 175, H - 180, W - 175, H - 180);
    canvas.Brush.Style = ui::bsClear;
    // The three texts share this strip, 5 mm high between the line and the green band, at its
    // left, centre and right.
    const rtl::TRect footer{175, H - 180, W - 175, H - 130};
    constexpr unsigned line = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX;
    print::DrawTextTenthMm(canvas, Title, footer, line);
    print::DrawTextTenthMm(canvas, SubTitle, footer, line | ui::DT_CENTER);
    // The cover counts in both numbers: with a cover and three source pages, the first source page
    // reads "2 / 4".
    print::DrawTextTenthMm(canvas, QStringLiteral("%1 / %2").arg(CurrentPage + 1).arg(PageCount), footer,
                           line | ui::DT_RIGHT);
    canvas.Brush = brush;
}

} // namespace VuskPrinting
