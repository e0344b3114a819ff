#pragma once
#include <QBuffer>

namespace db {

class TField;

// A blob field as a stream. A read stream holds a copy of the field's bytes; a write stream
// collects bytes and stores them into its field (as a blob, empty when nothing was written) when
// it is closed or destroyed, so the pending row must outlive it.
class TBlobStream : public QBuffer {
public:
    explicit TBlobStream(const QByteArray& contents);
    explicit TBlobStream(TField& target);
    ~TBlobStream() override;

    void close() override;

private:
    TField* target = nullptr;
};

} // namespace db
