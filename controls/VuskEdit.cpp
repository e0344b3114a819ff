/*
 * Switches a one-line edit between plain and masked echo through `SetPassword`.
 */
#include "controls/VuskEdit.h"

TVuskEdit::TVuskEdit(QWidget* parent) : QLineEdit(parent) {}

void TVuskEdit::SetPassword(bool value)
{
    if (value == password)
        return;
    password = value;
    setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}
