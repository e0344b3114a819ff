/*
 * Runs a view's print job on a preview, a PDF file or the printer. The three targets meet in
 * PrintTo, which resets the page settings, lets StartJob fill them in, and only then fixes the
 * orientation and prints. The page size in 0.1 mm is worked out before the first header, which
 * depends on it.
 */
#include "app/core/VuskPrinter.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ViewRegistry.h"
#include "platform/print/TenthMm.h"
#include "platform/ui/Canvas.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

constexpr double TenthMmPerInch = 254.0;
constexpr int HeaderTop = 150;
constexpr int HeaderBottom = 300;

} // namespace

TVuskPrinter::TVuskPrinter() : printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TVuskPrinter::~TVuskPrinter() = default;

bool TVuskPrinter::SetupPrinter(QWidget* owner)
{
    // A job that goes to a file needs no printer, so no dialog appears and the answer is yes.
    if (!OutputFile.isEmpty())
        return true;
    QPrintDialog dialog(printer.get(), owner);
    return ShowDialogModal(dialog) == QDialog::Accepted;
}

void TVuskPrinter::Print(QObject* view, TPrintEvents& job, bool preview)
{
    // An output file wins over a preview request: with both set, the job goes to the file.
    if (preview && OutputFile.isEmpty()) {
        QPrintPreviewDialog dialog(printer.get());
        // The dialog emits this signal whenever it needs its pages afresh, so the whole job,
        // StartJob to EndJob, can run several times for one preview.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&](QPrinter* target) { PrintTo(*target, view, job); });
        ShowDialogModal(dialog);
    } else if (!OutputFile.isEmpty()) {
        QPdfWriter writer(OutputFile);
        writer.setResolution(600);
        // The file takes the printer's paper size, and zero margins put its origin at the paper's
        // corner.
        writer.setPageSize(printer->pageLayout().pageSize());
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        PrintTo(writer, view, job);
    } else {
        // Moves the origin to the paper's corner, as the full page rectangle measured in
        // PrintPages expects.
        printer->setFullPage(true);
        PrintTo(*printer, view, job);
    }
    Preview = false;
}

void TVuskPrinter::PrintTo(QPagedPaintDevice& device, QObject* view, TPrintEvents& job)
{
    // Every view sets what it prints in its header, and how the paper lies, anew.
    PageCaption.clear();
    PageTitle.clear();
    CoverPage = false;
    Landscape = false;
    if (job.StartJob) {
        QString title;
        job.StartJob(view, title);
    }
    // The printer object serves later jobs too, so a landscape job must hand back the orientation
    // it found.
    const QPageLayout::Orientation ownOrientation = device.pageLayout().orientation();
    if (Landscape)
        device.setPageOrientation(QPageLayout::Landscape);
    PrintPages(device, view, job);
    // The painter ended with PrintPages, so this no longer touches a page of this job.
    device.setPageOrientation(ownOrientation);
    if (job.EndJob)
        job.EndJob(view);
}

void TVuskPrinter::PrintPages(QPagedPaintDevice& device, QObject* view, TPrintEvents& job)
{
    QPainter painter(&device);
    // Painting could not start on the device: no page is counted or printed, yet PrintTo still
    // calls EndJob.
    if (!painter.isActive())
        return;
    const QSizeF page = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
    // A4 portrait, 210 by 297 mm, gives 2100 by 2970.
    PageWidthTenthMm = static_cast<int>(page.width() * 10);
    PageHeightTenthMm = static_cast<int>(page.height() * 10);
    // At 600 dpi this is 600 / 254, about 2.36 dots per 0.1 mm. It is set before PageCount, so a
    // view that measures text there has the scale in place.
    print::SetTenthMmScale(device.logicalDpiX() / TenthMmPerInch, device.logicalDpiY() / TenthMmPerInch);
    const int viewPages = job.PageCount ? job.PageCount(view, static_cast<int>(page.width()),
                                                        static_cast<int>(page.height()), painter)
                                        : 0;
    const int pages = viewPages + (CoverPage ? 1 : 0);
    for (int i = 0; i < pages; ++i) {
        // Starting the painter already opened the first page.
        if (i > 0)
            device.newPage();
        print::SetTenthMmScale(device.logicalDpiX() / TenthMmPerInch, device.logicalDpiY() / TenthMmPerInch);
        painter.save();
        PrintHeader(painter, i + 1, pages);
        painter.restore();
        if (CoverPage && i == 0)
            continue;
        painter.save();
        // The view counts its own pages from 0. With a cover and three view pages, i = 1 prints
        // view page 0 under the header "2 / 4".
        if (job.PrintPage)
            job.PrintPage(view, CoverPage ? i - 1 : i, painter);
        painter.restore();
    }
}

void TVuskPrinter::PrintHeader(QPainter& painter, int page, int pages)
{
    ui::TCanvas canvas(painter);
    canvas.Font.Size = 9;
    canvas.Font.Color = rtl::clBlack;
    // In 0.1 mm: on A4 portrait the band runs from 200 to 1900 across and from 15 to 30 mm below
    // the top. The three texts share it and differ only in alignment.
    const rtl::TRect band{200, HeaderTop, PageWidthTenthMm - 200, HeaderBottom};
    print::PrintTextTenthMm(canvas, PageCaption, band, ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
    print::PrintTextTenthMm(canvas, PageTitle, band, ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
    print::PrintTextTenthMm(canvas, QStringLiteral("%1 / %2").arg(page).arg(pages), band,
                            ui::DT_RIGHT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
}
