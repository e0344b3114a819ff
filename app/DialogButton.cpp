/*
 * Makes a parent-owned button that Enter does not press merely because it has focus in a dialog.
 */
#include "app/DialogButton.h"

#include <QPushButton>

QPushButton* NewDialogButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}
