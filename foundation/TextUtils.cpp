/*
 * Trims, wipes and copies texts and draws random numbers. The wipe writes into storage that
 * several strings may share, so a text that must outlive it has to go through OwnCopy beforehand;
 * a plain QString copy would be wiped too.
 */
#include "foundation/TextUtils.h"

#include "platform/rtl/OSError.h"

#include <openssl/err.h>
#include <openssl/rand.h>

bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 9 && u <= 13) || u == 32 || u == 133 || u == 160 || u == 5760 || (u >= 8192 && u <= 8202) ||
           u == 8232 || u == 8233 || u == 8239 || u == 12288;
}

bool IsControlChar(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 31 || (u >= 127 && u <= 159);
}

void TrimTextInPlace(QString& text, TCharTest test)
{
    if (text.isEmpty())
        return;
    if (!test)
        test = IsBlank;
    auto dropped = [test](QChar c) { return test(c) || IsControlChar(c); };
    // The end is trimmed first. If nothing remains the text is cleared; otherwise a kept character
    // stops the search from the front.
    qsizetype end = text.size();
    while (end > 0 && dropped(text[end - 1]))
        --end;
    if (end == 0) {
        text.clear();
        return;
    }
    qsizetype start = 0;
    while (start < end && dropped(text[start]))
        ++start;
    if (start == 0 && end == text.size())
        return;
    text = text.mid(start, end - start);
}

QString TrimText(const QString& text, TCharTest test)
{
    QString copy = text;
    TrimTextInPlace(copy, test);
    return copy;
}

void WipeText(QString& text)
{
    if (text.isEmpty())
        return;
    // Writing through the shared block on purpose: every copy of a password must lose it.
    QChar* chars = text.data_ptr().isMutable() ? const_cast<QChar*>(text.constData()) : text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        chars[i] = QChar(static_cast<char16_t>(i & 0xFFFF));
}

QString OwnCopy(const QString& text)
{
    // Building from pointer and length allocates new storage, where plain copying would share it.
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}

std::int32_t RandomBelow(std::int32_t n)
{
    if (n <= 0)
        return 0;
    std::uint32_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
        throw rtl::EOSError("The random generator failed", ERR_get_error());
    // Clearing the top bit keeps the number within the signed range: 0x80000007 becomes 7, and
    // with n = 5 the result is 2.
    return static_cast<std::int32_t>((value & 0x7FFFFFFF) % static_cast<std::uint32_t>(n));
}
