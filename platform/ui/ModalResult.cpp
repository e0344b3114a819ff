#include "platform/ui/ModalResult.h"

#include <QDialog>
#include <QVariant>

namespace ui {

namespace {

constexpr const char* ResultProperty = "ModalResult";

} // namespace

void SetModalResult(QWidget* widget, TModalResult result)
{
    if (!widget)
        return;
    QWidget* form = widget->window();
    form->setProperty(ResultProperty, result);
    auto* dialog = qobject_cast<QDialog*>(form);
    if (!dialog)
        return;
    dialog->setResult(result);
    // Only a dialog that is being shown modally has a modal loop to end.
    if (result != mrNone && dialog->isVisible() && dialog->isModal())
        dialog->done(result);
}

TModalResult ModalResult(const QWidget* widget)
{
    return widget ? widget->window()->property(ResultProperty).toInt() : mrNone;
}

} // namespace ui
