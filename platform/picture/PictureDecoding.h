#pragma once
#include "platform/picture/Metafile.h"

#include <QByteArray>
#include <QSize>

#include <functional>
#include <memory>

namespace picture {

// The decode of one owner's picture in a process of its own (DecoderChild.h), waited for on a
// worker thread, so that a picture that takes long never holds the thread that shows it and one
// that takes too much is ended by the kernel. The result comes back on the thread that started the
// decode (it needs that thread's event loop); a newer decode, Drop() or the owner's end drops an
// older one: its process is ended at once and its result never reaches an owner that is gone or
// showing newer bytes.
class TPictureDecoding {
public:
    using TDone = std::function<void(const TDecodedPicture&)>;

    TPictureDecoding();
    ~TPictureDecoding();
    TPictureDecoding(const TPictureDecoding&) = delete;
    TPictureDecoding& operator=(const TPictureDecoding&) = delete;

    // Decodes the bytes at `drawAt` (the picture's own size when empty) and calls `done` with the
    // result, unless dropped first.
    void Start(const QByteArray& bytes, TDone done) { Start(bytes, TDrawAt(), std::move(done)); }
    void Start(const QByteArray& bytes, const TDrawAt& drawAt, TDone done);
    void Drop();
    // True from a start until its result was handed over or dropped.
    bool Busy() const;

private:
    struct TOwner;
    std::shared_ptr<TOwner> owner;
};

} // namespace picture
