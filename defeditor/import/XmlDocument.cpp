/*
 * Parses XML into one flat array of elements whose names and texts point into the document's own
 * bytes. Parse hands the bytes to TXmlParser, whose Run jumps from one "<" to the next, resolves
 * text on the spot and keeps the elements still open on a stack. Only after a successful run are
 * the strings ended with NULs, which the lookups in TXmlElement rely on. On a fault the parser
 * leaves its kind, place and names, from which Parse makes the error text before it drops the
 * elements.
 */
#include "defeditor/import/XmlDocument.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Bits, so that one byte can be in several classes: a letter both starts a name and continues it,
// a digit only continues it.
enum : std::uint8_t { Blank = 1, NameStart = 2, NameChar = 4 };

// The class of each byte: looked up once per byte of the document.
constexpr std::array<std::uint8_t, 256> CharClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (const char c : {' ', '\t', '\n', '\r', '\v', '\f'})
        classes[static_cast<unsigned char>(c)] = Blank;
    for (int c = 0; c < 256; ++c) {
        // Bytes from 0x80 up count as name characters, so names outside ASCII pass without being
        // decoded, whatever their encoding.
        const bool start = c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_';
        if (start)
            classes[c] = NameStart | NameChar;
        else if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            classes[c] = NameChar;
    }
    return classes;
}();

bool Is(char c, std::uint8_t kind)
{
    // Where char is signed, a byte such as 0xE9 would be a negative index without the cast.
    return (CharClasses[static_cast<unsigned char>(c)] & kind) != 0;
}

bool IsBlank(char c)
{
    return Is(c, Blank);
}

// The first character of `from` .. `to` that is no blank, or null.
const char* FirstContent(const char* from, const char* to)
{
    for (; from < to; ++from)
        if (!IsBlank(*from))
            return from;
    return nullptr;
}

// Writes the character as one to four bytes and moves `out` past them. For example 0xE9 is below
// 0x800 and becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
void AppendUtf8(std::uint32_t code, char*& out)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The value of "&#NNN;" or "&#xHH;" at `in` (before `to`), with the place after it; 0 when it is
// no reference to a character.
std::uint32_t CharacterReference(const char* in, const char* to, const char*& after)
{
    const bool hex = in + 2 < to && in[2] == 'x';
    // Skips "&#x" or "&#". For "&#x41;" the digits then give 4 and 4 * 16 + 1 = 65, the letter A.
    const char* digit = in + (hex ? 3 : 2);
    std::uint32_t code = 0;
    for (const char* start = digit; digit < to; ++digit) {
        const char c = *digit;
        std::uint32_t value = 0;
        if (c >= '0' && c <= '9')
            value = static_cast<std::uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            value = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            value = static_cast<std::uint32_t>(c - 'A' + 10);
        else if (c == ';' && digit > start)
            break;
        else
            return 0;
        code = code * (hex ? 16 : 10) + value;
        // Checked after each digit, so that a long row of digits cannot wrap around: at most
        // 0x10FFFF * 16 + 15 is ever computed, which fits into 32 bits.
        if (code > 0x10FFFF)
            return 0;
    }
    // The text ended before a semicolon was met.
    if (digit == to)
        return 0;
    after = digit + 1;
    // "&#0;" also gives 0 here, so the caller keeps it as written and no NUL gets into a text.
    return code;
}

// Writes the character an entity at `in` stands for, or the ampersand itself when it is none
// (read leniently, as such files have been), and returns the place after what was read.
const char* ResolveEntity(const char* in, const char* to, char*& out)
{
    if (in + 1 < to && in[1] == '#') {
        const char* after = nullptr;
        if (const std::uint32_t code = CharacterReference(in, to, after); code != 0) {
            AppendUtf8(code, out);
            return after;
        }
    } else {
        static constexpr struct {
            std::string_view Name;
            char Value;
        } named[] = {{"quot", '"'}, {"amp", '&'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}};
        const std::string_view rest(in + 1, static_cast<std::size_t>(to - in - 1));
        for (const auto& entity : named)
            if (rest.size() > entity.Name.size() && rest.substr(0, entity.Name.size()) == entity.Name &&
                rest[entity.Name.size()] == ';') {
                *out++ = entity.Value;
                // The name plus the ampersand and the semicolon: 2 + 2 = 4 characters for "&lt;".
                return in + entity.Name.size() + 2;
            }
    }
    *out++ = '&';
    // Only the ampersand is consumed, and the caller copies what follows as plain text, so "&foo;"
    // stays as it is.
    return in + 1;
}

// Resolves line ends (CR LF, LF CR and a lone CR become LF) and, with `entities`, entities in
// place; the resolved text is never longer. Returns its length.
std::uint32_t ResolveInPlace(char* from, const char* to, bool entities)
{
    char* out = from;
    for (const char* in = from; in < to;) {
        const char c = *in;
        if (c == '\r' || c == '\n') {
            // Only two different characters make a pair: CR LF CR LF gives two line ends, and so
            // does LF LF.
            const char pair = c == '\r' ? '\n' : '\r';
            in += in + 1 < to && in[1] == pair ? 2 : 1;
            *out++ = '\n';
        } else if (c == '&' && entities) {
            in = ResolveEntity(in, to, out);
        } else {
            *out++ = *in++;
        }
    }
    return static_cast<std::uint32_t>(out - from);
}

} // namespace

// Reads a document in one pass without recursion, into the elements of a TXmlDocument; strings
// are resolved in place and ended with a NUL once the whole document is read, as each NUL goes
// where a character the reading still needs may stand.
class TXmlParser {
public:
    TXmlParser(char* begin, char* end, std::vector<TXmlElement>& elements)
        : begin(begin), p(begin), end(end), elements(elements)
    {
    }

    // False when the document is not well formed; Fault and Place say why and where.
    bool Run()
    {
        // A mere estimate to save regrowth. A document with more elements still moves the array,
        // so code that adds elements must hold indexes and not references.
        elements.reserve(static_cast<std::size_t>(end - begin) / 16 + 1);
        // Element 0 is a nameless parent of the top-level elements. Its entry stays at the bottom
        // of `open`, so a stack of size 1 means that no element is open.
        elements.emplace_back();
        open.push_back({0, 0, false});
        while (p < end) {
            auto* markup = static_cast<char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
            char* stop = markup ? markup : end;
            // Blanks alone are dropped, but a text with content is passed from `p` on and so keeps
            // its leading and trailing blanks.
            if (const char* content = FirstContent(p, stop)) {
                // Refused only behind the last markup. Text before or between top-level elements
                // goes to Content, which drops it for element 0.
                if (!markup && open.size() == 1)
                    return Fail(content, TXmlFault::TextAfterLastElement);
                Content(p, stop, true);
            }
            if (!markup)
                break;
            p = markup + 1;
            if (!Markup())
                return false;
        }
        if (open.size() > 1)
            return Fail(end, TXmlFault::NotClosed, Name(open.back().Element));
        // The size alone would not do: a document with nothing but a comment or declaration also
        // has no elements, yet is accepted.
        if (elements.size() == 1 && !FirstContent(begin, end))
            return Fail(end, TXmlFault::Empty);
        // Starts at 1 because the name of element 0 is a string literal, which must not be written
        // to. The NUL replaces the byte behind the string, such as the ">" of a tag, the "=" of an
        // attribute, or the closing quote.
        for (std::size_t index = 1; index < elements.size(); ++index) {
            TXmlElement& element = elements[index];
            const_cast<char*>(element.name)[element.nameLength] = '\0';
            if (element.text)
                const_cast<char*>(element.text)[element.textLength] = '\0';
        }
        return true;
    }

    const char* Place = nullptr;
    TXmlFault::TKind Fault = TXmlFault::None;
    std::string First, Second;

private:
    // An element whose end tag has not come yet. It is known by its index, as the array may move,
    // and LastChild is 0 while it has no child. Content tells that its first content has been met,
    // after which it can no longer get a text.
    struct TOpen {
        std::int32_t Element;
        std::int32_t LastChild;
        bool Content;
    };

    // Returns false so that callers can report and leave in one statement.
    bool Fail(const char* place, TXmlFault::TKind fault, std::string first = {}, std::string second = {})
    {
        Place = place;
        Fault = fault;
        First = std::move(first);
        Second = std::move(second);
        return false;
    }

    std::string Name(std::int32_t element) const
    {
        // Goes by the length because names have no NUL at their end while the document is being
        // read.
        return std::string(elements[element].name, elements[element].nameLength);
    }

    // Only the first content of an element is its text, as long as it is text.
    void Content(char* from, const char* to, bool entities)
    {
        TOpen& parent = open.back();
        // In "<a>x<b/>y</a>" the text of "a" is "x"; in "<a><b/>y</a>" the child came first, so
        // the text stays null.
        if (!parent.Content && parent.Element != 0) {
            TXmlElement& element = elements[parent.Element];
            element.text = from;
            element.textLength = ResolveInPlace(from, to, entities);
        }
        parent.Content = true;
    }

    // Moves past `terminator`, searched from `from`; false when the document ends first.
    bool SkipPast(const char* from, std::string_view terminator)
    {
        const std::string_view rest(from, static_cast<std::size_t>(end - from));
        const std::size_t found = rest.find(terminator);
        if (found == std::string_view::npos)
            return false;
        p = const_cast<char*>(from) + found + terminator.size();
        return true;
    }

    bool StartsWith(std::string_view prefix) const
    {
        return static_cast<std::size_t>(end - p) >= prefix.size() && std::string_view(p, prefix.size()) == prefix;
    }

    // Called with `p` just behind a "<"; on success `p` is behind the whole tag or section.
    bool Markup()
    {
        char* const start = p - 1;
        SkipBlanks();
        // When "<" is the last byte, `p` equals `end` and this reads the NUL that QByteArray keeps
        // behind its data. StartTag then finds no name and fails.
        if (*p == '/')
            return EndTag(start);
        if (*p != '!' && *p != '?')
            return StartTag(start);
        // A comment leaves the Content flag alone, so text behind it can still become the
        // element's text.
        if (StartsWith("!--"))
            return SkipPast(p + 3, "-->") || Fail(start, TXmlFault::CommentNotClosed);
        if (StartsWith("![CDATA[")) {
            char* const text = p + 8;
            if (!SkipPast(text, "]]>"))
                return Fail(start, TXmlFault::CdataNotClosed);
            // SkipPast has moved `p` behind "]]>", hence the 3. Entities stay unresolved in a
            // CDATA section, and an empty one gives an empty text, not null.
            Content(text, p - 3, false);
            return true;
        }
        // Unlike a comment, a declaration or processing instruction counts as first content, so
        // text after it is not taken.
        open.back().Content = true;
        return SkipPast(p, *p == '?' ? "?>" : ">") || Fail(start, TXmlFault::DeclarationNotClosed);
    }

    void SkipBlanks()
    {
        while (p < end && IsBlank(*p))
            ++p;
    }

    // Returns the length of the name and moves behind it, or returns 0 and stays put when no name
    // starts here.
    std::uint32_t ReadName()
    {
        const char* const start = p;
        if (p < end && Is(*p, NameStart))
            while (p < end && Is(*p, NameChar))
                ++p;
        return static_cast<std::uint32_t>(p - start);
    }

    bool StartTag(const char* start)
    {
        // The index the new element is about to get.
        const auto index = static_cast<std::int32_t>(elements.size());
        TXmlElement& element = elements.emplace_back();
        element.name = p;
        element.nameLength = ReadName();
        if (element.nameLength == 0)
            return Fail(start, TXmlFault::NoElementName);
        TOpen& parent = open.back();
        // Links are distances: a first child at 4 under a parent at 1 with two attributes gives
        // firstChild = 3. As nothing links to itself, 0 is free to mean "none".
        if (parent.LastChild != 0)
            elements[parent.LastChild].nextSibling = index - parent.LastChild;
        else
            elements[parent.Element].firstChild = index - parent.Element;
        parent.LastChild = index;
        parent.Content = true;
        for (;;) {
            SkipBlanks();
            if (p < end && *p == '>') {
                ++p;
                // Only now can children be added, so the attributes read by this loop lie directly
                // behind their element. An element closed with "/>" never gets onto the stack.
                open.push_back({index, 0, false});
                return true;
            }
            if (p + 1 < end && p[0] == '/' && p[1] == '>') {
                p += 2;
                return true;
            }
            if (!Attribute(index))
                return false;
        }
    }

    bool Attribute(std::int32_t owner)
    {
        const char* const start = p;
        char* const name = p;
        const std::uint32_t nameLength = ReadName();
        SkipBlanks();
        if (nameLength == 0 || p == end || *p != '=')
            return Fail(start, TXmlFault::BrokenTag, Name(owner));
        ++p;
        SkipBlanks();
        const char quote = p < end ? *p : '\0';
        if (quote != '"' && quote != '\'')
            return Fail(start, TXmlFault::UnquotedValue, Name(owner));
        char* const value = p + 1;
        auto* close = static_cast<char*>(std::memchr(value, quote, static_cast<std::size_t>(end - value)));
        if (!close)
            return Fail(start, TXmlFault::ValueNotClosed, Name(owner));
        const std::string_view attributeName(name, nameLength);
        // Up to here the array holds nothing but this element's own attributes behind `owner`, so
        // the scan to its end compares just those.
        for (std::int32_t other = owner + 1; other < static_cast<std::int32_t>(elements.size()); ++other)
            if (std::string_view(elements[other].name, elements[other].nameLength) == attributeName)
                return Fail(start, TXmlFault::AttributeTwice, std::string(attributeName), Name(owner));
        TXmlElement& attribute = elements.emplace_back();
        attribute.name = name;
        attribute.nameLength = nameLength;
        attribute.text = value;
        // Shortens the value only within its quotes; reading goes on from `close`, which stays
        // where it was.
        attribute.textLength = ResolveInPlace(value, close, true);
        // Reached by index, since emplace_back may have moved the array.
        ++elements[owner].attributeCount;
        p = close + 1;
        return true;
    }

    bool EndTag(const char* start)
    {
        ++p;
        const char* const name = p;
        const std::uint32_t length = ReadName();
        SkipBlanks();
        if (length == 0 || p == end || *p != '>')
            return Fail(start, TXmlFault::BrokenEndTag);
        ++p;
        const std::string_view closed(name, length);
        // Must come before the comparison, or the entry of element 0 could be taken for an open
        // element.
        if (open.size() == 1)
            return Fail(start, TXmlFault::EndTagWithoutStart, std::string(closed));
        const std::int32_t current = open.back().Element;
        if (std::string_view(elements[current].name, elements[current].nameLength) != closed)
            return Fail(start, TXmlFault::EndTagMismatch, std::string(closed), Name(current));
        open.pop_back();
        return true;
    }

    char* const begin;
    char* p;
    char* const end;
    std::vector<TXmlElement>& elements;
    std::vector<TOpen> open;
};

const TXmlElement* TXmlElement::Following(std::int32_t distance, const char* wanted) const
{
    // The first step uses the distance given, to a first child or a next sibling, and each further
    // step the nextSibling of the element reached. A distance of 0 ends the chain.
    for (const TXmlElement* element = this; distance != 0; distance = element->nextSibling) {
        element += distance;
        if (!wanted || std::strcmp(element->name, wanted) == 0)
            return element;
    }
    return nullptr;
}

const TXmlElement* TXmlElement::FirstChildElement(const char* wanted) const
{
    return Following(firstChild, wanted);
}

const TXmlElement* TXmlElement::NextSiblingElement(const char* wanted) const
{
    return Following(nextSibling, wanted);
}

const char* TXmlElement::Attribute(const char* wanted) const
{
    // The attributes are the `attributeCount` entries right behind the element in the array, so
    // `this` must be an element inside it and not a copy.
    for (std::int32_t index = 1; index <= attributeCount; ++index)
        if (std::strcmp(this[index].name, wanted) == 0)
            return this[index].text;
    return nullptr;
}

namespace {

// A name from the file as a message tells it: a hostile file's names may run to megabytes.
QString ToldName(const QString& name)
{
    constexpr qsizetype MaxToldName = 60;
    return name.size() <= MaxToldName ? name : name.left(MaxToldName) + QChar(0x2026);
}

} // namespace

QString XmlFaultWords(const QString& words, const TXmlFault& fault)
{
    // Both names go in with one call: with two calls in a row, a "%2" inside the first name would
    // be replaced by the second.
    if (words.contains(QLatin1String("%2")))
        return words.arg(ToldName(fault.First), ToldName(fault.Second));
    return words.contains(QLatin1String("%1")) ? words.arg(ToldName(fault.First)) : words;
}

namespace {

// The reason in English, for the log: a user is told it in his language from the fault.
QString FaultReason(const TXmlFault& fault)
{
    // Indexed by TKind, so the order must be that of the enum. The size follows from its last
    // kind, so a kind added behind that one must also change the size.
    static constexpr std::array<const char*, TXmlFault::DeclarationNotClosed + 1> Reasons = {
        "",
        "the file cannot be read",
        "the document is empty",
        "text after the last element",
        "element <%1> is not closed",
        "end tag </%1> does not match <%2>",
        "end tag </%1> without its start",
        "a broken end tag",
        "a tag has no element name",
        "a broken tag <%1>",
        "a value without quotes in <%1>",
        "an attribute value is not closed in <%1>",
        "attribute %1 twice in <%2>",
        "a comment is not closed",
        "a CDATA section is not closed",
        "a declaration is not closed",
    };
    return XmlFaultWords(QString::fromLatin1(Reasons[fault.Kind]), fault);
}

} // namespace

bool TXmlDocument::Parse(QByteArray data)
{
    // Like a C string, the document ends at a NUL byte.
    if (const qsizetype nul = data.indexOf('\0'); nul >= 0)
        data.truncate(nul);
    bytes = std::move(data);
    elements.clear();
    error.clear();
    fault = {};
    // The non-const data() detaches from a shared buffer, so resolving in place does not alter the
    // caller's QByteArray.
    char* begin = bytes.data();
    char* const end = begin + bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        begin += 3;
    TXmlParser parser(begin, end, elements);
    if (parser.Run())
        return true;
    fault.Kind = parser.Fault;
    fault.Line = static_cast<int>(std::count(bytes.constData(), static_cast<const char*>(parser.Place), '\n') + 1);
    fault.First = QString::fromUtf8(parser.First);
    fault.Second = QString::fromUtf8(parser.Second);
    error = QStringLiteral("line %1: %2").arg(fault.Line).arg(FaultReason(fault));
    // Without this, a caller could walk a half-read tree whose names have no NUL at their end.
    elements.clear();
    return false;
}

bool TXmlDocument::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        elements.clear();
        fault = {TXmlFault::Unreadable, 0, {}, {}};
        error = file.errorString();
        return false;
    }
    return Parse(file.readAll());
}

const TXmlElement* TXmlDocument::FirstChildElement(const char* wanted) const
{
    // The front is the nameless element 0. The array is empty before the first read and after a
    // failed one.
    return elements.empty() ? nullptr : elements.front().FirstChildElement(wanted);
}
