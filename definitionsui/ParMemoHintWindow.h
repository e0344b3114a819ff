#pragma once
#include <QWidget>

class TDefParameter;

// The tool-tip window over a parameter: its caption in the tool-tip font and, below it, its memo
// (help text) at 7 pt. Views show it from their tool-tip event: `CalcHintRect` sizes it,
// `ActivateHintData` places and shows it.
class TParMemoHintWindow : public QWidget {
public:
    explicit TParMemoHintWindow(QWidget* parent = nullptr);

    // The parameter being shown; not owned.
    TDefParameter* Parameter = nullptr;

    // Shows the window over `rect` for the parameter; without one nothing is shown.
    void ActivateHintData(const QRect& rect, const QString& hint, TDefParameter* data);
    // The size caption and memo take, wrapped at `maxWidth`; the hint text is not used.
    QRect CalcHintRect(int maxWidth, const QString& hint, TDefParameter* data) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
