/*
 * Keeps a list of strings with an object pointer beside each one, in two sequences that must stay
 * equally long and in the same order. Edits end in `Changed`, which fires `OnChange` or, during an
 * update, only remembers that something happened. Sorted lists place added items by binary search.
 * The text, comma and delimiter setters parse their input into plain strings first and then load
 * them through `ReplaceAll`.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace rtl {

// Sorting, searching and name lookup share this comparison. The binary search in `AddObject`
// relies on the items being ordered by it.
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
    Changed();
}

void TStringList::Changed()
{
    if (updateCount > 0) {
        changedWhileUpdating = true;
        return;
    }
    if (!OnChange.IsEmpty())
        OnChange(this);
}

void TStringList::EndUpdate()
{
    if (updateCount == 0)
        return;
    // The flag is cleared before the event fires, so an update started by the handler begins with
    // a clean slate. However many edits the update held, one event results.
    if (--updateCount == 0 && changedWhileUpdating) {
        changedWhileUpdating = false;
        Changed();
    }
}

void TStringList::InsertItem(int index, const QString& text, TObject* object)
{
    items.insert(index, text);
    objects.insert(objects.begin() + index, object);
    Changed();
}

// The update bracket merges clearing and filling into one event; replacing an empty list by an
// empty list fires none. `texts` must not be this list's own storage, because that is cleared
// before it is read.
void TStringList::ReplaceAll(const QStringList& texts)
{
    BeginUpdate();
    Clear();
    if (sorted) {
        for (const QString& item : texts)
            Add(item);
    } else if (!texts.isEmpty()) {
        // Added in order they would stand as given: take the list whole instead of growing a
        // copy item by item.
        items = texts;
        // The null pointers keep the objects as long as the items taken over.
        objects.assign(static_cast<std::size_t>(texts.size()), nullptr);
        Changed();
    }
    EndUpdate();
}

int TStringList::Add(const QString& text)
{
    return AddObject(text, nullptr);
}

// An unsorted list appends and does not look at `Duplicates`. In a sorted one, a duplicate either
// returns the existing index, leaving the object stored there as it was, or raises an error, or is
// added after its equals: "b" added to a, b, b, c lands at index 3.
int TStringList::AddObject(const QString& text, TObject* object)
{
    if (!sorted) {
        InsertItem(Count(), text, object);
        return Count() - 1;
    }
    const auto less = [this](const QString& a, const QString& b) { return Compare(a, b) < 0; };
    const auto first = std::lower_bound(items.begin(), items.end(), text, less);
    if (first != items.end() && Compare(*first, text) == 0) {
        if (Duplicates == dupIgnore)
            return static_cast<int>(first - items.begin());
        if (Duplicates == dupError)
            throw EListError("String list does not allow duplicates");
    }
    const int index = static_cast<int>(std::upper_bound(items.begin(), items.end(), text, less) - items.begin());
    InsertItem(index, text, object);
    return index;
}

void TStringList::Insert(int index, const QString& text)
{
    InsertObject(index, text, nullptr);
}

void TStringList::InsertObject(int index, const QString& text, TObject* object)
{
    // Unlike `CheckIndex`, this allows an index equal to the count, which appends.
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    InsertItem(index, text, object);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    items.removeAt(index);
    objects.erase(objects.begin() + index);
    Changed();
}

void TStringList::Clear()
{
    // An empty list stays silent: no change is reported.
    if (items.isEmpty())
        return;
    items.clear();
    objects.clear();
    Changed();
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return objects[static_cast<std::size_t>(index)];
}

void TStringList::SetObjects(int index, TObject* object)
{
    CheckIndex(index);
    objects[static_cast<std::size_t>(index)] = object;
    Changed();
}

int TStringList::IndexOfObject(const TObject* object) const
{
    const auto found = std::find(objects.begin(), objects.end(), object);
    return found == objects.end() ? -1 : static_cast<int>(found - objects.begin());
}

int TStringList::IndexOf(const QString& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (Compare(items[i], text) == 0)
            return i;
    return -1;
}

// Sorts a list of indexes rather than the strings, so that strings and objects can then be
// rearranged alike. The sort is stable: items that compare equal, such as "A" and "a" without case
// sensitivity, keep their order.
void TStringList::Sort()
{
    std::vector<int> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return Compare(items[a], items[b]) < 0; });
    QStringList sortedItems;
    std::vector<TObject*> sortedObjects;
    for (int i : order) {
        sortedItems << items[i];
        sortedObjects.push_back(objects[static_cast<std::size_t>(i)]);
    }
    items = sortedItems;
    objects = sortedObjects;
    Changed();
}

// Switching on sorts the existing items before `AddObject` starts to depend on their order.
// Switching off leaves them where they are.
void TStringList::SetSorted(bool value)
{
    if (value && !sorted)
        Sort();
    sorted = value;
}

// The name ends at the first '=': "a=b=c" has the name "a" and the value "b=c". An item without
// '=' gives a null string here and in `ValueFromIndex`, and `IndexOfName` passes over it.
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

// A missing name and a name with nothing after its '=' both give an empty result; `IndexOfName`
// tells them apart.
QString TStringList::Values(const QString& name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? QString() : ValueFromIndex(index);
}

// An empty value removes the first entry of that name, or does nothing if there is none. Otherwise
// the entry is rewritten with the name as spelled in this call, or added.
void TStringList::SetValue(const QString& name, const QString& value)
{
    const int index = IndexOfName(name);
    if (value.isEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    if (index >= 0)
        SetStrings(index, name + '=' + value);
    else
        Add(name + '=' + value);
}

QString TStringList::Delimited(const QStringList& list, QChar delimiter, QChar quote)
{
    // A single empty item is written as a pair of quotes, since empty text would be read back as a
    // list without items.
    if (list.size() == 1 && list[0].isEmpty())
        return QString(2, quote);
    QString out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += delimiter;
        const QString& item = list[i];
        // Spaces and control characters need quotes as well, because a non-strict split breaks
        // items at them. Quotes inside are doubled: say "hi" becomes "say ""hi""".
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
    // Unless strict, characters 1 to 32 are skipped around items and also end an unquoted one: "a
    // b,c" gives three items, but only "a b" and "c" when strict.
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
                // A quote that is never closed takes the rest of the text into the item.
                if (next < 0) {
                    item += QStringView(text).mid(i);
                    i = n;
                    break;
                }
                item += QStringView(text).mid(i, next - i);
                i = next + 1;
                // A doubled quote inside the quotes stands for one quote character, and the item
                // goes on.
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
            // A delimiter at the very end is followed by one more, empty item: "a," gives "a" and
            // "".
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
    ReplaceAll(SplitDelimited(text, Delimiter, QuoteChar, StrictDelimiter));
}

// Uses the comma and double quote whatever `Delimiter` and `QuoteChar` hold; the setter likewise
// splits non-strictly whatever `StrictDelimiter` says.
QString TStringList::CommaText() const
{
    return Delimited(items, ',', '"');
}

void TStringList::SetCommaText(const QString& text)
{
    ReplaceAll(SplitDelimited(text, ',', '"', false));
}

QString TStringList::Text() const
{
    QString out;
    for (const QString& item : items)
        out += item + "\r\n";
    return out;
}

// Lines may end in CR, LF or CR LF, the last counting as one break. A break at the end adds no
// empty line, which matches `Text` ending its last item with one: "a\r\n" gives one line,
// "a\r\n\r\n" gives "a" and "".
void TStringList::SetText(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines << text.mid(start, i - start);
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines << text.mid(start);
    ReplaceAll(lines);
}

} // namespace rtl
