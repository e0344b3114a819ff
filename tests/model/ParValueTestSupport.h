/*
 * Lets table-driven tests write a value as a short expression: Dbl, Int, SInt or Scaled describe
 * the input, and Make turns it into a stored value of the wanted content type.
 */
#pragma once
#include "foundation/NaNCodes.h"
#include "model/ParValue3.h"

#include <cstdint>
#include <string>

// How a test value is made: from a double, from a 64-bit integer, or from a double with a factor.
struct In {
    enum Kind { Double, Integer, Scaled } kind;
    double x = 0;
    std::uint64_t v = 0;
    double f = 1;
};
inline In Dbl(double x) { return {In::Double, x, 0, 1}; }
inline In Int(std::uint64_t v) { return {In::Integer, 0, v, 1}; }
// The cast keeps the two's complement bits, so -5 travels as 2^64 - 5 and a signed 64-bit type can
// read it back as -5.
inline In SInt(std::int64_t v) { return {In::Integer, 0, static_cast<std::uint64_t>(v), 1}; }
inline In Scaled(double f, double x) { return {In::Scaled, x, 0, f}; }

inline bkv::parvalue::TParValue3 Make(unsigned t, const In& in, std::uint16_t q = 0)
{
    using bkv::parvalue::TParValue3;
    TParValue3 v;
    // Dbl inputs carry factor 1, so plain and scaled doubles can share the create_numeric call.
    if (in.kind == In::Integer)
        TParValue3::create_integer(t, q, 1000, &v, in.v);
    else
        TParValue3::create_numeric(t, q, 1000, &v, in.f, in.x);
    return v;
}

inline std::string Describe(unsigned t, const In& in)
{
    // The order must match In::Kind, whose value is the index.
    const char* kinds[] = {"double", "integer", "scaled"};
    return "type " + std::to_string(t) + " from " + kinds[in.kind] + " " +
           (in.kind == In::Integer ? std::to_string(in.v) : std::to_string(in.x)) +
           (in.kind == In::Scaled ? " x factor " + std::to_string(in.f) : std::string());
}
