#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>

class QIODevice;

// Whether a file can be a whole back-up of one terminal's parameter memory, before it replaces
// that memory. A controller's image is a row of 4-byte words; its size is the size of the
// memory that terminal delivers for a back-up.
enum class TRestoreRefusal { None, Empty, PartWord, WrongSize, NotThisTerminal };

// What the file alone shows: empty, or not whole words.
TRestoreRefusal CheckImageWords(const QByteArray& image);
// What the terminal's own memory shows: its size, and, where every one of its words names the
// terminal in its high half, that every word of the file names it too.
TRestoreRefusal CheckImageAgainstMemory(const QByteArray& image, const QByteArray& memory, std::uint32_t terminal);
// The terminal every word of an image names in its high half; none when they differ or name 0
// (words of small values, which name no terminal).
std::optional<std::uint32_t> TerminalNamedBy(const QByteArray& image);
// The whole content of a source, from its start when it can seek.
QByteArray ReadWholeImage(QIODevice& source);
