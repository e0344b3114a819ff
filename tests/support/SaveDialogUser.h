#pragma once
// Acts in the program's own save dialog as a user does: picks a type from the list of file types
// with the arrow keys, types a name key by key and presses Save; answers the question whether to
// replace a file (Yes, or No and then Cancel) and keeps what each question said.
#include "TypedKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <utility>

class SaveDialogUser {
public:
    // `type` is the start of the wanted entry of the list ("csv"), `name` what the user types.
    SaveDialogUser(QString type, QString name, QMessageBox::StandardButton replace = QMessageBox::Yes)
        : type(std::move(type)), name(std::move(name)), replace(replace)
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { Act(); });
        timer.start(10);
    }

    QStringList Questions;  // what each question whether to replace a file said
    QStringList ShownNames; // the name each dialog proposed once the type was picked
    int Cancelled = 0;      // dialogs left with Cancel after a No

private:
    void Act()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Questions << box->text();
            saidNo = replace == QMessageBox::No;
            box->button(replace)->click();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        if (dialog == acted) {
            // Still open after the question: the user said No, and leaves it.
            if (std::exchange(saidNo, false)) {
                ++Cancelled;
                dialog->reject();
            }
            return;
        }
        acted = dialog;
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!types || !edit || !buttons)
            return;
        for (int presses = 0; presses < types->count() && !types->currentText().startsWith(type); ++presses) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(types, &down);
        }
        ShownNames << edit->text();
        edit->setFocus();
        edit->selectAll();
        Type(edit, name);
        // Pressed from the event loop, so the question Save may ask finds this timer running.
        QMetaObject::invokeMethod(buttons->button(QDialogButtonBox::Save), &QPushButton::click, Qt::QueuedConnection);
    }

    QString type;
    QString name;
    QMessageBox::StandardButton replace;
    QPointer<QFileDialog> acted;
    bool saidNo = false;
    QTimer timer;
};
