#pragma once
#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The fake server's own framing, written from the wire table and sharing no code with the
// client's codec, so that a fault in either shows against the other.
namespace fake {

struct Frame {
    std::uint32_t requestId = 0;
    std::uint32_t handleWord = 0; // written only together with a request id
    QByteArray payload;
    bool hasStream = false;
    QByteArray stream;

    char letter() const { return payload.size() > 0 ? payload[0] : 0; }
    std::uint8_t code() const { return payload.size() > 1 ? static_cast<std::uint8_t>(payload[1]) : 0; }
    bool is(char l, std::uint8_t c) const { return payload.size() >= 2 && letter() == l && code() == c; }
};

// A payload: the message id, then the given bytes.
QByteArray Message(char letter, std::uint8_t code, const QByteArray& rest = {});
QByteArray Message(char letter, std::uint8_t code, std::initializer_list<std::uint8_t> rest);
// Little-endian words for building payloads.
QByteArray U16(std::uint16_t value);
QByteArray U32(std::uint32_t value);
// An IEEE 754 double, little-endian.
QByteArray F64(double value);
// Little-endian words and doubles read back from a payload at a byte offset (0 past its end).
std::uint16_t U16At(const QByteArray& bytes, int at);
std::uint32_t U32At(const QByteArray& bytes, int at);
double F64At(const QByteArray& bytes, int at);

struct EncodeOptions {
    bool corruptChecksum = false;
    bool trailer = true; // the 0x00 after '}'
};

QByteArray Encode(const Frame& frame, EncodeOptions options = {});

// Unframes a byte stream; frames that do not check out are counted and dropped.
// Appends with room doubled ahead: a megabyte that arrives in small reads is not copied over and
// over as it grows.
void AppendGrowing(QByteArray& target, const char* bytes, qsizetype count);

class Decoder {
public:
    void Feed(const QByteArray& bytes);
    std::vector<Frame> Take();
    int ChecksumErrors() const { return checksumErrors; }
    int Malformed() const { return malformed; }

private:
    void Finish(const QByteArray& body);

    bool inFrame = false;
    QByteArray body;
    std::vector<Frame> frames;
    int checksumErrors = 0;
    int malformed = 0;
};

} // namespace fake
