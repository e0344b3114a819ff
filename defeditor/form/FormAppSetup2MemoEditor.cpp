// The floating memo editor: txtAppMemo shown over a grid or the version box, run in a nested
// event loop until its own keys, a press outside it or the loss of the focus close it.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/EventChannels.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/InplaceMemoCapture.h"
#include "platform/sys/ModalWait.h"
#include "platform/ui/KeyCodes.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <memory>

namespace {

constexpr int GridInset = 32;
constexpr int MemoHeight = 240;

} // namespace

void TfrmAppSetup::WireMemoEditor()
{
    txtAppMemo->setAutoFillBackground(true);
    QPalette white = txtAppMemo->palette();
    white.setColor(QPalette::Base, Qt::white);
    txtAppMemo->setPalette(white);
}

bool TfrmAppSetup::RunInplaceMemo(const QRect& rect)
{
    txtAppMemo->document()->setModified(false);
    txtAppMemo->setGeometry(rect);
    txtAppMemo->raise();
    txtAppMemo->show();
    txtAppMemo->setFocus(Qt::OtherFocusReason);
    // Watched as a widget: while the window goes, the memo is a widget being destroyed, no longer
    // a text editor.
    const QPointer<QWidget> memo(txtAppMemo);
    const QPointer<QWidget> top(window());
    const auto capture = std::make_unique<TInplaceMemoCapture>(txtAppMemo);
    // The handlers reach the window through the memo: once it went, so did the window.
    capture->OnMouseDown = [memo, this](ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
        if (memo)
            txtAppMemoMouseDown(button, shift, x, y);
    };
    capture->OnKeyPress = [memo, this](QChar& key) {
        if (memo)
            txtAppMemoKeyPress(key);
    };
    capture->OnKeyUp = [memo, this](std::uint16_t& key, ui::TShiftState shift) {
        if (memo)
            txtAppMemoKeyUp(key, shift);
    };
    capture->OnExit = [memo, this] {
        if (memo)
            txtAppMemoExit();
    };
    sys::ModalWait::Run([&] {
        return ApplicationTerminating() || !memo || !top || !top->isEnabled() || !memo->isVisible();
    });
    return memo && txtAppMemo->document()->isModified();
}

bool TfrmAppSetup::EditMemoOverGrid(TVuskDrawGrid* grid)
{
    const QRect bounds(grid->parentWidget()->mapTo(Panel1, grid->geometry().topLeft()), grid->size());
    const QRect rect = bounds.adjusted(GridInset, GridInset, -GridInset, -GridInset);
    if (!RunInplaceMemo(QRect(rect.topLeft(), QSize(rect.width(), MemoHeight))))
        return false;
    if (grid->EditState() == 0)
        grid->SetEditState(1);
    if (grid->EditState() == 0)
        return false;
    grid->SetRowModified(true);
    grid->InvalidateRow(grid->Row());
    return true;
}

void TfrmAppSetup::txtAppMemoExit()
{
    txtAppMemo->hide();
}

void TfrmAppSetup::txtAppMemoMouseDown(ui::TMouseButton, ui::TShiftState, int x, int y)
{
    if (x < -1 || y < -1 || x > txtAppMemo->width() || y > txtAppMemo->height())
        txtAppMemo->hide();
}

void TfrmAppSetup::txtAppMemoKeyPress(QChar& key)
{
    if (key != QChar(27))
        return;
    txtAppMemo->document()->setModified(false);
    txtAppMemo->hide();
    key = QChar();
}

void TfrmAppSetup::txtAppMemoKeyUp(std::uint16_t& key, ui::TShiftState shift)
{
    if (key != ui::VK_F10 || !shift.Empty())
        return;
    key = 0;
    txtAppMemo->hide();
}
