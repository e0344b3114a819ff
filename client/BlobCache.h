#pragma once
#include "platform/rtl/DateTime.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

// The local copies of server blobs: table "Blob" of the per-user database "userDB", one row per
// (server, blob ID). A missing or damaged database, a full disk or any other database error is
// logged and answered as "no row": the server's content still reaches the views.
namespace blobcache {

inline constexpr char DatabaseName[] = "userDB";
inline constexpr char TableName[] = "Blob";

struct TCachedBlob {
    rtl::TDateTime Stamp = 0;
    std::uint32_t Size = 0;
    // None when the row holds no data.
    std::optional<QByteArray> Data;
};

// The row of that server and blob, or none (also after an error).
std::optional<TCachedBlob> Read(std::int32_t serverID, std::uint32_t blobID);
// Updates the row in place or appends it, in one transaction; false after an error. A row of
// BackgroundWriteBytes or more, and any row after it until it is written, is written on a thread
// of its own: then true as soon as it is on its way (an error is logged), and Read() gives it
// meanwhile.
bool Write(std::int32_t serverID, std::uint32_t blobID, rtl::TDateTime stamp, std::uint32_t size,
           const QByteArray& data);
inline constexpr qsizetype BackgroundWriteBytes = 1024 * 1024;
// Waits until the rows on their way are in the file.
void WaitUntilWritten();

} // namespace blobcache
