#pragma once
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RtlObject.h"

#include <QString>
#include <QStringList>

#include <vector>

// A list of texts with the platform's name=value and delimited-text conventions. Names and
// `IndexOf` compare without regard to case unless `CaseSensitive` is set. Each item may carry an
// object, which the list never owns. Every change fires `OnChange` once, or once at the end of the
// outermost `BeginUpdate`/`EndUpdate` bracket when something changed inside it.
namespace rtl {

// What a sorted list does when `Add` meets an equal item.
enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TObject {
public:
    TStringList() = default;

    int Count() const { return static_cast<int>(items.size()); }
    // Index out of range raises EListError "List index out of bounds (n)".
    const QString& operator[](int index) const;
    const QString& Strings(int index) const { return (*this)[index]; }
    void SetStrings(int index, const QString& text);

    // With `Sorted`, Add inserts at the sorted place; an equal item there is accepted, ignored
    // (its index is returned) or refused with EListError, as `Duplicates` says.
    int Add(const QString& text);
    int AddObject(const QString& text, TObject* object);
    void Insert(int index, const QString& text);
    void InsertObject(int index, const QString& text, TObject* object);
    void Delete(int index);
    void Clear();
    TDuplicates Duplicates = dupAccept;

    TObject* Objects(int index) const;
    void SetObjects(int index, TObject* object);
    int IndexOfObject(const TObject* object) const;

    void BeginUpdate() { ++updateCount; }
    void EndUpdate();
    bool Updating() const { return updateCount > 0; }
    TNotifyEvent OnChange;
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
    void Changed();
    void InsertItem(int index, const QString& text, TObject* object);
    void ReplaceAll(const QStringList& texts);
    int Compare(const QString& a, const QString& b) const;
    void CheckIndex(int index) const;
    static QString Delimited(const QStringList& items, QChar delimiter, QChar quote);
    static QStringList SplitDelimited(const QString& text, QChar delimiter, QChar quote, bool strict);

    QStringList items;
    std::vector<TObject*> objects;
    bool sorted = false;
    int updateCount = 0;
    bool changedWhileUpdating = false;
};

} // namespace rtl
