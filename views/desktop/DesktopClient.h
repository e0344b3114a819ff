#pragma once
#include "app/core/MessageForm.h"
#include "platform/ui/DragManager.h"

#include <QWidget>

class TfrmDesktop;

// The scrolling client of a desktop window: the parent of its panels. It paints the white ground
// with the background artwork centred in the visible part, passes the panels' requests on to the
// desktop and takes forms dragged from the explorer.
class TDesktopClient : public QWidget, public IMessageForm, public ui::DragClient {
public:
    explicit TDesktopClient(TfrmDesktop* desktop);

    sys::MessageTarget& Messages() override;

    void DragStart(ui::TDragObject*& dragObject) override;
    void DragOverWidget(QObject* source, const QPoint& pos, ui::TDragState state, bool& accept) override;
    void DragDropWidget(QObject* source, const QPoint& pos) override;
    void DragEnd(QObject* target, const QPoint& pos) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TfrmDesktop* const desktop;
};
