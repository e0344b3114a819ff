#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace db {

// One stored value as SQLite keeps it. Texts are held as their UTF-8 bytes, so a text column
// round-trips byte for byte; a blob keeps an empty value apart from null.
struct TDbValue {
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob };

    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    QByteArray bytes;

    TDbValue() = default;
    TDbValue(std::int32_t value) : kind(Kind::Integer), integer(value) {}
    TDbValue(std::uint32_t value) : kind(Kind::Integer), integer(value) {}
    TDbValue(std::int64_t value) : kind(Kind::Integer), integer(value) {}
    TDbValue(bool value) : kind(Kind::Integer), integer(value ? 1 : 0) {}
    TDbValue(double value) : kind(Kind::Real), real(value) {}
    TDbValue(const QString& text) : kind(Kind::Text), bytes(text.toUtf8()) {}
    TDbValue(const char* text) : kind(Kind::Text), bytes(text) {}

    static TDbValue Utf8(const QByteArray& utf8) { return Make(Kind::Text, utf8); }
    static TDbValue Blob(const QByteArray& data) { return Make(Kind::Blob, data); }

    bool IsNull() const { return kind == Kind::Null; }
    std::int64_t ToInt64() const;
    double ToDouble() const;
    QString ToString() const;

private:
    static TDbValue Make(Kind kind, const QByteArray& data)
    {
        TDbValue value;
        value.kind = kind;
        value.bytes = data;
        // An empty QByteArray is null in Qt; an empty value is not, so it gets real storage.
        if (value.bytes.isNull())
            value.bytes = QByteArray("", 0);
        return value;
    }
};

} // namespace db
