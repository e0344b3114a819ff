#pragma once
#include "platform/ui/HintManager.h"

#include <QWidget>

class TDefParameter;

// The tool-tip window over a parameter: its caption in the tool-tip font and, below it, its memo
// (help text) at 7 pt. The hint manager shows it for a hint whose class it is, with the
// parameter (a `TDefParameter`) as the hint data: `CalcHintRect` sizes it, `ActivateHintData`
// places and shows it.
class TParMemoHintWindow : public QWidget, public ui::THintWindow {
public:
    explicit TParMemoHintWindow(QWidget* parent = nullptr);

    // The parameter being shown; not owned.
    TDefParameter* Parameter = nullptr;

    // Shows the window over `rect` for the parameter; without one nothing is shown.
    void ActivateHintData(const QRect& rect, const QString& hint, void* data) override;
    // The size caption and memo take, wrapped at `maxWidth`; the hint text is not used.
    QRect CalcHintRect(int maxWidth, const QString& hint, void* data) const override;
    // The hint window class a hint names to be shown in this window.
    static QWidget* Create(QWidget* owner);

protected:
    void paintEvent(QPaintEvent* event) override;
};
