#include "app/core/MessageDialogs.h"

#include "app/core/CoreGlobals.h"
#include "app/core/DeletionQuestion.h"
#include "app/core/MainWindowLink.h"
#include "app/core/PasswordCheck.h"
#include "app/core/VuskCore.h"
#include "controls/VuskEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

TDialogRunner dialogRunner;

// Room a title bar takes beside its title: the window's icon and its three buttons.
constexpr int TitleBarChrome = 120;

int TitleWidth(const QDialog& dialog)
{
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + TitleBarChrome;
}

// A window manager elides a title wider than its window: a box with a short text is kept as
// wide as its (bold) title needs, by a strip below its rows that the box sizes itself around.
void FitBoxToTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.property("TitleFitted").toBool())
        return;
    box.setProperty("TitleFitted", true);
    const QMargins margins = grid->contentsMargins();
    const int width = TitleWidth(box) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int RunDialog(QDialog& dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        FitBoxToTitle(*box);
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

// A window manager elides a title wider than its window: a prompt's entry field widens until
// the (bold) title fits whole.
void FitTitle(QDialog& dialog)
{
    auto* edit = dialog.findChild<QLineEdit*>();
    QLayout* layout = dialog.layout();
    if (!edit || !layout)
        return;
    const QMargins margins = layout->contentsMargins();
    // The field spans the prompt's width inside its margins.
    const int fieldWidth = TitleWidth(dialog) - margins.left() - margins.right();
    if (edit->minimumWidth() < fieldWidth && edit->sizeHint().width() < fieldWidth)
        edit->setMinimumWidth(fieldWidth);
}

// A prompt keeps the size its layout needs. The window manager learns a size is fixed only from
// equal least and most sizes; a window it may resize gets its resize handle, drawn as a strip
// below the buttons.
void KeepLaidOutSize(QDialog& dialog)
{
    dialog.sizeHint(); // the standard text prompt makes its layout when first measured
    FitTitle(dialog);
    if (QLayout* layout = dialog.layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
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
    QMessageBox dialog(QMessageBox::Critical, ProgramTitle(), text, QMessageBox::Ok,
                       MainFormWidget());
    RunDialog(dialog);
}

void ShowWarningBox(const QString& text)
{
    QMessageBox dialog(QMessageBox::Warning, ProgramTitle(), text, QMessageBox::Ok,
                       MainFormWidget());
    RunDialog(dialog);
}

void ShowMessageText(const QString& text)
{
    QMessageBox dialog(QMessageBox::NoIcon, ProgramTitle(), text, QMessageBox::Ok,
                       MainFormWidget());
    RunDialog(dialog);
}

QMessageBox* OpenMessageText(const QString& text)
{
    auto* dialog = new QMessageBox(QMessageBox::NoIcon, ProgramTitle(), text, QMessageBox::Ok, MainFormWidget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    return dialog;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    QInputDialog dialog(MainFormWidget());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    KeepLaidOutSize(dialog);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

namespace {

enum class TQuestionForm { YesNo, YesNoCancel, NoFirst };

// Yes and No, with Cancel as a third answer for `YesNoCancel` and No the default for `NoFirst`;
// closed otherwise it is Cancel.
int AskQuestion(std::int16_t captionTextId, const QString& message, TQuestionForm form)
{
    auto dialog = NewMessageDialog(message, QMessageBox::Yes, 20, QMessageBox::No, 21);
    if (form == TQuestionForm::YesNoCancel) {
        dialog->addButton(QMessageBox::Cancel)->setText(CoreText(10111));
        dialog->setEscapeButton(QMessageBox::Cancel);
    }
    if (form == TQuestionForm::NoFirst) {
        dialog->setDefaultButton(QMessageBox::No);
        dialog->setEscapeButton(QMessageBox::No);
    }
    dialog->setWindowTitle(CoreText(captionTextId));
    dialog->setMinimumHeight(7 * LineHeight(*dialog) + 28);
    const int code = RunDialog(*dialog);
    const int result = ResultOf(*dialog, code);
    return result == mrYes || result == mrNo ? result : mrCancel;
}

} // namespace

int AskYesNo(std::int16_t captionTextId, const QString& message)
{
    return AskQuestion(captionTextId, message, TQuestionForm::YesNo);
}

bool DeletionConfirmedText(std::int16_t captionTextId, const QString& question)
{
    return AskQuestion(captionTextId, question, TQuestionForm::NoFirst) == mrYes;
}

int AskYesNoCancel(std::int16_t captionTextId, const QString& message)
{
    return AskQuestion(captionTextId, message, TQuestionForm::YesNoCancel);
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
    // The expected text may be a stored password's hash.
    return CheckPasswordAside(entered, expected);
}

bool InputPasswordDialog(const QString& caption, const QString& prompt, const QString& expected,
                         const QString& alternative, bool* refused)
{
    // Laid out, not placed: the prompt, the field and the buttons each get the room their text
    // and font need, so none of them is cut or drawn over another.
    QDialog dialog(MainFormWidget());
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt, &dialog));
    auto* edit = new TVuskEdit(&dialog);
    edit->setObjectName(QStringLiteral("PasswordEdit"));
    edit->SetPassword(true);
    edit->setMinimumWidth(246);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(CoreText(10110), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(CoreText(10111), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    KeepLaidOutSize(dialog);
    edit->setFocus();
    const bool accepted = RunDialog(dialog) == QDialog::Accepted || dialog.result() == QDialog::Accepted;
    const bool answer = accepted && PasswordEntryMatches(edit->text(), expected, alternative);
    if (refused)
        *refused = accepted && !answer;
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
