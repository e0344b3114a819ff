#include "reports/print/QtPrinterDialogs.h"

#include "app/core/MessageDialogs.h"

#include <QPrintDialog>
#include <QPrinter>

namespace VuskPrinting {

bool TQtPrinterDialogs::SetupPrinter(QPrinter& printer, QWidget* owner)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return ShowDialogModal(dialog) == QDialog::Accepted;
}

bool TQtPrinterDialogs::ChoosePages(QPrinter& printer, QWidget* owner, int pageCount, int& first, int& last)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setMinMax(1, pageCount);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, pageCount);
    if (ShowDialogModal(dialog) != QDialog::Accepted)
        return false;
    first = 1;
    last = pageCount;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    // The printer itself prints every page the engine sends.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    return true;
}

} // namespace VuskPrinting
