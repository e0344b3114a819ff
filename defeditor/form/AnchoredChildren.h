#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

// Children that keep their distances to the anchored edges of their parent while the parent is
// resized: anchored left and right a child stretches, anchored right only it moves along.
class TAnchoredChildren : public QObject {
public:
    enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
    static constexpr unsigned AllSides = akLeft | akTop | akRight | akBottom;

    explicit TAnchoredChildren(QWidget* parent);

    // Keeps the child's present distances to the given edges of the parent.
    void Anchor(QWidget* child, unsigned anchors);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TEntry {
        QPointer<QWidget> Child;
        unsigned Anchors;
        int RightGap;
        int BottomGap;
    };
    void Follow(const QSize& size);

    QWidget* parent;
    std::vector<TEntry> entries;
};
