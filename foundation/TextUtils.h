#pragma once
#include <QString>
#include <cstdint>

// A character test: true for characters to drop.
using TCharTest = bool (*)(QChar c);

// Codes 9-13, 32, 133, 160, 5760, 8192-8202, 8232, 8233, 8239 and 12288.
bool IsBlank(QChar c);
// Codes 0-31 and 127-159.
bool IsControlChar(QChar c);

// Trims characters that `test` (IsBlank when null) accepts, and control characters, from both ends.
void TrimTextInPlace(QString& text, TCharTest test = nullptr);
QString TrimText(const QString& text, TCharTest test = nullptr);

// Overwrites the character at position i with code i (mod 65536) where the text lies, so every
// copy sharing that storage sees the wiped text. Storage that is not the program's to write
// (a literal) is copied first and the copy wiped.
void WipeText(QString& text);
// A copy of a secret in storage of its own, which a later WipeText of the original (reaching every
// copy that shares its storage) leaves whole: for a password kept after its source is wiped.
QString OwnCopy(const QString& text);

// A random number in 0..n-1 (n > 0) from the system's cryptographic generator: callers pad
// secrets with it.
std::int32_t RandomBelow(std::int32_t n);
