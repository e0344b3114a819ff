#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// One element of a TXmlDocument. Elements, and the attributes of each right after it, lie in one
// array; links are distances within it, so that they hold while the array grows.
class TXmlElement {
public:
    const char* Name() const { return name; }
    // The first child element, or the first of that name; null when there is none.
    const TXmlElement* FirstChildElement(const char* name = nullptr) const;
    // The next element under the same parent, or the next of that name; null when there is none.
    const TXmlElement* NextSiblingElement(const char* name = nullptr) const;
    // The text when the element's first content is text (entities and line ends resolved), else null.
    const char* GetText() const { return text; }
    // The value of that attribute, or null.
    const char* Attribute(const char* name) const;

private:
    friend class TXmlParser;

    const TXmlElement* Following(std::int32_t distance, const char* name) const;

    const char* name = "";
    const char* text = nullptr;
    std::uint32_t nameLength = 0;
    std::uint32_t textLength = 0;
    std::int32_t firstChild = 0;
    std::int32_t nextSibling = 0;
    std::int32_t attributeCount = 0;
};

// Why a document was not read: its kind, the line it was met on (1-based; 0 for a file that
// cannot be read) and the element or attribute names the kind tells of, so that a window can say
// it in the user's language.
struct TXmlFault {
    enum TKind {
        None,
        Unreadable,
        Empty,
        TextAfterLastElement,
        NotClosed,          // element First
        EndTagMismatch,     // end tag First, open element Second
        EndTagWithoutStart, // end tag First
        BrokenEndTag,
        NoElementName,
        BrokenTag,          // in element First
        UnquotedValue,      // in element First
        ValueNotClosed,     // in element First
        AttributeTwice,     // attribute First in element Second
        CommentNotClosed,
        CdataNotClosed,
        DeclarationNotClosed,
    };
    TKind Kind = None;
    int Line = 0;
    QString First;
    QString Second;
};

// The words of a fault's reason with the names it tells of put in: %1 the first, %2 the second.
QString XmlFaultWords(const QString& words, const TXmlFault& fault);

// A whole XML document read at once into a compact tree over one copy of its bytes, to which
// names, texts and attribute values point: a large export takes a fraction of the memory and
// time of a general-purpose tree. Read leniently, as such exports have always been read: a UTF-8
// byte order mark is skipped, bytes are kept as they are (the import decides their encoding), the
// five named entities and numeric character references are resolved and anything else after an
// ampersand is kept, line ends become "\n", blanks alone between elements are no text, comments
// are passed over, and declarations and processing instructions are skipped. A document that is
// not well formed (tags that do not match or are left open, a broken tag, attribute, comment or
// section, an attribute twice, no content at all) is refused with the line and the reason.
class TXmlDocument {
public:
    TXmlDocument() = default;
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Reads the document; false when it is not well formed (ErrorText says why), and then the
    // document holds no elements.
    bool Parse(QByteArray data);
    bool Parse(const char* data, std::size_t size) { return Parse(QByteArray(data, static_cast<qsizetype>(size))); }
    // Reads the document of that file; false when it cannot be read or is not well formed.
    bool LoadFile(const QString& path);
    bool Error() const { return !error.isEmpty(); }
    // Why the last read failed ("line N: reason", or the file's own error) in English, for the
    // log; else empty.
    const QString& ErrorText() const { return error; }
    const TXmlFault& Fault() const { return fault; }

    // The first top-level element, or the first of that name.
    const TXmlElement* FirstChildElement(const char* name = nullptr) const;

private:
    QByteArray bytes;
    std::vector<TXmlElement> elements;
    QString error;
    TXmlFault fault;
};
