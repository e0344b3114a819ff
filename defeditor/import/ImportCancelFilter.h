#pragma once
#include <QObject>

// Watches the whole application while an import runs (its window may be disabled): Escape asks
// to cancel, and so does a request to close a window, which waits until the import is undone.
class TImportCancelFilter : public QObject {
public:
    TImportCancelFilter();
    ~TImportCancelFilter() override;

    bool Requested() const { return requested; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool requested = false;
};
