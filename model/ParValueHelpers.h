#pragma once
#include "model/ParValue3.h"

#include <QString>
#include <cstdint>

class IScadaGroupItem;

// Small operations on parameter values shared by the views and the control applications.

// The low 32 bits of the integer form of the group's value of that parameter number; the
// default when the group has no valid value for it.
std::int32_t GroupParValueAsInt(std::uint32_t parNumber, const IScadaGroupItem* group, std::int32_t defaultValue);

// The smaller (larger) of two values: a value before no value, a valid value before an invalid
// one; values of different kinds or quantities that cannot be compared give a; ties give a.
const bkv::parvalue::TParValue3& ParValueMin(const bkv::parvalue::TParValue3& a, const bkv::parvalue::TParValue3& b);
const bkv::parvalue::TParValue3& ParValueMax(const bkv::parvalue::TParValue3& a, const bkv::parvalue::TParValue3& b);

// The class code the strategy clipboard keeps with a point value: 2 set from an integer, 3 a
// variant, else 1.
std::int32_t ParValueClassCode(const bkv::parvalue::TParValue3& value);

// How far value lies outside the band lower..upper (negative below it); 0 inside or when the
// band is empty.
double RangeDeviation(double upper, double lower, double value);

// stamp < the value's stamp: the predicate for searches in stamp-ordered value series.
bool StampLess(ParStamp stamp, const bkv::parvalue::TParValue3& value);

// The name of an IO channel type; empty for other numbers.
QString IOTypeName(std::uint8_t type);
