/*
 * Checks the frame codec from both ends: TScadaFrameWriter turns a request item into wire bytes,
 * TScadaFrameReader turns wire bytes back into replies, and the demo server's encoder serves as
 * the reference for both. A frame runs from 0x7B to 0x7D. Inside it, 0x2F introduces either an
 * escaped byte, sent as its value plus 4, or a section marker, and a checksum stands just before
 * the closing 0x7D. Writer tests gather the pieces through Written, while reader tests feed a
 * Collector or a reader with a callback of their own, whose return value decides who owns the
 * reply.
 */
#include "platform/sys/Beep.h"
#include "protocol/ScadaFrame.h"
#include "demo/server/FakeFrames.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace {

// Takes ints so that values above 0x7F can be listed without a narrowing error; each one keeps its
// low eight bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// A null stream leaves the item without one, while a pointer to an empty array gives it an empty
// stream; the writer frames the two differently.
std::unique_ptr<TScadaRequestItem> Item(std::uint32_t id, std::uint32_t handle, const QByteArray& payload,
                                        const QByteArray* stream = nullptr)
{
    auto item = std::make_unique<TScadaRequestItem>();
    item->RequestID = id;
    item->HandleWord = handle;
    item->PayloadLength = static_cast<std::uint32_t>(payload.size());
    item->Payload = std::make_unique<std::uint8_t[]>(payload.size());
    std::copy(payload.begin(), payload.end(), item->Payload.get());
    if (stream) {
        item->Stream = NewScadaStream();
        // Fills the backing array directly, so no write moves the stream's position.
        item->Stream->buffer() = *stream;
    }
    return item;
}

// Joins the pieces of one frame into its full wire image and checks that BytesSent agrees with
// what the callback received. When pieces is given, it gets the length of each callback in order.
QByteArray Written(const TScadaRequestItem& item, int bufferSize = 8192, std::vector<int>* pieces = nullptr)
{
    TScadaFrameWriter writer(bufferSize);
    QByteArray wire;
    EXPECT_TRUE(writer.WriteFrame(item, [&](const std::uint8_t* bytes, std::int32_t length) {
        wire.append(reinterpret_cast<const char*>(bytes), length);
        if (pieces)
            pieces->push_back(length);
        return true;
    }));
    EXPECT_EQ(writer.BytesSent, static_cast<std::uint32_t>(wire.size()));
    return wire;
}

// Collects what a reader delivers.
struct Collector {
    // Declared before the reader, so it exists before the callback can run and outlives the
    // reader.
    std::vector<std::unique_ptr<TScadaReply>> replies;
    // Returning true takes the reply over, so the unique_ptr owns it from here on. The lambda
    // captures this, so a Collector must stay where it was built.
    TScadaFrameReader reader{[this](TScadaReply* reply) {
        replies.emplace_back(reply);
        return true;
    }};
    void Feed(const QByteArray& bytes) { reader.Feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()); }
    QByteArray Payload(std::size_t i) const
    {
        // The length is passed explicitly because a payload may contain zero bytes.
        return QByteArray(reinterpret_cast<const char*>(replies[i]->Payload.get()), replies[i]->PayloadLength);
    }
};

// Installs a recording hook for its own lifetime. The destructor must put the earlier hook back,
// since this one points into the object and would dangle. The vector comes first so that it exists
// before the hook does.
struct BeepRecorder {
    std::vector<std::pair<unsigned, unsigned>> beeps;
    sys::BeepHook previous = sys::SetBeepHook([this](unsigned f, unsigned ms) { beeps.emplace_back(f, ms); });
    ~BeepRecorder() { sys::SetBeepHook(previous); }
};

fake::Frame FullFrame()
{
    fake::Frame frame;
    frame.requestId = 0x7B2F7D01; // id bytes that all need escaping
    frame.handleWord = 0x00002F7B;
    // 0x69 and 0x7C are also the second bytes of the id and stream markers. Here no bare 0x2F
    // precedes them on the wire, so they must be read as data.
    frame.payload = fake::Message('L', 21, Bytes({0x7D, 0x2F, 0x00, 0x7B, 0x69, 0x7C}));
    frame.hasStream = true;
    frame.stream = Bytes({0x2F, 0x2F, 0x7D, 0x01, 0x00});
    return frame;
}

} // namespace

TEST(ScadaFrameWriter, EscapesDataAndChecksumBytes)
{
    // The checksum is the low byte of the sum of the unescaped values. In the first case 0x7D +
    // 0x2F + 0x00 + 0x7B + 0xF6 = 0x21D, which leaves 0x1D; in the second 0x80 + 0x80 = 0x100
    // leaves 0, sent escaped.
    struct Case {
        QByteArray payload;
        QByteArray wire;
    } cases[] = {
        // 0x7D, 0x2F and 0x7B are escaped, 0x00 travels bare; sum 0x1D.
        {Bytes({0x7D, 0x2F, 0x00, 0x7B, 0xF6}), Bytes({0x7B, 0x2F, 0x81, 0x2F, 0x33, 0x00, 0x2F, 0x7F, 0xF6, 0x1D, 0x7D, 0x00})},
        // a checksum of 0 goes out as '/' 0x04
        {Bytes({0x80, 0x80}), Bytes({0x7B, 0x80, 0x80, 0x2F, 0x04, 0x7D, 0x00})},
        // a checksum of 0x2F is escaped like data
        {Bytes({0x20, 0x0F}), Bytes({0x7B, 0x20, 0x0F, 0x2F, 0x33, 0x7D, 0x00})},
        {Bytes({0x7B}), Bytes({0x7B, 0x2F, 0x7F, 0x2F, 0x7F, 0x7D, 0x00})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(*Item(0, 0, c.payload)).toHex(' '), c.wire.toHex(' '));
}

TEST(ScadaFrameWriter, SectionsAppearOnlyWhenPresent)
{
    // A handle word without a request id is not written; neither is an id marker.
    const QByteArray plain = Written(*Item(0, 5, fake::Message('?', 3)));
    // '?' is 0x3F, so the checksum is 0x3F + 3 = 0x42.
    EXPECT_EQ(plain.toHex(' '), Bytes({0x7B, '?', 3, 0x42, 0x7D, 0x00}).toHex(' '));

    // An empty stream still sends its marker, directly followed by the checksum.
    const QByteArray empty;
    const QByteArray withStream = Written(*Item(0, 0, fake::Message('?', 3), &empty));
    // The checksum is still 0x42: the marker bytes are not part of the sum.
    EXPECT_EQ(withStream.toHex(' '), Bytes({0x7B, '?', 3, 0x2F, 0x7C, 0x42, 0x7D, 0x00}).toHex(' '));
    Collector c;
    c.Feed(withStream);
    ASSERT_EQ(c.replies.size(), 1u);
    ASSERT_TRUE(c.replies[0]->Stream);
    EXPECT_EQ(c.replies[0]->Stream->size(), 0);
}

TEST(ScadaFrameWriter, MatchesTheServersFramingAndReadsBack)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        fake::Frame frame;
        // The divisors 3, 4 and 2 mix the optional sections: round 0 has no id, handle or stream,
        // round 1 has all three.
        frame.requestId = round % 3 ? random() : 0;
        frame.handleWord = round % 4 ? random() : 0;
        frame.payload = fake::Message('T', static_cast<std::uint8_t>(round));
        // The literal holds '/', '{', '}', a zero byte and 'a', so about three in five of the
        // added bytes need escaping.
        for (int i = random() % 40; i > 0; --i)
            frame.payload.append(static_cast<char>("/{}\0a"[random() % 5]));
        frame.hasStream = round % 2;
        for (int i = frame.hasStream ? random() % 30 : 0; i > 0; --i)
            frame.stream.append(static_cast<char>(random()));
        // Round 3, for example, draws a handle but no id. The writer drops such a handle, so the
        // expected frame must hold 0 for the comparisons below.
        if (frame.requestId == 0)
            frame.handleWord = 0;

        const auto item = Item(frame.requestId, frame.handleWord, frame.payload, frame.hasStream ? &frame.stream : nullptr);
        const QByteArray wire = Written(*item, 64); // small pieces exercise the buffer turns
        // Comparing with the server's encoding first catches a mistake that writer and reader
        // share, which a round trip alone would hide.
        ASSERT_EQ(wire, fake::Encode(frame)) << round;

        Collector c;
        c.Feed(wire);
        ASSERT_EQ(c.replies.size(), 1u);
        EXPECT_EQ(c.replies[0]->RequestID.load(), frame.requestId);
        EXPECT_EQ(c.replies[0]->HandleWord, frame.handleWord);
        EXPECT_EQ(c.Payload(0), frame.payload);
        EXPECT_EQ(bool(c.replies[0]->Stream), frame.hasStream);
        if (frame.hasStream) {
            EXPECT_EQ(c.replies[0]->Stream->readAll(), frame.stream);
        }
    }
}

TEST(ScadaFrameWriter, PiecesStayWithinTheBufferAndAFailedPieceFailsTheFrame)
{
    // The payload takes 40000 bytes once escaped, and 40000 / 8192 is about 4.9, so at least five
    // pieces are needed.
    const QByteArray payload(20000, '/'); // every byte doubles on the wire
    const auto item = Item(123, 0, payload);
    std::vector<int> pieces;
    const QByteArray wire = Written(*item, 8192, &pieces);
    ASSERT_GT(pieces.size(), 4u);
    for (int length : pieces)
        EXPECT_LE(length, 8192);

    // The transport refuses the second piece: nothing after it is sent and the frame fails.
    TScadaFrameWriter writer(8192);
    int calls = 0;
    EXPECT_FALSE(writer.WriteFrame(*item, [&](const std::uint8_t*, std::int32_t) { return ++calls != 2; }));
    EXPECT_EQ(calls, 2);
    // Only the accepted first piece counts; the refused one is not added.
    EXPECT_EQ(writer.BytesSent, static_cast<std::uint32_t>(pieces[0]));
}

TEST(ScadaFrameReader, DeliversAFrameSplitAtEveryBytePosition)
{
    const QByteArray wire = fake::Encode(FullFrame());
    // Cuts at 0 and at the end, and a second cut equal to the first, also feed empty pieces, which
    // must change nothing.
    for (int cut = 0; cut <= wire.size(); ++cut) {
        for (int second = cut; second <= wire.size(); second += 5) {
            Collector c;
            c.Feed(wire.left(cut));
            c.Feed(wire.mid(cut, second - cut));
            c.Feed(wire.mid(second));
            ASSERT_EQ(c.replies.size(), 1u) << cut << "/" << second;
            EXPECT_EQ(c.replies[0]->RequestID.load(), FullFrame().requestId);
            EXPECT_EQ(c.replies[0]->HandleWord, FullFrame().handleWord);
            EXPECT_EQ(c.Payload(0), FullFrame().payload);
            EXPECT_EQ(c.replies[0]->Stream->readAll(), FullFrame().stream);
        }
    }
    // Byte by byte as well.
    Collector c;
    for (char byte : wire)
        c.Feed(QByteArray(1, byte));
    ASSERT_EQ(c.replies.size(), 1u);
    // The stream arrives positioned at its start, so a consumer can read it without seeking.
    EXPECT_EQ(c.replies[0]->Stream->pos(), 0);
}

TEST(ScadaFrameReader, DropsBadFramesAndKeepsTheRest)
{
    BeepRecorder beeps;
    fake::Frame good;
    good.payload = fake::Message('E', 13, {1, 2, 3});
    const QByteArray goodWire = fake::Encode(good);

    QByteArray wire;
    wire += "garbage}/x";                                          // outside a frame
    wire += fake::Encode(good, {.corruptChecksum = true});         // checksum error
    wire += goodWire;
    wire += QByteArray("{abc") + goodWire;                         // '{' restarts the frame
    wire += Bytes({0x7B, 0x2F, 0x7D, 0x00});                       // '}' right after '/'
    wire += Bytes({0x7B, 0x2F, 0x7C, 0x00, 0x7D});                 // only a stream: no payload byte
    // The byte before the marker is 'E', equal to the sum of a one-byte payload 'E', yet the
    // checksum has to follow the marker.
    wire += Bytes({0x7B, 'E', 'E', 0x2F, 0x7C, 0x7D});             // stream marker before '}', sum "fits"
    // The id takes four bytes, so 1, 2, 3 and the 6 meant as their sum fill it, and neither
    // payload nor checksum is left.
    wire += Bytes({0x7B, 0x2F, 0x69, 1, 2, 3, 6, 0x7D});           // the checksum landed in the id
    wire += goodWire;

    Collector c;
    c.Feed(wire);
    ASSERT_EQ(c.replies.size(), 3u);
    for (std::size_t i = 0; i < c.replies.size(); ++i)
        EXPECT_EQ(c.Payload(i), good.payload);
    EXPECT_EQ(c.reader.ChecksumErrors, 1u);
    // The checksum error, the cut-off "{abc" and the four handmade frames give 1 + 1 + 4 = 6; the
    // leading garbage began no frame.
    EXPECT_EQ(c.reader.FramesAbandoned, 6u); // every bad frame begun, the one a new '{' cut off too
    EXPECT_EQ((std::vector<std::pair<unsigned, unsigned>>{{500, 500}, {1000, 500}}), beeps.beeps);
    EXPECT_EQ(c.reader.RxState, 0);
}

TEST(ScadaFrameReader, NeverStoresPastThePayloadArea)
{
    fake::Frame full;
    full.payload = QByteArray(TScadaFrameReader::PayloadAreaSize, 'p');
    fake::Frame over = full;
    over.payload.append('x');
    fake::Frame escapedOver;
    // The limit counts decoded bytes, and this payload reaches it through the escape path.
    escapedOver.payload = QByteArray(TScadaFrameReader::PayloadAreaSize + 3, '/');
    fake::Frame small;
    small.payload = fake::Message('?', 3);

    Collector c;
    // The small frame right after two oversized ones shows that the reader recovers at the next
    // '{'; the last one fills the area exactly and is still delivered.
    c.Feed(fake::Encode(over) + fake::Encode(escapedOver) + fake::Encode(small) + fake::Encode(full));
    ASSERT_EQ(c.replies.size(), 2u);
    EXPECT_EQ(c.Payload(0), small.payload);
    EXPECT_EQ(c.replies[1]->PayloadLength, static_cast<std::uint32_t>(TScadaFrameReader::PayloadAreaSize));
    EXPECT_EQ(c.reader.FramesAbandoned, 2u);
}

TEST(ScadaFrameReader, FreesARefusedReplyAndAnUnfinishedFrame)
{
    int offered = 0;
    {
        TScadaFrameReader reader([&](TScadaReply*) { ++offered; return false; });
        fake::Frame frame;
        frame.payload = fake::Message('?', 3);
        frame.hasStream = true;
        frame.stream = "abc";
        const QByteArray wire = fake::Encode(frame) + "{unfinished";
        reader.Feed(reinterpret_cast<const std::uint8_t*>(wire.constData()), wire.size());
        // State 1 means inside a frame, so the reader is destroyed at the end of this block with a
        // half-built reply in hand.
        EXPECT_EQ(reader.RxState, 1);
    }
    EXPECT_EQ(offered, 1); // the leak checker of the sanitizer build watches the rest
}

TEST(ScadaFrameReader, AReplyGivenBackCarriesNothingIntoTheNextFrame)
{
    struct Seen {
        std::uint32_t id, handle;
        QByteArray payload;
        bool stream;
        QByteArray streamBytes;
    };
    // Holds copies made during the callback, because a refused reply goes back to the reader and
    // the next frame may overwrite it.
    std::vector<Seen> seen;
    TScadaFrameReader reader([&](TScadaReply* r) {
        seen.push_back({r->RequestID.load(), r->HandleWord,
                        QByteArray(reinterpret_cast<const char*>(r->Payload.get()), r->PayloadLength), bool(r->Stream),
                        r->Stream ? r->Stream->buffer() : QByteArray()});
        return false; // given back: the reader may use it again
    });
    fake::Frame big;
    big.requestId = 7;
    big.handleWord = 9;
    big.payload = fake::Message('?', 3, QByteArray(300, 'b'));
    big.hasStream = true;
    big.stream = "abc";
    fake::Frame plain;
    plain.payload = fake::Message('?', 4, "p");
    fake::Frame small;
    small.requestId = 8;
    small.payload = fake::Message('?', 5);
    small.hasStream = true;
    small.stream = "x/{}";
    // The plain frame follows a richer one both times, so a leftover id, handle, stream or payload
    // length would show. The small one has an id but no handle, which would expose the 9 from the
    // big one.
    const QByteArray wire = fake::Encode(big) + fake::Encode(plain) + fake::Encode(small) + fake::Encode(plain);
    reader.Feed(reinterpret_cast<const std::uint8_t*>(wire.constData()), wire.size());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].payload, big.payload);
    EXPECT_EQ(seen[0].streamBytes, "abc");
    for (const int i : {1, 3}) {
        EXPECT_EQ(seen[i].id, 0u) << i;
        EXPECT_EQ(seen[i].handle, 0u) << i;
        EXPECT_EQ(seen[i].payload, plain.payload) << i;
        EXPECT_FALSE(seen[i].stream) << i;
    }
    EXPECT_EQ(seen[2].id, 8u);
    EXPECT_EQ(seen[2].handle, 0u);
    EXPECT_EQ(seen[2].payload, small.payload);
    EXPECT_EQ(seen[2].streamBytes, "x/{}");
}

// Frames of one read share the clock's reading, but each frame has a place in the order of
// arrival of its own, over every link: a later frame has a larger one.
TEST(ScadaFrameReader, EveryFrameArrivesAfterTheOneBefore)
{
    fake::Frame frame;
    frame.payload = fake::Message('P', 16, QByteArray(8, 0));
    Collector first, second;
    first.Feed(fake::Encode(frame) + fake::Encode(frame));
    second.Feed(fake::Encode(frame));
    first.Feed(fake::Encode(frame));
    ASSERT_EQ(first.replies.size(), 3u);
    ASSERT_EQ(second.replies.size(), 1u);
    EXPECT_EQ(first.replies[0]->ReceivedAt, first.replies[1]->ReceivedAt);
    EXPECT_EQ(first.replies[0]->ReceivedAtUniversal, first.replies[1]->ReceivedAtUniversal);
    // Listed in the order fed, across two readers. A counter kept per reader would start again for
    // the second and break the rising sequence.
    const std::uint64_t orders[] = {first.replies[0]->ReceivedOrder, first.replies[1]->ReceivedOrder,
                                    second.replies[0]->ReceivedOrder, first.replies[2]->ReceivedOrder};
    EXPECT_GT(orders[0], 0u);
    for (std::size_t i = 1; i < std::size(orders); ++i)
        EXPECT_LT(orders[i - 1], orders[i]) << i;
}

TEST(ScadaFrameReader, AbandonsAFrameWhoseStreamPassesTheLimit)
{
    std::vector<std::unique_ptr<TScadaReply>> replies;
    TScadaFrameReader reader(
        [&](TScadaReply* reply) {
            replies.emplace_back(reply);
            return true;
        },
        ScadaFrame::DefaultBufferSize, 1000);
    // A stream of exactly 1000 bytes is delivered; one byte more abandons the frame.
    fake::Frame atLimit;
    atLimit.payload = fake::Message('?', 3);
    atLimit.hasStream = true;
    atLimit.stream = QByteArray(1000, 's');
    fake::Frame over = atLimit;
    over.stream.append('s');
    fake::Frame escapedOver = atLimit;
    escapedOver.stream = QByteArray(1001, '/'); // every byte escaped: taken one at a time

    const QByteArray wire = fake::Encode(over) + fake::Encode(escapedOver) + fake::Encode(atLimit);
    // A 1000-byte stream cannot fit into one 700-byte piece, so the limit has to hold across Feed
    // calls.
    for (qsizetype at = 0; at < wire.size(); at += 700) // pieces that cut frames anywhere
        reader.Feed(reinterpret_cast<const std::uint8_t*>(wire.constData()) + at, std::min<qsizetype>(700, wire.size() - at));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]->Stream->size(), 1000);
    EXPECT_EQ(reader.FramesAbandoned, 2u);
}
