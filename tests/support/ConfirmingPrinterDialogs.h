#pragma once
#include "reports/print/PrinterDialogs.h"

class QPrinter;
class QWidget;

// The printer set-up confirms the printer as it is (a PDF file the test names) and every page
// is printed.
class TConfirmingPrinterDialogs : public VuskPrinting::IPrinterDialogs {
public:
    bool SetupPrinter(QPrinter&, QWidget*) override { return true; }
    bool ChoosePages(QPrinter&, QWidget*, int pageCount, int& first, int& last) override
    {
        first = 1;
        last = pageCount;
        return true;
    }
};
