#include "reports/print/QtPrinterDialogs.h"

#include "app/core/MessageDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace VuskPrinting {

namespace {

// A file name made of a document's name: the characters no file name may hold become '_'.
QString FileNameOf(const QString& document)
{
    QString name = document.trimmed();
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("print") : name;
}

// A printer that prints to a file is offered a file named after the document the dialog is
// about, in the folder it printed to last: the last document's file would be written over.
void ProposeFile(QPrinter& printer)
{
    const QString previous = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || previous.isEmpty())
        return;
    printer.setOutputFileName(QFileInfo(previous).dir().filePath(FileNameOf(printer.docName()) + QStringLiteral(".pdf")));
}

} // namespace

bool TQtPrinterDialogs::SetupPrinter(QPrinter& printer, QWidget* owner)
{
    ProposeFile(printer);
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return ShowDialogModal(dialog) == QDialog::Accepted;
}

bool TQtPrinterDialogs::ChoosePages(QPrinter& printer, QWidget* owner, int pageCount, int& first, int& last)
{
    ProposeFile(printer);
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
