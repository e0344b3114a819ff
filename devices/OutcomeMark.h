#pragma once
#include <QColor>
#include <QWidget>

// The outcome of the last register access drawn as a mark: a check for success, a cross for a
// failure.
class TOutcomeMark : public QWidget {
public:
    enum class Kind { Check, Cross };

    TOutcomeMark(Kind kind, QColor colour, QWidget* parent);

    Kind MarkKind() const { return kind; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind;
    QColor colour;
};
