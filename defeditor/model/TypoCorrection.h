#pragma once
#include <QByteArray>

#include <cstdint>

struct TTypoPair;

// The stored text (UTF-8 bytes) with only its ASCII letters lower-cased, so that byte positions
// stay those of the stored text.
QByteArray AsciiLowerCase(const QByteArray& stored);

// A 64-bit sketch of the byte pairs of a text: a text can hold a wrong text only when its sketch
// has every bit of the wrong text's, which rules out nearly every text at the cost of one test.
std::uint64_t BytePairSketch(const QByteArray& text);

// The byte position of the first occurrence of `wrong` in `lower` that stands as a whole word: no
// letter or digit just before it (unless `wrong` opens with a blank) nor just after it (unless it
// ends with one); -1 when there is none. Bytes of non-ASCII characters count as letters.
qsizetype FindWholeWord(const QByteArray& lower, const QByteArray& wrong);

// Corrects the first whole-word occurrence of the pair's wrong text in `stored` (whose lower-case
// form `lower` is kept in step). The blanks at the ends of the replaced span stay, and a
// correction that opens the text starts with a capital. False when the text has no such word.
bool CorrectStoredText(QByteArray& stored, QByteArray& lower, const TTypoPair& pair);
