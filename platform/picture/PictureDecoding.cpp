#include "platform/picture/PictureDecoding.h"

#include "platform/picture/DecoderChild.h"

#include "platform/sys/ErrorMessage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace picture {

namespace {

// Two workers, each waiting on one decoder process: a process may take up to its address space.
constexpr int DecodeThreads = 2;

// The workers, and the object their results come back through. Jobs and results cross between
// threads only under the pool's own mutex, so the hand-off is plain to a thread checker that cannot
// see inside Qt's event queue: a worker only starts the pool's timer, queued by name so that Qt
// makes the call's event, and its timeout on the pool's thread takes every result waiting. It
// belongs to the application; before it goes it ends the decoder processes still at work, so its
// workers are joined at once and nothing decodes after the application.
class TDecoderPool : public QObject {
public:
    using TJob = std::function<void()>;
    using TChild = std::shared_ptr<TDecoderChild>;

    explicit TDecoderPool(QObject* application) : QObject(application)
    {
        wake.setSingleShot(true);
        wake.setInterval(0);
        connect(&wake, &QTimer::timeout, this, [this] { TakeResults(); });
        for (int i = 0; i < DecodeThreads; ++i)
            workers.emplace_back([this] { Work(); });
    }
    ~TDecoderPool() override
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stopping = true;
            jobs.clear();
            for (const TChild& child : running)
                child->End();
        }
        jobWaiting.notify_all();
        for (std::thread& worker : workers)
            worker.join();
    }

    // `job` waits on `child`, which the pool ends when it goes.
    void Post(TChild child, TJob job)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            jobs.push_back({std::move(child), std::move(job)});
        }
        jobWaiting.notify_one();
    }

    // From a worker: `handOver` runs on the pool's thread.
    void Deliver(TJob handOver)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            results.push_back(std::move(handOver));
        }
        QMetaObject::invokeMethod(&wake, "start", Qt::QueuedConnection);
    }

private:
    void TakeResults()
    {
        std::deque<TJob> taken;
        {
            const std::lock_guard<std::mutex> hold(lock);
            taken.swap(results);
        }
        // A view's handler that throws is told and the other results still reach theirs: nothing
        // may leave a timer's slot.
        for (const TJob& handOver : taken) {
            try {
                handOver();
            } catch (...) {
                sys::ShowEscapedException();
            }
        }
    }

    void Work()
    {
        for (;;) {
            TWaiting job;
            {
                std::unique_lock<std::mutex> hold(lock);
                jobWaiting.wait(hold, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
                running.insert(job.Child);
            }
            job.Run();
            const std::lock_guard<std::mutex> hold(lock);
            running.erase(job.Child);
        }
    }

    struct TWaiting {
        TChild Child;
        TJob Run;
    };

    std::mutex lock;
    std::condition_variable jobWaiting;
    std::deque<TWaiting> jobs;
    std::set<TChild> running;
    std::deque<TJob> results;
    bool stopping = false;
    QTimer wake;
    std::vector<std::thread> workers;
};

TDecoderPool* Pool()
{
    static QPointer<TDecoderPool> pool;
    if (!pool && QCoreApplication::instance())
        pool = new TDecoderPool(QCoreApplication::instance());
    return pool;
}

TDecodedPicture DecodeGuarded(TDecoderChild& child, const QByteArray& bytes, const TDrawAt& drawAt)
{
    try {
        return child.Decode(bytes, drawAt);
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
    // The process of the newest decode, ended when it is dropped.
    std::shared_ptr<TDecoderChild> child;

    void EndChild()
    {
        if (child)
            child->End();
        child.reset();
    }
};

TPictureDecoding::TPictureDecoding() : owner(std::make_shared<TOwner>()) {}

TPictureDecoding::~TPictureDecoding()
{
    Drop();
}

void TPictureDecoding::Start(const QByteArray& bytes, const TDrawAt& drawAt, TDone done)
{
    const std::uint64_t generation = ++*owner->generation;
    owner->EndChild();
    owner->done = std::move(done);
    owner->busy = true;
    const auto child = std::make_shared<TDecoderChild>();
    TDecoderPool* pool = Pool();
    if (!pool) {
        // Without an event loop to come back on, the decode is waited for here.
        owner->busy = false;
        const TDone now = owner->done;
        now(DecodeGuarded(*child, bytes, drawAt));
        return;
    }
    owner->child = child;
    const std::weak_ptr<TOwner> weak = owner;
    const std::shared_ptr<std::atomic<std::uint64_t>> current = owner->generation;
    pool->Post(child, [pool, weak, current, generation, bytes, drawAt, child] {
        if (current->load() != generation || child->Ended())
            return;
        TDecodedPicture decoded = DecodeGuarded(*child, bytes, drawAt);
        // A dropped decode, or one the pool ended as it goes, has nobody to tell.
        if (child->Ended())
            return;
        pool->Deliver([weak, generation, decoded = std::move(decoded)] {
            const std::shared_ptr<TOwner> owner = weak.lock();
            if (!owner || owner->generation->load() != generation)
                return;
            owner->busy = false;
            owner->child.reset();
            // A copy: the call may start another decode or end the owner.
            const TDone done = owner->done;
            done(decoded);
        });
    });
}

void TPictureDecoding::Drop()
{
    ++*owner->generation;
    owner->EndChild();
    owner->done = nullptr;
    owner->busy = false;
}

bool TPictureDecoding::Busy() const
{
    return owner->busy;
}

} // namespace picture
