#include "platform/db/BlobStream.h"

#include "platform/db/Field.h"

namespace db {

TBlobStream::TBlobStream(const QByteArray& contents)
{
    setData(contents);
    open(QIODevice::ReadOnly);
}

TBlobStream::TBlobStream(TField& target) : target(&target)
{
    open(QIODevice::WriteOnly);
}

TBlobStream::~TBlobStream()
{
    // A destructor must not throw: a write that fails here (the row is no longer pending) is lost,
    // which callers avoid by closing the stream before they post.
    try {
        close();
    } catch (...) {
    }
}

void TBlobStream::close()
{
    if (target && isOpen()) {
        TField* field = target;
        target = nullptr;
        QBuffer::close();
        field->SetAsBlob(buffer());
        return;
    }
    QBuffer::close();
}

} // namespace db
