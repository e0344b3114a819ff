#pragma once
#include <QByteArray>
#include <cstdint>
#include <map>
#include <mutex>

// The parameter memory of each terminal, as stations back it up and restore it: a word per
// parameter number, made up by the demo until a station restores an image, which is then kept
// byte for byte.
class DemoTerminalMemory {
public:
    static constexpr int ImageWords = 1024;
    QByteArray Image(std::uint16_t terminal) const;
    void Restore(std::uint16_t terminal, const QByteArray& image);

private:
    mutable std::mutex guard;
    std::map<std::uint16_t, QByteArray> restored;
};
