#pragma once
#include <QString>
#include <QStringList>

// A list of texts with the platform's name=value and delimited-text conventions. Names and
// `IndexOf` compare without regard to case unless `CaseSensitive` is set.
namespace rtl {

class TStringList {
public:
    TStringList() = default;

    int Count() const { return static_cast<int>(items.size()); }
    // Index out of range raises EListError "List index out of bounds (n)".
    const QString& operator[](int index) const;
    const QString& Strings(int index) const { return (*this)[index]; }
    void SetStrings(int index, const QString& text);

    // With `Sorted`, Add inserts at the sorted place (duplicates accepted).
    int Add(const QString& text);
    void Insert(int index, const QString& text);
    void Delete(int index);
    void Clear() { items.clear(); }
    int IndexOf(const QString& text) const;
    void Sort();
    bool Sorted() const { return sorted; }
    void SetSorted(bool value);
    bool CaseSensitive = false;

    // "name=value" items: the name is the text before the first "=".
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    int IndexOfName(const QString& name) const;
    QString Values(const QString& name) const;
    // An empty value removes the item; a new name is added at the end.
    void SetValue(const QString& name, const QString& value);

    // Items joined by `Delimiter`; an item holding a blank, a control character, the quote or the
    // delimiter is quoted, with quotes doubled. Setting splits at the delimiter and, unless
    // `StrictDelimiter`, at blanks too; quoted parts keep blanks and delimiters.
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QChar Delimiter = ',';
    QChar QuoteChar = '"';
    bool StrictDelimiter = false;

    // DelimitedText with "," and '"' and blanks as separators, whatever the properties hold.
    QString CommaText() const;
    void SetCommaText(const QString& text);

    // Items each ended by CR LF; setting splits at CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString& text);

    const QStringList& Items() const { return items; }

private:
    int Compare(const QString& a, const QString& b) const;
    void CheckIndex(int index) const;
    static QString Delimited(const QStringList& items, QChar delimiter, QChar quote);
    static QStringList SplitDelimited(const QString& text, QChar delimiter, QChar quote, bool strict);

    QStringList items;
    bool sorted = false;
};

} // namespace rtl
