/*
 * Writes and reads the wire form of a frame: '{', marked and escaped sections, a checksum byte,
 * '}'. Encode builds it from a Frame; Decoder.Feed collects bytes across reads, passes each closed
 * body to Finish, and Take hands over the frames that checked out. The checksum is the 8-bit sum
 * of the data bytes before escaping, without the section markers. Both directions must keep to the
 * same escape rule and section order.
 */
#include "demo/server/FakeFrames.h"

#include <algorithm>
#include <cstring>

namespace fake {

QByteArray Message(char letter, std::uint8_t code, const QByteArray& rest)
{
    QByteArray out;
    out.append(letter);
    out.append(static_cast<char>(code));
    out.append(rest);
    return out;
}

QByteArray Message(char letter, std::uint8_t code, std::initializer_list<std::uint8_t> rest)
{
    QByteArray bytes;
    for (std::uint8_t b : rest)
        bytes.append(static_cast<char>(b));
    return Message(letter, code, bytes);
}

QByteArray U16(std::uint16_t value)
{
    QByteArray out(2, 0);
    out[0] = static_cast<char>(value & 0xFF);
    out[1] = static_cast<char>(value >> 8);
    return out;
}

QByteArray U32(std::uint32_t value)
{
    QByteArray out(4, 0);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

QByteArray F64(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray out(8, 0);
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}

namespace {

// Goes from the highest byte down so that the lowest address ends up least significant: bytes 34
// 12 (hex) give 0x1234. A range that does not fit entirely gives 0, not a partial value.
std::uint64_t BytesAt(const QByteArray& bytes, int at, int count)
{
    std::uint64_t value = 0;
    if (at < 0 || at + count > bytes.size())
        return 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

} // namespace

std::uint16_t U16At(const QByteArray& bytes, int at)
{
    return static_cast<std::uint16_t>(BytesAt(bytes, at, 2));
}

std::uint32_t U32At(const QByteArray& bytes, int at)
{
    return static_cast<std::uint32_t>(BytesAt(bytes, at, 4));
}

double F64At(const QByteArray& bytes, int at)
{
    const std::uint64_t bits = BytesAt(bytes, at, 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace {

// Data bytes that must not appear bare on the wire, and what stands for them after '/'.
bool Special(std::uint8_t b)
{
    return b == '/' || b == '{' || b == '}';
}

void PutEscaped(QByteArray& out, std::uint8_t b)
{
    if (Special(b)) {
        out.append('/');
        // The shift by 4 turns '/' (47) into 51, '{' (123) into 127 and '}' (125) into 129. None
        // of these equals 'i', 'h' or '|', so an escaped byte cannot be taken for a section
        // marker.
        out.append(static_cast<char>(b + 4));
    } else {
        out.append(static_cast<char>(b));
    }
}

} // namespace

QByteArray Encode(const Frame& frame, EncodeOptions options)
{
    QByteArray data; // every data byte in order, for the checksum
    QByteArray out("{");
    auto section = [&](char marker, const QByteArray& bytes) {
        if (marker) {
            out.append('/');
            out.append(marker);
        }
        for (char c : bytes)
            PutEscaped(out, static_cast<std::uint8_t>(c));
        data.append(bytes);
    };
    // A handle word without a request id is left out. The id and handle sections are exactly four
    // bytes each, which Finish relies on to find where the payload begins.
    if (frame.requestId != 0) {
        section('i', U32(frame.requestId));
        if (frame.handleWord != 0)
            section('h', U32(frame.handleWord));
    }
    // The payload has no marker of its own; after an id or handle it simply continues that
    // section.
    section(0, frame.payload);
    // An empty stream still writes its marker, so hasStream survives the round trip.
    if (frame.hasStream)
        section('|', frame.stream);
    std::uint8_t sum = 0;
    for (char c : data)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    if (options.corruptChecksum)
        sum = static_cast<std::uint8_t>(sum + 1);
    // A zero sum goes out as '/' and 4, which Finish turns back into 4 - 4 = 0.
    if (sum == 0) {
        out.append('/');
        out.append(static_cast<char>(4));
    } else {
        PutEscaped(out, sum);
    }
    out.append('}');
    if (options.trailer)
        out.append('\0');
    return out;
}

void AppendGrowing(QByteArray& target, const char* bytes, qsizetype count)
{
    // With capacity 100, size 90 and 20 bytes to add, room for 200 is reserved; when the new bytes
    // need more than double, the exact size wins.
    if (target.capacity() - target.size() < count)
        target.reserve(std::max(2 * target.capacity(), target.size() + count));
    target.append(bytes, count);
}

void Decoder::Feed(const QByteArray& bytes)
{
    // Runs between the braces are taken whole: a megabyte stream arrives in a few hundred reads.
    const char* at = bytes.constData();
    const char* end = at + bytes.size();
    // inFrame and body last between calls, so a frame may be split at any byte. Data braces are
    // escaped on the wire, so a bare one is a frame boundary and no unescaping is needed here.
    // Bytes outside a frame, such as the 0x00 trailer, are dropped.
    while (at < end) {
        const char* brace = at;
        while (brace < end && *brace != '{' && *brace != '}')
            ++brace;
        if (inFrame)
            AppendGrowing(body, at, brace - at);
        if (brace == end)
            break;
        if (*brace == '{') {
            // A new '{' before the closing brace counts the unfinished frame as malformed and
            // starts over. A '}' outside a frame is ignored and not counted.
            if (inFrame)
                ++malformed;
            inFrame = true;
            body.clear();
        } else {
            // The frame's bytes go once it is taken: the memory of a large upload is given back
            // before it is answered, not while the client already waits for its next answer.
            if (inFrame) {
                Finish(body);
                body.clear();
            }
            inFrame = false;
        }
        at = brace + 1;
    }
}

std::vector<Frame> Decoder::Take()
{
    // Leaves the list empty, so each frame is delivered once; the error counters keep running.
    return std::exchange(frames, {});
}

// Splits the bytes between the braces into marked sections, then checks the sum.
void Decoder::Finish(const QByteArray& raw)
{
    struct Piece {
        char section; // 0 payload, 'i', 'h', '|'
        std::uint8_t byte;
    };
    std::vector<Piece> pieces;
    pieces.reserve(static_cast<std::size_t>(raw.size())); // a 1 MB stream is not moved again and again
    char section = 0;
    bool streamMarked = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        std::uint8_t b = static_cast<std::uint8_t>(raw[i]);
        if (b == '/') {
            // A '/' as the last byte has nothing to mark or escape, so the whole frame is dropped.
            if (i + 1 >= raw.size()) {
                ++malformed;
                return;
            }
            const std::uint8_t next = static_cast<std::uint8_t>(raw[++i]);
            if (next == 'i' || next == 'h' || next == '|') {
                section = static_cast<char>(next);
                // The mark is remembered apart from the pieces, because an empty stream
                // contributes no data byte of its own.
                streamMarked = streamMarked || next == '|';
                continue;
            }
            b = static_cast<std::uint8_t>(next - 4);
        }
        pieces.push_back({section, b});
    }
    if (pieces.empty()) {
        ++malformed;
        return;
    }
    std::uint8_t sum = 0;
    // The last piece is the checksum and stays out of the sum. A payload of 'E' (69) and 10 needs
    // a checksum of 79.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + pieces[i].byte);
    if (sum != pieces.back().byte) {
        ++checksumErrors;
        return;
    }
    // The checksum byte carries the mark of the last section, so it must go before the pieces are
    // sorted or it would end up in the payload or stream.
    pieces.pop_back();
    Frame frame;
    frame.hasStream = streamMarked;
    QByteArray id, handle;
    // The first four bytes after 'i' or 'h' form that word; the rest of the section is the
    // unmarked payload.
    for (const Piece& p : pieces) {
        switch (p.section) {
        case 'i':
            (id.size() < 4 ? id : frame.payload).append(static_cast<char>(p.byte));
            break;
        case 'h':
            (handle.size() < 4 ? handle : frame.payload).append(static_cast<char>(p.byte));
            break;
        case '|':
            frame.stream.append(static_cast<char>(p.byte));
            break;
        default:
            frame.payload.append(static_cast<char>(p.byte));
        }
    }
    auto word = [](const QByteArray& bytes) {
        std::uint32_t value = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
        return value;
    };
    frame.requestId = word(id);
    frame.handleWord = word(handle);
    frames.push_back(std::move(frame));
}

} // namespace fake
