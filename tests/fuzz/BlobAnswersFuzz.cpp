#include "client/RemoteGraphicObject.h"
#include "model/KPTObject.h"
#include "platform/sys/ErrorMessage.h"
#include "tests/fuzz/FuzzReply.h"

#include <cstdlib>

// A blob's answers as a picture blob and a tree blob read them: the content answer ('t'27 with
// the content as its stream, or a refusal 't'11) and the legacy answers ('t'29 to 't'31). The
// first byte picks the blob and the answer; the next 26 bytes are the payload after letter and
// code, the rest the content. Whatever the input, nothing crashes, a picture kept has a known
// signature, no request stays pending after its answer and a refusal's message says something.
namespace {

// A refusal is reported to the user: it must say something.
void RequireMessages()
{
    static const bool installed = [] {
        sys::SetErrorMessageHandler([](const QString& text) {
            if (text.trimmed().isEmpty())
                std::abort();
        });
        return true;
    }();
    (void)installed;
}

void Answer(TRemoteBlobObject& blob, std::uint8_t pick, const QByteArray& head, const std::uint8_t* content,
            std::size_t contentSize)
{
    TScadaConnection& connection = FuzzConnection();
    switch (pick % 3) {
    case 0: // the content, at its declared size or not
        blob.Pending = true;
        blob.OnContentAnswer(&connection, FuzzReply(FuzzPayload('t', 27, 2) + head.left(24), content, contentSize).get(), 0);
        break;
    case 1:
        blob.Pending = true;
        blob.OnContentAnswer(&connection, FuzzReply(FuzzPayload('t', 11, 2) + head.left(14), nullptr, 0, false).get(), 0);
        break;
    default: {
        QByteArray legacy = FuzzPayload('t', static_cast<std::uint8_t>(29 + pick / 3 % 3), 2) + head.left(14);
        if (legacy.size() >= 6)
            PutFuzzU32(legacy, 2, blob.Token());
        blob.OnLegacyAnswer(&connection, FuzzReply(legacy, nullptr, 0, false).get());
        return;
    }
    }
    if (blob.Pending)
        std::abort();
}

} // namespace

int FuzzBlobAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    RequireMessages();
    TScadaConnection& connection = FuzzConnection();
    connection.ServerInfo.ProtocolVersion = 146;
    const std::size_t headSize = std::min<std::size_t>(size - 1, 24);
    const QByteArray head(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(headSize));
    const std::uint8_t* content = data + 1 + headSize;
    const std::size_t contentSize = size - 1 - headSize;
    if (data[0] & 0x80) {
        TRemoteKPTObject blob(&connection);
        blob.SetBlobID(1, 2);
        Answer(blob, data[0] & 0x7F, head, content, contentSize);
    } else {
        TRemoteGraphicObject blob(&connection);
        blob.SetBlobID(1, 2);
        Answer(blob, data[0], head, content, contentSize);
        if (blob.Graphic && !PictureKindOf(blob.Graphic->Bytes))
            std::abort();
    }
    return 0;
}
