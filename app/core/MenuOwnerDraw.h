#pragma once
#include <QProxyStyle>

#include <functional>

class QAction;
class QMenu;

// Owner-drawn menu items: an item may carry a draw handler and a measure handler; a menu switched
// to owner drawing paints and sizes its items through them (items without one look as usual).
// The glyph of an item is chosen by its dynamic property "ImageIndex".
using TMenuDrawHandler = std::function<void(QAction* item, QPainter& canvas, const QRect& rect, bool selected)>;
using TMenuMeasureHandler = std::function<void(QAction* item, int& width, int& height)>;

void SetMenuItemDrawHandler(QAction* item, TMenuDrawHandler handler);
void SetMenuItemMeasureHandler(QAction* item, TMenuMeasureHandler handler);
TMenuDrawHandler MenuItemDrawHandler(const QAction* item);
TMenuMeasureHandler MenuItemMeasureHandler(const QAction* item);

// Switches a menu to owner drawing (or back).
void SetMenuOwnerDrawn(QMenu* menu, bool ownerDraw);

// The one style through which owner-drawn menus paint and size their items.
class TMenuOwnerDrawStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};
