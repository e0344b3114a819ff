/*
 * Turns a list box into a frameless tool window that reports button releases to its owner and
 * selects an entry when a character is typed.
 */
#include "controls/VuskPopupListBox.h"

#include "platform/ui/CancelModeNotifier.h"

#include <QKeyEvent>

TVuskPopupListBox::TVuskPopupListBox(QWidget* owner) : TVuskListBox(owner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    ui::CancelModeNotifier::MarkSenderWindow(this);
    hide();
}

void TVuskPopupListBox::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    TVuskListBox::MouseUp(button, shift, x, y);
    // The owner handles the release before it is told to close the list; a release outside the
    // list's area closes it without accepting.
    if (!OnMouseUp.IsEmpty())
        OnMouseUp(button, x, y);
    if (!OnCloseUp.IsEmpty())
        OnCloseUp(x >= 0 && x < width() && y >= 0 && y < height());
}

void TVuskPopupListBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const QChar ch = text.isEmpty() ? QChar() : text.front();
    // The typed character only chooses this path; the search itself uses the filter text.
    // Backspace, Escape and other control keys go to the base class.
    if (!ch.isNull() && ch != QChar(8) && ch != QChar(27) && ch.unicode() >= 32) {
        // The first shown entry that begins with the filter text, like the platform's string search.
        const QString prefix = FilterText();
        for (int position = 0; position < ShownCount(); ++position) {
            const int index = ShownToItemIndex(position);
            if (Items().Strings(index).startsWith(prefix, Qt::CaseInsensitive)) {
                SetItemIndex(index);
                break;
            }
        }
        return;
    }
    TVuskListBox::keyPressEvent(event);
}
