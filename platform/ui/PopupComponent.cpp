/*
 * Stores the control on the menu itself as a dynamic property holding a QPointer, which turns null
 * once the control is destroyed.
 */
#include "platform/ui/PopupComponent.h"

#include <QMenu>
#include <QPointer>
#include <QVariant>

namespace {

constexpr const char* ComponentProperty = "PopupComponent";

} // namespace

void SetPopupComponent(QMenu& menu, QWidget* component)
{
    menu.setProperty(ComponentProperty, QVariant::fromValue(QPointer<QWidget>(component)));
}

QWidget* PopupComponent(const QMenu& menu)
{
    return menu.property(ComponentProperty).value<QPointer<QWidget>>().data();
}
