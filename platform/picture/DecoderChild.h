#pragma once
#include "platform/picture/Metafile.h"
#include "platform/picture/PictureLimits.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <chrono>
#include <mutex>
#include <sys/types.h>

namespace picture {

// The limits one picture's decoder process runs under. The kernel keeps the address space and
// the files; processor time is counted by the kernel for all the child's threads, on a timer the
// child arms, and watched by the station on the kernel's account of it, both from the moment it
// is ready (its start, fonts included, is no work on the picture), with a kernel limit behind both.
constexpr std::chrono::milliseconds DecoderProcessorTime{1000 * DecoderProcessorScale};
// A PNG is given more by the pixels its header says the decoder inflates (twice for 16 bits a
// channel), up to the most any picture gets: a large valid one is shown however loaded the
// machine, a hostile one stays bounded.
constexpr std::chrono::nanoseconds DecoderProcessorTimePerPixel{40 * DecoderProcessorScale};
constexpr std::chrono::milliseconds DecoderMostProcessorTime{6000 * DecoderProcessorScale};
std::chrono::milliseconds DecoderProcessorTimeFor(const QByteArray& bytes);
// The processor time of all a child's threads so far, as the kernel accounts it (the account its
// processor limit keeps, which no clock of a process can shift), to the kernel's tick; zero
// when the child is gone.
std::chrono::nanoseconds ProcessorTimeOf(pid_t child);
constexpr long long DecoderAddressSpace = 512LL * 1024 * 1024;
// A child that neither works nor answers (waiting on something of its own) is ended after this.
// One that works, however slowly a loaded machine lets it, gets another stretch while it spent
// at least DecoderLeastWork of the processor in the last: its processor time bounds it, and past
// DecoderLongestWallTime it is ended whatever it does.
constexpr std::chrono::seconds DecoderWallTime{20};
constexpr std::chrono::milliseconds DecoderLeastWork{100};
constexpr std::chrono::seconds DecoderLongestWallTime{180};
// A stopped child works no more and holds a worker: it is ended once stopped this long.
constexpr std::chrono::seconds DecoderStoppedTime{1};

// The wall times the station watches a decoder by: the stretch it must work in, the longest it is
// given. Tests may set shorter ones; the defaults are the ones above.
struct TDecoderWallTimes {
    std::chrono::milliseconds Stretch = DecoderWallTime;
    std::chrono::milliseconds Longest = DecoderLongestWallTime;
};
TDecoderWallTimes DecoderWallTimes();
void SetDecoderWallTimes(const TDecoderWallTimes& times);

// The program that decodes pictures: beside the executable, or the one built in this build tree
// for a program of the tree. Tests may name another (empty restores the default).
QString DecoderProgram();
void SetDecoderProgram(const QString& program);

// One picture decoded in a process of its own. Decode() runs the child and waits for its answer
// (on a worker: it blocks); End(), from any thread, ends the child at once and Decode() returns
// a refusal. A child that passes a limit, crashes or answers nonsense is ended and the picture
// refused with the reason: too costly for a limit, damaged for the rest.
class TDecoderChild {
public:
    TDecodedPicture Decode(const QByteArray& bytes, const TDrawAt& drawAt = {});
    void End();
    bool Ended() const;

private:
    TDecodedPicture DecodeInChild(const QByteArray& bytes, const TDrawAt& asked);
    bool Started(pid_t child);
    void Finished();

    mutable std::mutex lock;
    pid_t pid = 0;
    bool ended = false;
};

} // namespace picture
