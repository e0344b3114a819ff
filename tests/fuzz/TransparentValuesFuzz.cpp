#include "devices/TransparentValue.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The transparent page's value field: the words read from a device's registers shown as text in
// the chosen format, and the text a user typed turned into the words to write. The first byte
// picks the type and format, the next eight are the words read, the rest is the typed text.
// Whatever the input, nothing crashes; a value read and written back as shown writes the same
// value (unless it is no finite number, which no field takes); and a typed value that is taken
// reads back as text that is taken as the same value.
namespace {

// The words a value of the type occupies; the others are never sent.
TTransparentWords Used(TTransparentType type, TTransparentWords words)
{
    for (int i = TransparentTypeInfo(type).Words; i < 4; ++i)
        words[static_cast<std::size_t>(i)] = 0;
    return words;
}

// The number the words of a "float" or "double" hold.
double FloatingValue(TTransparentType type, const TTransparentWords& words)
{
    if (type == TTransparentType::Float) {
        const std::uint32_t bits = words[0] | std::uint32_t{words[1]} << 16;
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::uint64_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = bits << 16 | words[static_cast<std::size_t>(i)];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The same value: the same words, but for a zero, which is shown without its sign.
bool SameValue(TTransparentType type, const TTransparentWords& written, const TTransparentWords& read)
{
    if (TransparentTypeInfo(type).Floating)
        return FloatingValue(type, written) == FloatingValue(type, read);
    return written == Used(type, read);
}

void ReadThenWrite(TTransparentType type, const TTransparentWords& read, int format)
{
    const QString shown = DecodeTransparentValue(type, read, format);
    const std::optional<TTransparentWords> written = EncodeTransparentValue(type, shown);
    if (TransparentTypeInfo(type).Floating && !std::isfinite(FloatingValue(type, read))) {
        if (written)
            std::abort();
        return;
    }
    if (!written || !SameValue(type, *written, read))
        std::abort();
}

} // namespace

int FuzzTransparentValues(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return 0;
    const auto type = static_cast<TTransparentType>(data[0] % TransparentTypeCount);
    const int format = data[0] / TransparentTypeCount % 2 + 1;
    TTransparentWords read{};
    for (std::size_t i = 0; i < 4; ++i)
        read[i] = static_cast<std::uint16_t>(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    ReadThenWrite(type, read, format);

    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data + 9), static_cast<qsizetype>(size - 9));
    (void)ParseFieldNumber(typed);
    if (const std::optional<TTransparentWords> words = EncodeTransparentValue(type, typed)) {
        if (*words != Used(type, *words))
            std::abort();
        ReadThenWrite(type, *words, format);
    }
    return 0;
}
