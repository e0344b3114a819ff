#pragma once
#include "gfx/StringFormat.h"

#include <QFont>
#include <QString>

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <vector>

// Everything a control's own drawing shows, value by value: two keys that compare equal stand for
// the same pixels. A control asked to repaint whose key is the one it last drew with is composed
// from the picture it kept, not drawn again.
class TDrawingKey {
public:
    template <typename T>
        requires std::integral<T> || std::is_enum_v<T>
    TDrawingKey& operator<<(T value)
    {
        numbers.push_back(static_cast<std::int64_t>(value));
        return *this;
    }
    TDrawingKey& operator<<(double value)
    {
        numbers.push_back(std::bit_cast<std::int64_t>(value));
        return *this;
    }
    TDrawingKey& operator<<(const void* address)
    {
        numbers.push_back(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(address)));
        return *this;
    }
    TDrawingKey& operator<<(const QString& text)
    {
        texts.push_back(text);
        return *this;
    }
    TDrawingKey& operator<<(const QFont& font)
    {
        fonts.push_back(font);
        return *this;
    }
    TDrawingKey& operator<<(const StringFormat& format)
    {
        return *this << format.Flags << format.Alignment << format.LineAlignment << format.Trimming;
    }
    // Empties the key and keeps its room for the next one.
    void Clear()
    {
        numbers.clear();
        texts.clear();
        fonts.clear();
    }
    bool operator==(const TDrawingKey&) const = default;

private:
    std::vector<std::int64_t> numbers;
    std::vector<QString> texts;
    std::vector<QFont> fonts;
};
