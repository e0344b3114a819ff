#include "platform/picture/PictureDecoding.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <exception>

namespace picture {

namespace {

// Two workers: a picture may take up to a few hundred megabytes while it is drawn.
constexpr int DecodeThreads = 2;

// The workers, and the object their results are posted to. It belongs to the application and
// waits for its workers before it goes, so a result is never posted to an object that is gone.
class TDecoderPool : public QObject {
public:
    explicit TDecoderPool(QObject* application) : QObject(application) { pool.setMaxThreadCount(DecodeThreads); }
    ~TDecoderPool() override
    {
        pool.clear();
        pool.waitForDone();
    }

    QThreadPool pool;
};

TDecoderPool* Pool()
{
    static QPointer<TDecoderPool> pool;
    if (!pool && QCoreApplication::instance())
        pool = new TDecoderPool(QCoreApplication::instance());
    return pool;
}

TDecodedPicture DecodeGuarded(const QByteArray& bytes)
{
    try {
        return DecodePicture(bytes);
    } catch (const std::exception& failure) {
        TDecodedPicture failed;
        failed.Error = QString::fromLocal8Bit(failure.what());
        return failed;
    } catch (...) {
        TDecodedPicture failed;
        failed.Error = QStringLiteral("the picture could not be decoded");
        return failed;
    }
}

} // namespace

// Touched on the owner's thread only, but for the generation, which the worker reads to skip a
// decode dropped before it began.
struct TPictureDecoding::TOwner {
    std::shared_ptr<std::atomic<std::uint64_t>> generation = std::make_shared<std::atomic<std::uint64_t>>(0);
    TDone done;
    bool busy = false;
};

TPictureDecoding::TPictureDecoding() : owner(std::make_shared<TOwner>()) {}

TPictureDecoding::~TPictureDecoding()
{
    Drop();
}

void TPictureDecoding::Start(const QByteArray& bytes, TDone done)
{
    const std::uint64_t generation = ++*owner->generation;
    owner->done = std::move(done);
    owner->busy = true;
    TDecoderPool* pool = Pool();
    if (!pool) {
        // Without an event loop to come back on, the decode runs here.
        owner->busy = false;
        const TDone now = owner->done;
        now(DecodeGuarded(bytes));
        return;
    }
    const std::weak_ptr<TOwner> weak = owner;
    const std::shared_ptr<std::atomic<std::uint64_t>> current = owner->generation;
    pool->pool.start([pool, weak, current, generation, bytes] {
        if (current->load() != generation)
            return;
        TDecodedPicture decoded = DecodeGuarded(bytes);
        QMetaObject::invokeMethod(
            pool,
            [weak, generation, decoded = std::move(decoded)] {
                const std::shared_ptr<TOwner> owner = weak.lock();
                if (!owner || owner->generation->load() != generation)
                    return;
                owner->busy = false;
                // A copy: the call may start another decode or end the owner.
                const TDone done = owner->done;
                done(decoded);
            },
            Qt::QueuedConnection);
    });
}

void TPictureDecoding::Drop()
{
    ++*owner->generation;
    owner->done = nullptr;
    owner->busy = false;
}

bool TPictureDecoding::Busy() const
{
    return owner->busy;
}

} // namespace picture
