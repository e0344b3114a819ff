#include "app/core/MessageDialogs.h"

#include "app/core/MainWindowLink.h"
#include "app/core/VuskCore.h"
#include "controls/VuskEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

TDialogRunner dialogRunner;

int RunDialog(QDialog& dialog)
{
    return dialogRunner ? dialogRunner(dialog) : dialog.exec();
}

int LineHeight(const QWidget& dialog)
{
    return QFontMetrics(dialog.font()).height(); // the height of "jX"
}

// The platform's question box with the two buttons captioned from the text table.
std::unique_ptr<QMessageBox> NewMessageDialog(const QString& message, QMessageBox::StandardButton first,
                                              std::int32_t firstText, QMessageBox::StandardButton second,
                                              std::int32_t secondText)
{
    auto dialog = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString(), message, first | second,
                                                MainFormWidget());
    dialog->button(first)->setText(CoreText(firstText));
    dialog->button(second)->setText(CoreText(secondText));
    return dialog;
}

int ResultOf(const QMessageBox& dialog, int code)
{
    switch (dialog.standardButton(dialog.clickedButton())) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    default: return code > 0 ? code : mrCancel;
    }
}

} // namespace

TDialogRunner SetDialogRunner(TDialogRunner runner)
{
    return std::exchange(dialogRunner, std::move(runner));
}

int ShowDialogModal(QDialog& dialog)
{
    return RunDialog(dialog);
}

void ShowErrorBox(const QString& text)
{
    QMessageBox dialog(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                       MainFormWidget());
    RunDialog(dialog);
}

void ShowWarningBox(const QString& text)
{
    QMessageBox dialog(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                       MainFormWidget());
    RunDialog(dialog);
}

void ShowMessageText(const QString& text)
{
    QMessageBox dialog(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                       MainFormWidget());
    RunDialog(dialog);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    QInputDialog dialog(MainFormWidget());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

int AskYesNo(std::int16_t captionTextId, const QString& message)
{
    auto dialog = NewMessageDialog(message, QMessageBox::Yes, 20, QMessageBox::No, 21);
    dialog->setWindowTitle(CoreText(captionTextId));
    dialog->setMinimumHeight(7 * LineHeight(*dialog) + 28);
    const int code = RunDialog(*dialog);
    const int result = ResultOf(*dialog, code);
    return result == mrYes || result == mrNo ? result : mrCancel;
}

int AskYesNoText(std::int16_t captionTextId, std::int32_t messageTextId)
{
    return AskYesNo(captionTextId, CoreText(messageTextId));
}

int AskOkCancel(const QString& caption, const QString& message)
{
    auto dialog = NewMessageDialog(message, QMessageBox::Ok, 1117, QMessageBox::Cancel, 10111);
    dialog->setWindowTitle(caption);
    const int result = ResultOf(*dialog, RunDialog(*dialog));
    return result == mrOk ? mrOk : mrCancel;
}

bool PasswordEntryMatches(const QString& entered, const QString& expected, const QString& alternative)
{
    if (entered.size() == 4 && !alternative.isEmpty())
        return entered == alternative;
    return entered == expected;
}

bool InputPasswordDialog(const QString& caption, const QString& prompt, const QString& expected,
                         const QString& alternative)
{
    auto dialog = NewMessageDialog(prompt, QMessageBox::Ok, 10110, QMessageBox::Cancel, 10111);
    dialog->setWindowTitle(caption);
    const int h = LineHeight(*dialog);
    dialog->setMinimumSize(276, 7 * h + 28);
    auto* edit = new TVuskEdit(dialog.get());
    edit->setObjectName(QStringLiteral("PasswordEdit"));
    edit->SetPassword(true);
    edit->setGeometry(12, 2 * (h + 4), 246, 21);
    edit->setFocus();
    const int code = RunDialog(*dialog);
    const bool answer = ResultOf(*dialog, code) == mrOk && PasswordEntryMatches(edit->text(), expected, alternative);
    edit->clear();
    return answer;
}

void SetCheckStateSilently(QCheckBox* box, int state)
{
    const QSignalBlocker quiet(box);
    box->setCheckState(static_cast<Qt::CheckState>(state));
}

void TranslateMenuItems(QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        if (const int tag = item->property("Tag").toInt(); tag != 0) {
            item->setText(CoreText(tag));
            if (item->menu())
                item->menu()->setTitle(item->text());
        }
        if (QMenu* children = item->menu())
            TranslateMenuItems(children);
    }
}
