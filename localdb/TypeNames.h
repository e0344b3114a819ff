#pragma once
#include <QString>

#include <cstdint>

// Short texts for the codes of parameter definitions: the storage type and content class of a
// Typedef, flags, and enumeration items and bit sets through the loaded enumerations.

// The storage type (bits 1..3 of a Typedef): "short" ... "double", else "unknown".
QString TypeSpecName(unsigned code);
// The content class (high byte of a Typedef): "default" ... "namedref_dst", else "unknown".
QString TypeDefName(unsigned code);
// "yes"/"no" and "on"/"off" of the low 8 bits.
QString BoolToYesNo(unsigned value);
QString BoolToOnOff(unsigned value);

// The text of an item of an enumeration; empty when the enumeration is unknown.
QString EnumItemText(int enumID, unsigned itemID);
// The text of the item at `position` of the enumeration with this name (any letter case).
QString EnumItemTextByName(const QString& name, int position);
// The texts of the bit-set items the bits select, one per line; `ids` (with `count` entries,
// 0 = all) restricts the items considered.
QString BitSetText(int enumID, std::uint16_t bits, unsigned count, const std::uint16_t* ids);
// The number of lines of that text, at least 1.
int BitSetLineCount(int enumID, std::uint16_t bits, unsigned count, const std::uint16_t* ids);
