#pragma once
#include <memory>

class QObject;
class QWidget;
struct TPrintEvents;

// The process-wide print engine, provided by the printing subsystem. It composes a view's pages
// from the view's print handlers and prints them or shows them in a preview.
class IPrintEngine {
public:
    virtual ~IPrintEngine() = default;
    // Asks for the printer to use (the printer set-up dialog); false when cancelled.
    virtual bool SetupPrinter(QWidget* owner) = 0;
    // Prepares, composes and prints or previews the view's job, then completes it; the preview
    // flag is cleared at the end in every case.
    virtual void Print(QObject* view, TPrintEvents& job, bool preview) = 0;

    bool Preview = false;
};

// The engine, or null while the printing subsystem has not provided one.
IPrintEngine* VuskPrinter();
// Takes the engine (null: none); the previous one is freed.
void SetVuskPrinter(std::unique_ptr<IPrintEngine> engine);
