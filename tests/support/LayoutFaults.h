// What a new user sees as a badly laid-out window, read from the widgets' geometry: a field,
// caption or button cut by the widget that holds it, one lying over another, or a caption
// wider than its own box.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace layout_faults {

// The parts a user reads or operates; panels and owner-drawn areas may overlap by design.
inline bool IsReadablePart(const QWidget* part)
{
    return qobject_cast<const QLabel*>(part) || qobject_cast<const QLineEdit*>(part) ||
           qobject_cast<const QComboBox*>(part) || qobject_cast<const QAbstractSpinBox*>(part) ||
           (qobject_cast<const QAbstractButton*>(part) && !qobject_cast<const QToolButton*>(part));
}

// Inside a scroll area a part may lie beyond what is shown: the user scrolls to it.
inline bool InScrolledContent(const QWidget* part, const QWidget* root)
{
    for (const QWidget* up = part->parentWidget(); up && up != root; up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(up))
            return true;
    return false;
}

// A part inside a folded panel (no width or height) is not on screen at all.
inline bool InFoldedPanel(const QWidget* part, const QWidget* root)
{
    for (const QWidget* up = part->parentWidget(); up && up != root; up = up->parentWidget())
        if (up->width() <= 0 || up->height() <= 0)
            return true;
    return false;
}

inline QString Name(const QWidget* part)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(part))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(part))
        text = button->text();
    return QStringLiteral("%1 %2 \"%3\"").arg(QLatin1String(part->metaObject()->className()), part->objectName(), text);
}

// The width a caption needs on one line, with the room its style draws around it.
inline int CaptionWidth(const QWidget* part)
{
    if (const auto* label = qobject_cast<const QLabel*>(part)) {
        if (label->wordWrap() || label->text().contains(QLatin1Char('<')) || label->text().contains(QLatin1Char('\n')) ||
            !label->pixmap().isNull())
            return 0;
        return label->fontMetrics().horizontalAdvance(label->text()) + label->contentsMargins().left() +
               label->contentsMargins().right() + 2 * label->margin();
    }
    if (qobject_cast<const QCheckBox*>(part) || qobject_cast<const QRadioButton*>(part))
        return static_cast<const QAbstractButton*>(part)->sizeHint().width();
    if (const auto* button = qobject_cast<const QPushButton*>(part))
        return button->text().isEmpty() ? 0 : button->fontMetrics().horizontalAdvance(button->text()) + 4;
    return 0;
}

inline QStringList LayoutFaults(const QWidget* root)
{
    QStringList faults;
    std::map<const QWidget*, std::vector<const QWidget*>> byParent;
    for (const QWidget* part : root->findChildren<QWidget*>()) {
        if (!part->isVisible() || !IsReadablePart(part) || InScrolledContent(part, root) || InFoldedPanel(part, root) ||
            !part->parentWidget())
            continue;
        // A combo box's or spin box's own editor is drawn inside its frame by the style.
        if (qobject_cast<const QComboBox*>(part->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(part->parentWidget()))
            continue;
        const QWidget* parent = part->parentWidget();
        if (!parent->rect().contains(part->geometry()))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 cut by %6 %7 of %8x%9")
                          .arg(Name(part))
                          .arg(part->x())
                          .arg(part->y())
                          .arg(part->width())
                          .arg(part->height())
                          .arg(QLatin1String(parent->metaObject()->className()), parent->objectName())
                          .arg(parent->width())
                          .arg(parent->height());
        if (part->hasHeightForWidth() && part->height() < part->heightForWidth(part->width()))
            faults << QStringLiteral("%1 wraps onto %2 of the %3 pixels it needs")
                          .arg(Name(part))
                          .arg(part->height())
                          .arg(part->heightForWidth(part->width()));
        else if (const int needed = part->hasHeightForWidth() ? 0 : CaptionWidth(part); needed > part->width() + 1)
            faults << QStringLiteral("%1 caption needs %2 of %3 pixels").arg(Name(part)).arg(needed).arg(part->width());
        byParent[parent].push_back(part);
    }
    for (const auto& [parent, parts] : byParent)
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                // A pixel shared at an edge is no overlap a user sees.
                if (parts[i]->geometry().adjusted(1, 1, -1, -1).intersects(parts[j]->geometry().adjusted(1, 1, -1, -1)))
                    faults << QStringLiteral("%1 over %2").arg(Name(parts[i]), Name(parts[j]));
    return faults;
}

} // namespace layout_faults

// The faults one per line, as a test prints them.
inline std::string LayoutFaultText(const QWidget* root)
{
    return layout_faults::LayoutFaults(root).join(QLatin1Char('\n')).toStdString();
}
