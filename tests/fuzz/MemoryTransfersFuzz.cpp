#include "client/ServerHandlerParameters.h"
#include "devices/DeviceMemoryTable.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "tests/fuzz/FuzzReply.h"

#include <QBuffer>

#include <cstdlib>

// A terminal's memory as the server hands it over: the messages of a legacy transfer ('J' result,
// progress, end and exported data) and the memory manager's tree of the debug page ('B'45), its
// pool drawn and written as the text file. The first input byte picks which. Whatever the input,
// nothing crashes, an export taken as done wrote exactly the data the message carried, and the
// pool is drawn in as many pixels as asked for and written as whole UTF-16 characters.
namespace {

constexpr std::uint32_t Token = 0x04030201;

// A transfer under way, its token and export destination set as the transfer would.
class TFuzzTransfer : public TServerHandlerParameters {
public:
    using TServerHandlerParameters::TServerHandlerParameters;

    void Start(QIODevice* destination)
    {
        TransferToken = Token;
        TransferDestination = destination;
        TransferCode = 0;
        TransferProgress = [](std::uint32_t) {};
        Connection->AnswerFlag = 0;
    }
};

TFuzzTransfer& Transfer()
{
    static auto* transfer = new TFuzzTransfer(&FuzzConnection()); // lives for the whole run
    return *transfer;
}

void LegacyMessage(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return;
    constexpr std::uint8_t Codes[] = {1, 2, 3, 13};
    const std::uint8_t code = Codes[data[0] >> 1 & 3];
    const bool withStream = (data[0] & 8) != 0;
    const bool withDestination = (data[0] & 16) == 0;
    const std::size_t rest = size - 3;
    const std::size_t length = std::min<std::size_t>(std::max<std::size_t>(GetU16(data + 1), 2), rest);
    const std::uint8_t* body = data + 3;

    QByteArray payload(reinterpret_cast<const char*>(body), static_cast<qsizetype>(length));
    if (payload.size() < 2)
        payload.resize(2);
    payload[0] = 'J';
    payload[1] = static_cast<char>(code);
    const std::uint8_t* stream = body + length;
    const std::size_t streamSize = rest - length;

    QBuffer destination;
    destination.open(QIODevice::WriteOnly);
    TFuzzTransfer& transfer = Transfer();
    transfer.Start(withDestination ? &destination : nullptr);
    const FuzzReplyPtr reply = FuzzReply(payload, stream, streamSize, withStream);
    transfer.OnTransferMessage(&FuzzConnection(), reply.get());

    if (code != 13 || FuzzConnection().AnswerFlag.load() != 1)
        return;
    const QByteArray expected =
        withStream ? QByteArray(reinterpret_cast<const char*>(stream), static_cast<qsizetype>(streamSize))
                   : payload.mid(12, 4 * GetU16(reinterpret_cast<const std::uint8_t*>(payload.constData()) + 8));
    if (destination.data() != expected)
        std::abort();
}

void MemoryManagerTree(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return;
    const std::uint16_t terminal = GetU16(data);
    const int width = data[2] * 8 - 16; // some widths are nothing at all
    TKPTObject tree;
    try {
        tree.LoadFromBytes(data + 3, size - 3);
    } catch (const EKPTError&) {
        return;
    }
    const std::optional<TDeviceMemoryTable> table = TDeviceMemoryTable::FromTree(tree, terminal);
    if (!table)
        return;
    if (table->CountedBlocks() > table->Blocks().size() ||
        table->Shades(width).size() != static_cast<std::size_t>(std::max(width, 0)) || table->Text().size() % 2 != 0)
        std::abort();
}

} // namespace

int FuzzMemoryTransfers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1)
        MemoryManagerTree(data + 1, size - 1);
    else
        LegacyMessage(data, size);
    return 0;
}
