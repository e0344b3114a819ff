#pragma once
#include "demo/server/FakeServer.h"

#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace fake {

// A logging service on a fake server: every 'L'12 gets one 'L'15 carrying the request's tag and
// the scripted samples. A 40-byte request is answered in the UTC layout, narrow (time, value) or
// wide (time, value, minimum, maximum); a 32-byte one in the older layout (local time, raw word).
// An export request ('L'21) is taken and left waiting for data.
class FakeLogging {
public:
    struct Sample {
        double Time = 0;
        double Value = 0;
        double Minimum = NAN;
        double Maximum = NAN;
    };

    explicit FakeLogging(FakeServer& server);
    ~FakeLogging();
    FakeLogging(const FakeLogging&) = delete;
    FakeLogging& operator=(const FakeLogging&) = delete;

    void SetSamples(std::vector<Sample> samples);
    void SetWide(bool wide);
    // Answers a UTC-layout request with the samples of its own period only, as a server does.
    void SetAskedPeriodOnly(bool only);
    // The scada group id the UTC layout carries at 10; unset: the request's group.
    void SetReplyGroup(std::uint32_t group);
    // Holds replies back until `Release` (tests that answer out of order).
    void Hold(bool hold);
    // Sends the held replies in the order given (indexes into the held list).
    void Release(const std::vector<int>& order);
    int HeldCount() const;

    // The UTC-layout reply of a tag and samples.
    static QByteArray Reply(std::uint32_t tag, std::uint32_t group, const std::vector<Sample>& samples, bool wide);

private:
    void Answer(FakeServer& server, const Frame& request);

    FakeServer& server;
    mutable std::mutex guard;
    std::vector<Sample> samples;
    bool wide = false;
    bool askedPeriodOnly = false;
    bool hold = false;
    bool fixedGroup = false;
    std::uint32_t replyGroup = 0;
    std::vector<QByteArray> held;
};

} // namespace fake
