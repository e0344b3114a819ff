/*
 * Judges whether a saved image may replace a terminal's memory, from the plainest test to the
 * finest: content, whole words, size, then the terminal number in the words.
 */
#include "client/TerminalMemoryImage.h"

#include "protocol/PayloadBytes.h"

#include <QIODevice>

namespace {
constexpr qsizetype WordSize = 4;
} // namespace

TRestoreRefusal CheckImageWords(const QByteArray& image)
{
    if (image.isEmpty())
        return TRestoreRefusal::Empty;
    return image.size() % WordSize == 0 ? TRestoreRefusal::None : TRestoreRefusal::PartWord;
}

TRestoreRefusal CheckImageAgainstMemory(const QByteArray& image, const QByteArray& memory, std::uint32_t terminal)
{
    if (const TRestoreRefusal words = CheckImageWords(image); words != TRestoreRefusal::None)
        return words;
    if (image.size() != memory.size())
        return TRestoreRefusal::WrongSize;
    // Only a memory that shows whose it is can tell another terminal's image from its own.
    if (TerminalNamedBy(memory) == terminal && TerminalNamedBy(image) != terminal)
        return TRestoreRefusal::NotThisTerminal;
    return TRestoreRefusal::None;
}

std::optional<std::uint32_t> TerminalNamedBy(const QByteArray& image)
{
    // The loop below reads 4 bytes at a time, so a part word must be turned away first.
    if (image.isEmpty() || image.size() % WordSize != 0)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.constData());
    // Words 0x00050001 and 0x00050200 both name terminal 5; a single 0x00060000 among them makes
    // the answer none.
    const std::uint32_t named = GetU32(bytes) >> 16;
    if (named == 0)
        return std::nullopt;
    for (qsizetype at = WordSize; at < image.size(); at += WordSize)
        if (GetU32(bytes + at) >> 16 != named)
            return std::nullopt;
    return named;
}

QByteArray ReadWholeImage(QIODevice& source)
{
    // A sequential source cannot seek, so it is read from where it stands.
    if (!source.isSequential())
        source.seek(0);
    return source.readAll();
}
