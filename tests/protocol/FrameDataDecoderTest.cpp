// Each block decoder this processor runs, forced in turn, against the byte-wise reader.
#include "platform/sys/Beep.h"
#include "protocol/FrameDataDecoder.h"
#include "protocol/ScadaFrame.h"
#include "demo/server/FakeFrames.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <random>

namespace {

using FrameDataDecoder::Path;

// What a reader made of a wire: every delivered frame, then its counters and state.
struct Outcome {
    std::vector<QByteArray> frames;
    std::uint32_t checksumErrors = 0;
    std::uint32_t abandoned = 0;
    std::int32_t state = 0;
    std::int32_t section = 0;
    bool operator==(const Outcome&) const = default;
};

QByteArray Describe(const TScadaReply& reply)
{
    QByteArray text = QByteArray::number(reply.RequestID.load()) + ' ' + QByteArray::number(reply.HandleWord) + ' ' +
                      QByteArray(reinterpret_cast<const char*>(reply.Payload.get()), reply.PayloadLength);
    if (reply.Stream)
        text += "|stream|" + reply.Stream->buffer();
    return text;
}

// Reads `wire` in the given piece sizes (cycled) with `path` in use.
Outcome Read(Path path, const QByteArray& wire, const std::vector<int>& pieces, std::size_t streamLimit)
{
    EXPECT_TRUE(FrameDataDecoder::UsePath(path));
    Outcome outcome;
    TScadaFrameReader reader(
        [&](TScadaReply* reply) {
            outcome.frames.push_back(Describe(*reply));
            return false;
        },
        ScadaFrame::DefaultBufferSize, streamLimit);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(wire.constData());
    for (qsizetype at = 0, n = 0; at < wire.size(); ++n) {
        const qsizetype piece = std::min<qsizetype>(pieces[static_cast<std::size_t>(n) % pieces.size()], wire.size() - at);
        reader.Feed(bytes + at, static_cast<std::size_t>(piece));
        at += piece;
    }
    outcome.checksumErrors = reader.ChecksumErrors;
    outcome.abandoned = reader.FramesAbandoned;
    outcome.state = reader.RxState;
    outcome.section = reader.RxSection;
    return outcome;
}

// Puts the chosen path back and keeps the checksum beeps quiet.
class FrameDataDecoderTest : public ::testing::Test {
protected:
    void TearDown() override { FrameDataDecoder::UsePath(FrameDataDecoder::BestPath()); }
    std::vector<Path> BlockPaths() const
    {
        std::vector<Path> paths;
        for (const Path path : {Path::Avx2, Path::Avx512})
            if (FrameDataDecoder::Runs(path))
                paths.push_back(path);
        return paths;
    }
    sys::BeepHook previousBeep = sys::SetBeepHook([](unsigned, unsigned) {});
    ~FrameDataDecoderTest() override { sys::SetBeepHook(previousBeep); }
    std::mt19937 random{86};
};

QByteArray Plain(std::mt19937& random, qsizetype size)
{
    QByteArray bytes(size, 0);
    for (auto& b : bytes) {
        do
            b = static_cast<char>(random());
        while (b == '/' || b == '{' || b == '}');
    }
    return bytes;
}

TEST_F(FrameDataDecoderTest, EveryPathReadsAnEscapeAtEveryPlaceOfASection)
{
    if (BlockPaths().empty())
        GTEST_SKIP() << "this processor runs no block decoder";
    // One escaped byte at each place, then two side by side, in sections that end within,
    // on and past the block bounds, read whole and in pieces that cut the blocks anywhere.
    for (const qsizetype size : {1, 63, 64, 65, 127, 130, 200}) {
        for (qsizetype at = 0; at < size; ++at) {
            fake::Frame frame;
            frame.requestId = 0x7B7B2F01;
            frame.payload = Plain(random, size);
            frame.payload[at] = "/{}"[at % 3];
            frame.hasStream = true;
            frame.stream = Plain(random, size + 1);
            frame.stream[at] = '}';
            frame.stream[at + 1] = '/';
            const QByteArray wire = fake::Encode(frame) + fake::Encode(frame);
            const QByteArray expected = QByteArray::number(frame.requestId) + " 0 " + frame.payload + "|stream|" + frame.stream;
            for (const std::vector<int>& pieces : {std::vector<int>{int(wire.size())}, std::vector<int>{61, 3, 100}}) {
                const Outcome portable = Read(Path::Portable, wire, pieces, TScadaFrameReader::DefaultStreamLimit);
                ASSERT_EQ(portable.frames, (std::vector<QByteArray>{expected, expected})) << size << " at " << at;
                for (const Path path : BlockPaths())
                    ASSERT_EQ(Read(path, wire, pieces, TScadaFrameReader::DefaultStreamLimit), portable)
                        << int(path) << ": " << size << " at " << at;
            }
        }
    }
}

TEST_F(FrameDataDecoderTest, EveryPathReadsANoisyWireAsTheBytewiseReader)
{
    if (BlockPaths().empty())
        GTEST_SKIP() << "this processor runs no block decoder";
    // Frames and fragments whose bytes are often the ones with a meaning: bounds, escapes
    // before markers and before each other, broken checksums, streams over a small limit.
    const char meaningful[] = {'/', '{', '}', '|', 'i', 'h', 0x33, 0x7F, 0x00};
    for (int round = 0; round < 400; ++round) {
        QByteArray wire;
        while (wire.size() < 3000) {
            fake::Frame frame;
            frame.requestId = random() % 3 ? 0 : random();
            frame.handleWord = random() % 2 ? 0 : random();
            frame.payload = Plain(random, 1 + random() % 150);
            frame.hasStream = random() % 2;
            frame.stream = Plain(random, random() % 300);
            for (QByteArray* section : {&frame.payload, &frame.stream})
                for (auto& b : *section)
                    if (random() % 20 == 0)
                        b = meaningful[random() % sizeof meaningful];
            QByteArray encoded = fake::Encode(frame, {.corruptChecksum = random() % 10 == 0});
            if (random() % 4 == 0) // a byte changed or cut anywhere
                encoded[random() % encoded.size()] = meaningful[random() % sizeof meaningful];
            wire += encoded;
        }
        const std::vector<int> pieces{1 + int(random() % 200), 1 + int(random() % 5000), 64};
        const std::size_t limit = round % 2 ? 100 : TScadaFrameReader::DefaultStreamLimit;
        const Outcome portable = Read(Path::Portable, wire, pieces, limit);
        for (const Path path : BlockPaths())
            ASSERT_EQ(Read(path, wire, pieces, limit), portable) << int(path) << " in round " << round;
    }
}

TEST_F(FrameDataDecoderTest, EveryPathStopsAtTheEndOfThePayloadArea)
{
    if (BlockPaths().empty())
        GTEST_SKIP() << "this processor runs no block decoder";
    // Payloads that reach the last places of the area in blocks, with escapes near its end.
    QByteArray wire;
    for (const qsizetype size : {TScadaFrameReader::PayloadAreaSize - 70, TScadaFrameReader::PayloadAreaSize - 1,
                                 TScadaFrameReader::PayloadAreaSize, TScadaFrameReader::PayloadAreaSize + 1}) {
        fake::Frame frame;
        frame.payload = Plain(random, size);
        for (qsizetype at = size - 1; at > size - 140; at -= 7)
            frame.payload[at] = '/';
        wire += fake::Encode(frame);
    }
    const std::vector<int> pieces{8188};
    const Outcome portable = Read(Path::Portable, wire, pieces, TScadaFrameReader::DefaultStreamLimit);
    ASSERT_EQ(portable.frames.size(), 3u);
    EXPECT_EQ(portable.abandoned, 1u);
    for (const Path path : BlockPaths())
        EXPECT_EQ(Read(path, wire, pieces, TScadaFrameReader::DefaultStreamLimit), portable) << int(path);
}

} // namespace
