#pragma once
#include <QFrame>
#include <functional>

// A plain panel whose resize handler its hosts can chain, as dialog content is built.
class THostedPanel : public QFrame {
public:
    using TResizeEvent = std::function<void(QWidget* sender)>;
    using QFrame::QFrame;

    TResizeEvent OnResize;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
