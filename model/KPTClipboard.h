#pragma once
#include "model/KPTObject.h"
#include "platform/sys/Clipboard.h"

#include <QByteArray>
#include <QString>

// The clipboard format under which strategies and holiday lists travel as trees.
inline constexpr char KPTClipboardFormat[] = "BrakvelStrategyAsKPT";

// The clipboard block of a tree: bytes 0-9 the name (8-bit) padded with blanks and cut to 10,
// bytes 10-13 the tree's size plus 1 (unsigned, little-endian), then the tree and one spare byte.
QByteArray MakeKPTClipboardBlock(const TKPTObject& object, const QByteArray& name);

// Loads the tree of a block into `object`. False, and the object untouched, when the block does
// not carry `name`; EKPTError when it does but its length does not fit the block or its tree
// cannot be taken.
bool ReadKPTClipboardBlock(const QByteArray& block, const QByteArray& name, TKPTObject& object);

// Puts the block of the tree on the clipboard under `format`, first clearing the clipboard when
// it already offers that format. True when the block was placed.
bool CopyTreeToClipboard(const TKPTObject& object, sys::Clipboard& clipboard, const QString& format,
                         const QByteArray& name);

// Reads the block the clipboard offers under `format` into `object`, as ReadKPTClipboardBlock;
// false when there is none.
bool PasteTreeFromClipboard(sys::Clipboard& clipboard, const QString& format, const QByteArray& name,
                            TKPTObject& object);
