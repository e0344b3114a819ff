#pragma once
#include <QPointer>
#include <QWidget>

class QLabel;

// The debug panel (tool view 10002): one label in a fixed-pitch font into which a table view
// writes what lies behind its selected cell.
class TPanelDebug2 : public QWidget {
public:
    static constexpr std::int32_t ViewID = 10002;

    explicit TPanelDebug2(QObject* owner);

    QLabel* Label = nullptr;
    // The table frame that wrote the text last; null once that frame is gone.
    QPointer<QWidget> SourceFrameHandle;

    // Shows the text at the label's own size (no wrapping; the panel clips what exceeds it).
    void SetText(const QString& text);
    // The text as the table wrote it, its lines ending in LF CR.
    const QString& Text() const { return text; }

private:
    QString text;
};

// Registers the debug panel with the view registry.
void RegisterDebugPanel();
