#pragma once
#include <QByteArray>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace fake {

struct Frame;

// The blobs stations store on the demo server ('t'24): kept under their id (a new one for id 0)
// with their stamp for as long as the server runs, so a station that comes back reads them again.
class DemoBlobs {
public:
    struct Blob {
        QByteArray content;
        double stamp = 0;
    };
    static constexpr std::uint32_t FirstID = 100;

    // The answer to a store request: 't'12 with the blob's id.
    QByteArray Store(const Frame& request);
    std::optional<Blob> Find(std::uint32_t id) const;

private:
    mutable std::mutex guard;
    std::map<std::uint32_t, Blob> blobs;
    std::uint32_t nextID = FirstID;
};

} // namespace fake
