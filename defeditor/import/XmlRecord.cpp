/*
 * Reads typed values from the child elements of one XML record. The getters fetch their child
 * through Required, which throws when it is missing, then try cheap ASCII paths before decoding
 * the text. Values that cannot be read as the wanted number or version raise a runtime_error
 * naming the value, the child and the record, while Boolean takes whatever it does not know as
 * false. The record refers to its element, so the document must outlive it.
 */
#include "defeditor/import/XmlRecord.h"

#include "app/core/VuskCore.h"
#include "defeditor/import/XmlDocument.h"
#include "platform/rtl/AnsiString.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <stdexcept>

namespace {

constexpr std::int32_t MissingText = 99820;
constexpr std::int32_t NotANumberText = 99821;
constexpr std::int32_t NotAVersionText = 99822;

QString Message(std::int32_t textID)
{
    // Without VuskCore the exceptions are still thrown, only with an empty message.
    return VuskCore ? VuskCore->GetText(textID) : QString();
}

// Blanks around the number are allowed. Anything else beside it, or a value outside 32 bits, is
// refused.
bool ParseInteger(const QString& text, std::int32_t& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok, 10);
    return ok;
}

bool PlainAscii(const char* text, const char*& end)
{
    end = text;
    while (*end != '\0' && static_cast<unsigned char>(*end) < 0x80)
        ++end;
    return *end == '\0';
}

} // namespace

// The quick path for the usual numbers. Nine digits at most (999999999) always fit into 32 bits,
// which the cast in Integer relies on. False means only "not in this simple form": "2147483647", "
// 5" and "+5" go on to the slower parsing. `value` is then left untouched.
bool ReadPlainDigits(const char* text, std::int64_t& value)
{
    constexpr int MostDigits = 9;
    if (!text)
        return false;
    const bool negative = *text == '-';
    const char* digit = negative ? text + 1 : text;
    std::int64_t number = 0;
    int count = 0;
    for (; *digit >= '0' && *digit <= '9'; ++digit, ++count) {
        if (count == MostDigits)
            return false;
        number = number * 10 + (*digit - '0');
    }
    if (*digit != '\0' || count == 0)
        return false;
    value = negative ? -number : number;
    return true;
}

QString DecodeXmlText(const char* text)
{
    if (!text)
        return {};
    // Plain ASCII reads alike in both encodings.
    if (const char* end = nullptr; PlainAscii(text, end))
        return QString::fromLatin1(text, end - text);
    const QByteArray bytes(text);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    // One invalid sequence sends the whole text to the ANSI reading, such as a byte 0xE9 followed
    // by a plain letter.
    return utf8.hasError() ? rtl::AnsiToString(bytes) : decoded;
}

QByteArray XmlTextUtf8(const char* text)
{
    if (!text)
        return {};
    if (const char* end = nullptr; PlainAscii(text, end))
        return QByteArray(text, end - text);
    return DecodeXmlText(text).toUtf8();
}

TXmlRecord::TXmlRecord(const TXmlElement& element, std::int32_t nameText, std::int64_t first,
                       std::int64_t second)
    : Element(element), nameText(nameText), first(first), second(second)
{
}

QString TXmlRecord::Name() const
{
    const QString format = Message(nameText);
    QString name = format.arg(first);
    // A format without "%2" names the record by its first number alone.
    return format.contains(QLatin1String("%2")) ? name.arg(second) : name;
}

const TXmlElement* TXmlRecord::Child(const char* name) const
{
    // The index is built at the first lookup and serves the later ones.
    if (!children)
        children.emplace(Element);
    return children->Find(name);
}

const TXmlElement& TXmlRecord::Required(const char* name) const
{
    const TXmlElement* child = Child(name);
    if (!child)
        throw std::runtime_error(Message(MissingText).arg(QString::fromLatin1(name), Name()).toStdString());
    return *child;
}

void TXmlRecord::RaiseNotANumber(const char* name, const QString& text) const
{
    throw std::runtime_error(Message(NotANumberText).arg(text, QString::fromLatin1(name), Name()).toStdString());
}

std::int32_t TXmlRecord::Integer(const char* name) const
{
    const char* raw = Required(name).GetText();
    if (std::int64_t plain = 0; ReadPlainDigits(raw, plain))
        return static_cast<std::int32_t>(plain);
    // An empty element has a null text, which decodes to an empty string and is refused below.
    const QString text = DecodeXmlText(raw);
    std::int32_t value = 0;
    if (!ParseInteger(text, value))
        RaiseNotANumber(name, text);
    return value;
}

double TXmlRecord::Float(const char* name) const
{
    const char* raw = Required(name).GetText();
    if (std::int64_t plain = 0; ReadPlainDigits(raw, plain))
        return static_cast<double>(plain);
    const QString text = DecodeXmlText(raw).trimmed();
    QLocale user;
    // With a comma as the user's decimal sign, "1,5" is read here and "1.5" by the C locale below.
    // If group separators were accepted, a German locale would read "1.500" as 1500 instead of
    // leaving it to the C locale, which gives 1.5.
    user.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = user.toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        RaiseNotANumber(name, text);
    return value;
}

bool TXmlRecord::Boolean(const char* name) const
{
    const char* text = Required(name).GetText();
    // Only the exact text "True" counts; "true", "1" and an empty element are false.
    return text && QByteArray(text) == "True";
}

QString TXmlRecord::Text(const char* name) const
{
    return DecodeXmlText(Required(name).GetText());
}

std::vector<std::int32_t> TXmlRecord::IntegerList(const char* name, bool* absent) const
{
    // With `absent` given, a missing child is reported there and yields an empty list; without it,
    // Required throws.
    if (absent) {
        *absent = Child(name) == nullptr;
        if (*absent)
            return {};
    }
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    std::vector<std::int32_t> items;
    const QString text = DecodeXmlText(Required(name).GetText());
    // Commas and blanks separate alike and empty items are skipped, so `1,"2"  3` gives 1, 2, 3
    // and an empty text gives an empty list.
    for (QString item : text.split(separators, Qt::SkipEmptyParts)) {
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (item.size() >= 2 && item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"')))
            item = item.mid(1, item.size() - 2);
        std::int32_t value = 0;
        if (!ParseInteger(item, value))
            RaiseNotANumber(name, item);
        items.push_back(value);
    }
    return items;
}

std::int32_t TXmlRecord::Version(const char* name) const
{
    const QString text = DecodeXmlText(Required(name).GetText());
    std::int32_t value = 0;
    // A negative number parses well but is no version, so "-1" is refused with the same message as
    // "abc".
    if (!ParseInteger(text, value) || value < 0)
        throw std::runtime_error(Message(NotAVersionText).arg(text, QString::fromLatin1(name), Name()).toStdString());
    return value;
}
