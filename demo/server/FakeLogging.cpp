/*
 * Answers logging requests with a prepared list of samples, at once or held back for a test to
 * release in its own order. The setters, Answer and Release share their state under guard, and
 * sending happens after the lock is released. Sample replies carry request id 0; the tag copied
 * from the request identifies them.
 */
#include "demo/server/FakeLogging.h"

#include <cstring>

namespace fake {

namespace {

QByteArray U64(std::uint64_t value)
{
    return U32(static_cast<std::uint32_t>(value)) + U32(static_cast<std::uint32_t>(value >> 32));
}

} // namespace

FakeLogging::~FakeLogging()
{
    server.Withdraw(this);
}

FakeLogging::FakeLogging(FakeServer& server) : server(server)
{
    server.On('L', 12, [this](FakeServer& s, const Frame& f) { Answer(s, f); }, this);
    // An export request is taken; its data never come, so the export keeps waiting.
    server.On('L', 21, [](FakeServer& s, const Frame& f) {
        // This reply echoes the request id and handle word, unlike the sample replies. The handler
        // captures nothing, so it is registered without this as owner.
        s.Send(Frame{f.requestId, f.handleWord, Message('L', 4, QByteArray()), false, {}});
    });
}

void FakeLogging::SetSamples(std::vector<Sample> list)
{
    std::lock_guard lock(guard);
    samples = std::move(list);
}

void FakeLogging::SetWide(bool value)
{
    std::lock_guard lock(guard);
    wide = value;
}

void FakeLogging::SetAskedPeriodOnly(bool only)
{
    std::lock_guard lock(guard);
    askedPeriodOnly = only;
}

void FakeLogging::SetReplyGroup(std::uint32_t group)
{
    std::lock_guard lock(guard);
    // Once set, the fixed group replaces the requested one in every later 40-byte reply; no call
    // here turns it off.
    fixedGroup = true;
    replyGroup = group;
}

void FakeLogging::Hold(bool value)
{
    std::lock_guard lock(guard);
    // Turning hold off does not send what is already held; that takes Release.
    hold = value;
}

void FakeLogging::Release(const std::vector<int>& order)
{
    std::vector<QByteArray> sending;
    {
        std::lock_guard lock(guard);
        // Indexes count the held replies from 0. With three held, {2, 0} sends the third, then the
        // first, and the second is discarded by the clear. Indexes out of range are skipped, and a
        // repeated one sends twice.
        for (int i : order)
            if (i >= 0 && i < static_cast<int>(held.size()))
                sending.push_back(held[static_cast<std::size_t>(i)]);
        held.clear();
    }
    for (const QByteArray& payload : sending)
        server.Send(Frame{0, 0, payload, false, {}});
}

int FakeLogging::HeldCount() const
{
    std::lock_guard lock(guard);
    return static_cast<int>(held.size());
}

QByteArray FakeLogging::Reply(std::uint32_t tag, std::uint32_t group, const std::vector<Sample>& samples, bool wide)
{
    // The header is 22 bytes with the sample count at byte 20; a sample then takes 16 bytes, or 32
    // when wide.
    QByteArray payload = Message('L', 15, U32(tag) + U32(0) + U32(group) + QByteArray(6, 0) +
                                              U16(static_cast<std::uint16_t>(samples.size())));
    for (const Sample& s : samples) {
        payload += F64(s.Time) + F64(s.Value);
        if (wide)
            payload += F64(s.Minimum) + F64(s.Maximum);
    }
    return payload;
}

void FakeLogging::Answer(FakeServer& s, const Frame& f)
{
    QByteArray payload;
    {
        std::lock_guard lock(guard);
        const std::uint32_t tag = U32At(f.payload, 2);
        // The request's length selects its form. The 40-byte one holds the period as doubles at 10
        // and 18, both ends inclusive, and the group at 30.
        if (f.payload.size() == 40) {
            std::vector<Sample> answered;
            if (askedPeriodOnly) {
                const double start = F64At(f.payload, 10);
                const double end = F64At(f.payload, 18);
                for (const Sample& sample : samples)
                    if (sample.Time >= start && sample.Time <= end)
                        answered.push_back(sample);
            }
            payload = Reply(tag, fixedGroup ? replyGroup : U32At(f.payload, 30), askedPeriodOnly ? answered : samples,
                            wide);
        } else if (f.payload.size() == 32) {
            // The 32-byte form echoes two 16-bit words and sends values as 64-bit integers, so
            // 12.7 becomes 12. It gets all samples, whatever the wide and period settings say.
            payload = Message('L', 15, U32(tag) + U16(U16At(f.payload, 6)) + U16(U16At(f.payload, 8)) + U32(0) +
                                           U16(static_cast<std::uint16_t>(samples.size())));
            for (const Sample& sample : samples)
                payload += F64(sample.Time) + U64(static_cast<std::uint64_t>(sample.Value));
        } else {
            return;
        }
        if (hold) {
            // The reply is stored ready built, so samples set later do not change it.
            held.push_back(payload);
            return;
        }
    }
    s.Send(Frame{0, 0, payload, false, {}});
}

} // namespace fake
