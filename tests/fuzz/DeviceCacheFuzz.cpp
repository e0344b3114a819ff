#include "client/RemoteGraphicObject.h"
#include "devices/tools/DeviceConfigCache.h"
#include "model/KPTObject.h"
#include "tests/fuzz/FuzzReply.h"

#include <cstdlib>

// A device's property cache as a controller tool loads it: the input is the content of the
// cache's server blob, handed over as the content answer ('t'27) the blob asked for. Whatever the
// input, nothing crashes, the cache counts as loaded, and what it holds is what it would store:
// written back as the blob's tree and read by a fresh cache, or merged into itself again, it
// stays the same.
namespace {

QByteArray StoredTree(const TDeviceConfigCache& cache)
{
    TKPTObject tree;
    cache.FillKPT(tree);
    return tree.SaveToBytes();
}

void Receive(TDeviceConfigCache& cache, const std::uint8_t* data, std::size_t size)
{
    QByteArray answer = FuzzPayload('t', 27, 26);
    PutFuzzU32(answer, 14, static_cast<std::uint32_t>(size));
    answer[25] = 0x40; // a stamp the fresh blob does not have yet
    cache.Blob->Pending = true;
    cache.Blob->OnContentAnswer(&FuzzConnection(), FuzzReply(answer, data, size).get(), 0);
}

} // namespace

int FuzzDeviceCache(const std::uint8_t* data, std::size_t size)
{
    // Every damaged tree warns; a run of millions of inputs need not read them.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;

    TDeviceConfigCache cache(&FuzzConnection());
    cache.Blob->SetBlobID(1, 2);
    Receive(cache, data, size);
    if (!cache.Loaded)
        std::abort();
    const QByteArray stored = StoredTree(cache);

    TKPTObject tree;
    tree.LoadFromBytes(stored);
    TDeviceConfigCache fresh(&FuzzConnection());
    fresh.ReadFromKPT(tree);
    cache.ReadFromKPT(tree);
    if (StoredTree(fresh) != stored || StoredTree(cache) != stored)
        std::abort();
    return 0;
}
