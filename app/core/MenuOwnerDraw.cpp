/*
 * Keeps the handlers and the owner-draw switch as dynamic properties on the actions and menus
 * themselves, so they go away with their objects. Switching a menu on gives it one shared proxy
 * style; when Qt paints or sizes an item, that style checks the menu's flag, finds the action and
 * calls its handler. An item that fails one of these steps falls through to the base style.
 */
#include "app/core/MenuOwnerDraw.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

Q_DECLARE_METATYPE(TMenuDrawHandler)
Q_DECLARE_METATYPE(TMenuMeasureHandler)

namespace {

const char* const DrawProperty = "MenuDrawHandler";
const char* const MeasureProperty = "MenuMeasureHandler";
const char* const OwnerDrawProperty = "OwnerDraw";

const QMenu* OwnerDrawnMenu(const QWidget* widget)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    return menu && menu->property(OwnerDrawProperty).toBool() ? menu : nullptr;
}

// The menu gives its options without the action: a sized item is found by its caption (a drawn one
// by its place).
QAction* ItemByCaption(const QMenu* menu, const QString& optionText)
{
    // The option text may carry the shortcut after a tab, so only the part before it is compared:
    // "Open", a tab and "Ctrl+O" is looked up as "Open".
    const QString caption = optionText.section(QLatin1Char('\t'), 0, 0);
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->text() == caption)
            return action;
    return nullptr;
}

TMenuOwnerDrawStyle& SharedStyle()
{
    // Owned by the application, so it outlives every menu.
    static TMenuOwnerDrawStyle* style = [] {
        auto* made = new TMenuOwnerDrawStyle;
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *style;
}

} // namespace

void SetMenuItemDrawHandler(QAction* item, TMenuDrawHandler handler)
{
    // An invalid QVariant removes a dynamic property, so an empty handler returns the item to its
    // usual drawing.
    item->setProperty(DrawProperty, handler ? QVariant::fromValue(handler) : QVariant());
}

void SetMenuItemMeasureHandler(QAction* item, TMenuMeasureHandler handler)
{
    item->setProperty(MeasureProperty, handler ? QVariant::fromValue(handler) : QVariant());
}

TMenuDrawHandler MenuItemDrawHandler(const QAction* item)
{
    return item->property(DrawProperty).value<TMenuDrawHandler>();
}

TMenuMeasureHandler MenuItemMeasureHandler(const QAction* item)
{
    return item->property(MeasureProperty).value<TMenuMeasureHandler>();
}

void SetMenuOwnerDrawn(QMenu* menu, bool ownerDraw)
{
    menu->setProperty(OwnerDrawProperty, ownerDraw);
    // Switching back only clears the flag: the style stays set and leaves the items to its base.
    if (ownerDraw)
        menu->setStyle(&SharedStyle());
}

void TMenuOwnerDrawStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    if (element == CE_MenuItem)
        if (const QMenu* menu = OwnerDrawnMenu(widget))
            if (QAction* item = menu->actionAt(option->rect.center()))
                if (const TMenuDrawHandler handler = MenuItemDrawHandler(item)) {
                    // The base style is skipped here, so the handler has to paint the whole item,
                    // including its selected look.
                    handler(item, *painter, option->rect, (option->state & State_Selected) != 0);
                    return;
                }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize TMenuOwnerDrawStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                            const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_MenuItem)
        return result;
    const auto* itemOption = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QMenu* menu = OwnerDrawnMenu(widget);
    if (!itemOption || !menu || itemOption->menuItemType == QStyleOptionMenuItem::Separator)
        return result;
    if (QAction* item = ItemByCaption(menu, itemOption->text))
        if (const TMenuMeasureHandler handler = MenuItemMeasureHandler(item)) {
            // The handler starts from the bare content size, not from the base style's result, and
            // its answer replaces that result whole: 80 by 16 left unchanged makes the item 80 by
            // 16.
            int width = size.width();
            int height = size.height();
            handler(item, width, height);
            result = QSize(width, height);
        }
    return result;
}
