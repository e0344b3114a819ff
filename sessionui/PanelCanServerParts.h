#pragma once
#include <QFont>
#include <QLabel>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

// Building aids of the server panel's pages.
namespace panelparts {

// The component takes the caption of that text id when the panel is translated.
template <class W>
W* Tagged(W* widget, std::int32_t textId)
{
    widget->setProperty("Tag", textId);
    return widget;
}

inline QLabel* Caption(QWidget* parent, std::int32_t textId) { return Tagged(new QLabel(parent), textId); }

inline void SetBold(QWidget* widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// Reads the whole text as a decimal number.
inline std::optional<int> DecimalOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace panelparts
