#pragma once
#include "app/core/MessageDialogs.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>

// While it lives, every box is answered with `Answer` and its text noted in `Asked`; the runner
// that was set before comes back at its end.
struct TAnsweredQuestions {
    explicit TAnsweredQuestions(int answer) : Answer(answer)
    {
        previous = SetDialogRunner([this](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
            Asked << (box ? box->text() : label ? label->text() : dialog.windowTitle());
            return Answer;
        });
    }
    ~TAnsweredQuestions() { SetDialogRunner(previous); }
    TAnsweredQuestions(const TAnsweredQuestions&) = delete;
    TAnsweredQuestions& operator=(const TAnsweredQuestions&) = delete;

    int Answer;
    QStringList Asked;

private:
    TDialogRunner previous;
};
