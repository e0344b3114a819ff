#pragma once
#include "defeditor/import/XmlChildIndex.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TXmlElement;

// The text of an element or attribute of a definitions XML document: UTF-8 when the bytes are
// valid UTF-8 (this program's export), else the Windows code page the original engine wrote.
QString DecodeXmlText(const char* text);
// The same text as UTF-8 bytes, for storing.
QByteArray XmlTextUtf8(const char* text);
// A text of nothing but decimal digits, a minus sign before them allowed, short enough that it
// reads alike as an integer and as a number in every notation: most values of a document are such.
bool ReadPlainDigits(const char* text, std::int64_t& value);

// One record element of a definitions XML document (an application, group, parameter, ...), its
// values read by the first child of each name in the notations of the format. A value element
// that is absent, or whose text is no value of its notation, raises an error naming the element,
// the record (an application text with one or two numbers, e.g. "parameter 3 of group 1200",
// formatted only then) and the text.
class TXmlRecord {
public:
    TXmlRecord(const TXmlElement& element, std::int32_t nameText, std::int64_t first,
               std::int64_t second = 0);

    const TXmlElement& Element;
    QString Name() const;

    // The first child of that name, or null.
    const TXmlElement* Child(const char* name) const;
    std::int32_t Integer(const char* name) const;
    // In the user's number notation, or with a decimal point when that fails.
    double Float(const char* name) const;
    double DateTime(const char* name) const { return Float(name); }
    // True for exactly "True".
    bool Boolean(const char* name) const;
    QString Text(const char* name) const;
    // A comma list of integers (blanks separate too, double quotes may enclose an item); `absent`
    // tells when there is no such element, else an absent element raises.
    std::vector<std::int32_t> IntegerList(const char* name, bool* absent = nullptr) const;
    // An application version word: an Integer from 0 to 2147483647.
    std::int32_t Version(const char* name) const;

private:
    const TXmlElement& Required(const char* name) const;
    [[noreturn]] void RaiseNotANumber(const char* name, const QString& text) const;

    std::int32_t nameText;
    std::int64_t first;
    std::int64_t second;
    // Made at the first lookup: a record reads most of its children.
    mutable std::optional<TXmlChildIndex> children;
};
