#pragma once
#include <QLineEdit>

// The program's one-line edit; with `Password` on it masks what is typed (the password dialogs
// and the login panel). The text itself stays inside the widget: it is never logged or copied
// out, and a masked edit refuses copy and drag like any password field.
class TVuskEdit : public QLineEdit {
public:
    explicit TVuskEdit(QWidget* parent = nullptr);

    bool Password() const { return password; }
    void SetPassword(bool value);

private:
    bool password = false;
};
