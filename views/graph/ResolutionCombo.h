#pragma once
#include <QComboBox>

#include <functional>

// The resolution choice of a graph: its closed face shows the amount in a coloured box before
// the resolution's name.
class TResolutionCombo : public QComboBox {
public:
    explicit TResolutionCombo(QWidget* parent = nullptr);

    // The amount drawn on the face; none while unset.
    std::function<int()> Amount;

    // The name the face shows beside an amount of one ("1 Day", not "1 Days"); items without one
    // show their own text.
    void SetSingularText(int index, const QString& text);
    // The name on the closed face for the current item and amount.
    QString FaceText() const;

    // Room for the amount's box beside the longest name.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
