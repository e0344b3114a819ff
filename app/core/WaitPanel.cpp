/*
 * Builds the wait panel and ties its life to the function that Show returns, which disarms, hides
 * and deletes it. The cancel callback is the shared state: a click or the end of the wait,
 * whichever comes first, empties it, so it runs at most once.
 */
#include "app/core/WaitPanel.h"

#include "app/core/MainWindowLink.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

namespace {

constexpr std::int32_t WaitingTextID = 99600;
constexpr std::int32_t CancelledTextID = 99601;
constexpr std::int32_t CancelTextID = 10111;
constexpr int WarningPopup = 2;

} // namespace

TWaitPanel::TWaitPanel(std::function<void()> cancel)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), cancel(std::move(cancel))
{
    setObjectName(QStringLiteral("WaitPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    auto* caption = new QLabel(CoreText(WaitingTextID), this);
    caption->setWordWrap(true);
    column->addWidget(caption);
    cmdCancel = new QPushButton(CoreText(CancelTextID), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    column->addWidget(cmdCancel, 0, Qt::AlignRight);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
    // Needs the filled layout for its height, and must precede the move, which centres by the
    // panel's size.
    resize(300, sizeHint().height());
    if (QWidget* main = MainFormWidget())
        move(main->mapToGlobal(main->rect().center()) - rect().center());
}

std::function<void()> TWaitPanel::Show(std::function<void()> cancel)
{
    auto* panel = new TWaitPanel(std::move(cancel));
    // A modal dialog takes no input but its own and that of the windows that stand over it. The
    // panel stands over the dialog that waits without being its child, as a child the wait
    // would disable with the dialog.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->windowHandle()) {
        // Forces the native window into being; before that windowHandle() is null and there is
        // nothing to set a transient parent on.
        panel->winId();
        panel->windowHandle()->setTransientParent(modal->windowHandle());
    }
    panel->show();
    panel->raise();
    // The guarded pointer turns null once the panel is deleted, so a late or repeated call does
    // nothing.
    return [guarded = QPointer<TWaitPanel>(panel)] {
        if (!guarded)
            return;
        guarded->Disarm();
        guarded->hide();
        // Deletion waits for the event loop, so the panel survives if this runs inside its own
        // click handler.
        guarded->deleteLater();
    };
}

void TWaitPanel::cmdCancelClick()
{
    if (!cancel)
        return;
    // Taken out of the member first, so another click during the popup finds nothing to cancel.
    // The local copy also stays alive if the call disarms the panel.
    const std::function<void()> end = std::exchange(cancel, nullptr);
    ShowPopupMessage(CoreText(CancelledTextID), WarningPopup);
    end();
}
