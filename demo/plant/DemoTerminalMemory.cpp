#include "demo/plant/DemoTerminalMemory.h"

#include "protocol/PayloadBytes.h"

QByteArray DemoTerminalMemory::Image(std::uint16_t terminal) const
{
    {
        std::lock_guard lock(guard);
        if (const auto at = restored.find(terminal); at != restored.end())
            return at->second;
    }
    // Word n holds the terminal in its high half and n in its low half: a back-up shows whose it is.
    QByteArray image(ImageWords * 4, 0);
    for (std::uint32_t n = 0; n < ImageWords; ++n)
        PutU32(reinterpret_cast<std::uint8_t*>(image.data()) + 4 * n, (std::uint32_t(terminal) << 16) | n);
    return image;
}

void DemoTerminalMemory::Restore(std::uint16_t terminal, const QByteArray& image)
{
    std::lock_guard lock(guard);
    restored[terminal] = image;
}
