#pragma once
#include "platform/picture/Metafile.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace picture {

// The decode of one owner's picture on a worker thread, so that a picture that takes long never
// holds the thread that shows it. The result comes back on the thread that started the decode
// (it needs that thread's event loop); a newer decode, Drop() or the owner's end drops an older
// one's result, so it never reaches an owner that is gone or showing newer bytes.
class TPictureDecoding {
public:
    using TDone = std::function<void(const TDecodedPicture&)>;

    TPictureDecoding();
    ~TPictureDecoding();
    TPictureDecoding(const TPictureDecoding&) = delete;
    TPictureDecoding& operator=(const TPictureDecoding&) = delete;

    // Decodes the bytes and calls `done` with the result, unless dropped first.
    void Start(const QByteArray& bytes, TDone done);
    void Drop();
    // True from a start until its result was handed over or dropped.
    bool Busy() const;

private:
    struct TOwner;
    std::shared_ptr<TOwner> owner;
};

} // namespace picture
