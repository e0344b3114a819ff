#pragma once
#include <QString>

#include <cstdint>

// The names and numbers the value editor's parts share.

// Names of the fields a unit and an enumeration list are stored under.
inline const QString UnitTypeName = QStringLiteral("UnitType");
inline const QString EnumNameName = QStringLiteral("EnumName");
constexpr double DayZero = 36527; // the date of day 0: 2 January 2000
// The quantity of enumerated values.
constexpr std::int32_t EnumQuantity = 59;
