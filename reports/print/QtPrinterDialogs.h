#pragma once
#include "reports/print/PrinterDialogs.h"

namespace VuskPrinting {

// The platform's print dialog in both roles, run modally through the core's dialog runner.
class TQtPrinterDialogs : public IPrinterDialogs {
public:
    bool SetupPrinter(QPrinter& printer, QWidget* owner) override;
    bool ChoosePages(QPrinter& printer, QWidget* owner, int pageCount, int& first, int& last) override;
};

} // namespace VuskPrinting
