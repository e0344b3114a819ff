#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace rtl {

int TStringList::Compare(const QString& a, const QString& b) const
{
    return QString::compare(a, b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

const QString& TStringList::operator[](int index) const
{
    CheckIndex(index);
    return items[index];
}

void TStringList::SetStrings(int index, const QString& text)
{
    CheckIndex(index);
    items[index] = text;
}

int TStringList::Add(const QString& text)
{
    if (!sorted) {
        items.append(text);
        return Count() - 1;
    }
    const auto it = std::upper_bound(items.begin(), items.end(), text,
                                     [this](const QString& a, const QString& b) { return Compare(a, b) < 0; });
    const int index = static_cast<int>(it - items.begin());
    items.insert(index, text);
    return index;
}

void TStringList::Insert(int index, const QString& text)
{
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    items.insert(index, text);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    items.removeAt(index);
}

int TStringList::IndexOf(const QString& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (Compare(items[i], text) == 0)
            return i;
    return -1;
}

void TStringList::Sort()
{
    std::stable_sort(items.begin(), items.end(),
                     [this](const QString& a, const QString& b) { return Compare(a, b) < 0; });
}

void TStringList::SetSorted(bool value)
{
    if (value && !sorted)
        Sort();
    sorted = value;
}

QString TStringList::Names(int index) const
{
    const QString& item = (*this)[index];
    const qsizetype eq = item.indexOf('=');
    return eq < 0 ? QString() : item.left(eq);
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& item = (*this)[index];
    const qsizetype eq = item.indexOf('=');
    return eq < 0 ? QString() : item.mid(eq + 1);
}

int TStringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const qsizetype eq = items[i].indexOf('=');
        if (eq >= 0 && Compare(items[i].left(eq), name) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString& name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? QString() : ValueFromIndex(index);
}

void TStringList::SetValue(const QString& name, const QString& value)
{
    const int index = IndexOfName(name);
    if (value.isEmpty()) {
        if (index >= 0)
            items.removeAt(index);
        return;
    }
    if (index >= 0)
        items[index] = name + '=' + value;
    else
        Add(name + '=' + value);
}

QString TStringList::Delimited(const QStringList& list, QChar delimiter, QChar quote)
{
    if (list.size() == 1 && list[0].isEmpty())
        return QString(2, quote);
    QString out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += delimiter;
        const QString& item = list[i];
        const bool needsQuotes = std::any_of(item.begin(), item.end(), [&](QChar c) {
            return c.unicode() <= ' ' || c == quote || c == delimiter;
        });
        if (needsQuotes) {
            QString doubled = item;
            doubled.replace(quote, QString(2, quote));
            out += quote + doubled + quote;
        } else {
            out += item;
        }
    }
    return out;
}

// Items are taken as whole runs of characters; building them a character at a time made
// splitting the main cost of loading large tables.
QStringList TStringList::SplitDelimited(const QString& text, QChar delimiter, QChar quote, bool strict)
{
    QStringList out;
    auto isBlank = [&](QChar c) { return !strict && c.unicode() >= 1 && c.unicode() <= ' '; };
    const qsizetype n = text.size();
    const auto runEnd = [&](qsizetype i) {
        while (i < n && text[i] != delimiter && !isBlank(text[i]))
            ++i;
        return i;
    };
    qsizetype i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == quote) {
            ++i;
            while (i < n) {
                const qsizetype next = text.indexOf(quote, i);
                if (next < 0) {
                    item += QStringView(text).mid(i);
                    i = n;
                    break;
                }
                item += QStringView(text).mid(i, next - i);
                i = next + 1;
                if (i < n && text[i] == quote) {
                    item += quote;
                    ++i;
                    continue;
                }
                break;
            }
            // Text straight after the closing quote belongs to the same item.
            const qsizetype end = runEnd(i);
            item += QStringView(text).mid(i, end - i);
            i = end;
        } else {
            const qsizetype end = runEnd(i);
            item = text.mid(i, end - i);
            i = end;
        }
        out << item;
        while (i < n && isBlank(text[i]))
            ++i;
        if (i < n && text[i] == delimiter) {
            ++i;
            if (i == n)
                out << QString();
            while (i < n && isBlank(text[i]))
                ++i;
        }
    }
    return out;
}

QString TStringList::DelimitedText() const
{
    return Delimited(items, Delimiter, QuoteChar);
}

void TStringList::SetDelimitedText(const QString& text)
{
    items.clear();
    for (const QString& item : SplitDelimited(text, Delimiter, QuoteChar, StrictDelimiter))
        Add(item);
}

QString TStringList::CommaText() const
{
    return Delimited(items, ',', '"');
}

void TStringList::SetCommaText(const QString& text)
{
    items.clear();
    for (const QString& item : SplitDelimited(text, ',', '"', false))
        Add(item);
}

QString TStringList::Text() const
{
    QString out;
    for (const QString& item : items)
        out += item + "\r\n";
    return out;
}

void TStringList::SetText(const QString& text)
{
    items.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            Add(text.mid(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        Add(text.mid(start));
}

} // namespace rtl
