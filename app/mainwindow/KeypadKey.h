#pragma once
#include <QWidget>

#include <functional>

// One key of the unlock keypad: a rounded square with its caption on top, pressed as a whole.
class TKeypadKey : public QWidget {
public:
    static constexpr int Size = 45;

    TKeypadKey(const QString& caption, QWidget* parent);

    QString Caption() const { return caption; }
    // Runs on the mouse press, with the key as sender.
    std::function<void(QObject* sender)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString caption;
};
