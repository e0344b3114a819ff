#pragma once

class QPrinter;
class QWidget;

namespace VuskPrinting {

// The printer set-up and print dialogs the engine and its preview ask; tests put their own in.
class IPrinterDialogs {
public:
    virtual ~IPrinterDialogs() = default;
    // Lets the user choose the printer, its paper and orientation; false when cancelled.
    virtual bool SetupPrinter(QPrinter& printer, QWidget* owner) = 0;
    // Asks for the pages to print among 1..pageCount; on confirmation `first` and `last` hold
    // the range entered, or 1 and pageCount when no range was chosen. False when cancelled.
    virtual bool ChoosePages(QPrinter& printer, QWidget* owner, int pageCount, int& first, int& last) = 0;
};

} // namespace VuskPrinting
