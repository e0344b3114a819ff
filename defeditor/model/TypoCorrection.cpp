/*
 * Corrects typos in stored UTF-8 text by searching a lower-cased copy and replacing the same byte
 * span in both buffers. This only works while the copy has the same length and layout as the
 * stored text, which ASCII-only lowering preserves. The sketch lets a caller skip the exact search
 * for most pairs.
 */
#include "defeditor/model/TypoCorrection.h"

#include "defeditor/model/TypoList.h"

#include <QString>

namespace {

bool IsWordByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z');
}

} // namespace

QByteArray AsciiLowerCase(const QByteArray& stored)
{
    QByteArray lower = stored;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::uint64_t BytePairSketch(const QByteArray& text)
{
    std::uint64_t sketch = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const auto pair = static_cast<unsigned>(static_cast<unsigned char>(text[i - 1])) * 31u +
                          static_cast<unsigned char>(text[i]);
        // For "ab" the pair value is 97 * 31 + 98 = 3105, and 3105 % 64 sets bit 33.
        sketch |= std::uint64_t{1} << (pair % 64u);
    }
    return sketch;
}

qsizetype FindWholeWord(const QByteArray& lower, const QByteArray& wrong)
{
    // An empty text would match everywhere, and front() and back() need at least one byte.
    if (wrong.isEmpty())
        return -1;
    const bool openEdge = wrong.front() == ' ';
    const bool closeEdge = wrong.back() == ' ';
    for (qsizetype at = lower.indexOf(wrong); at >= 0; at = lower.indexOf(wrong, at + 1)) {
        const qsizetype end = at + wrong.size();
        const bool startsWord = openEdge || at == 0 || !IsWordByte(lower[at - 1]);
        const bool endsWord = closeEdge || end == lower.size() || !IsWordByte(lower[end]);
        if (startsWord && endsWord)
            return at;
    }
    return -1;
}

bool CorrectStoredText(QByteArray& stored, QByteArray& lower, const TTypoPair& pair)
{
    // Searched exactly as given, so the pair's ASCII letters must already be lower case to match
    // the lowered text.
    const QByteArray wrong = pair.Wrong.toUtf8();
    const qsizetype at = FindWholeWord(lower, wrong);
    if (at < 0)
        return false;
    QString correction = pair.Correction;
    if (wrong.front() == ' ' && !correction.startsWith(QLatin1Char(' ')))
        correction.prepend(QLatin1Char(' '));
    if (wrong.back() == ' ' && !correction.endsWith(QLatin1Char(' ')))
        correction.append(QLatin1Char(' '));
    if (at == 0 && !correction.isEmpty())
        correction[0] = correction[0].toUpper();
    const QByteArray replacement = correction.toUtf8();
    stored.replace(at, wrong.size(), replacement);
    lower.replace(at, wrong.size(), AsciiLowerCase(replacement));
    return true;
}
