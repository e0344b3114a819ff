/*
 * Answers questions about device kinds from two constant tables. One is indexed by the kind number
 * and gives the name, group and requested parameters; the other is searched by kind and parameter
 * together and gives place, flags, number format and unit. An unknown kind or pair is no error:
 * each lookup then returns a neutral default, so callers need no check of their own.
 */
#include "reports/logdata/ReportDeviceKinds.h"

#include <array>

namespace devicekind {

namespace {

// One parameter under one kind. The pair of Kind and ParId is the key, since the same ParId recurs
// with other settings: 25 is written in kJ/m³ under kind 1 and in liter under kind 14.
struct KnownParameter {
    std::int32_t Kind;
    std::uint32_t ParId;
    // Counts from 0 within the kind.
    std::int32_t Position;
    std::int32_t Flags;
    ExportNumberFormat Format;
    // UTF-8 text, decoded when it is handed out; units such as °C and m³ need that.
    const char* Unit;
};

constexpr std::uint8_t Fix = ExportNumberFormat::Fixed;
// The volumes are counters that grow without bound: the programs that read the file take them
// in exponent form, 12 significant digits with a four-digit exponent.
constexpr std::uint8_t Exp = ExportNumberFormat::Exponent;

// Each pair stands here once. A row does not make its parameter requested: 142 and 135 are known
// under kind 2, whose request list holds only 140.
const KnownParameter KnownParameters[] = {
    {1, 1, 0, 0x804, {Fix, 6, 2}, "°C"},
    {1, 2, 1, 0x804, {Fix, 6, 2}, "°C"},
    {1, 16, 2, 0x1004, {Fix, 6, 2}, "%"},
    {1, 3, 3, 0x1004, {Fix, 6, 0}, "ppm"},
    {1, 21, 4, 0x2004, {Fix, 6, 2}, "g/m³"},
    {1, 23, 5, 0x2004, {Fix, 6, 2}, "g/m³"},
    {1, 25, 6, 0x10004, {Fix, 6, 2}, "kJ/m³"},
    {2, 140, 0, 0x58, {Fix, 6, 0}, "sec"},
    {2, 142, 1, 0x4004, {Fix, 7, 2}, "umol/m²/s"},
    {2, 135, 2, 0x8018, {Fix, 8, 3}, "mol/m²"},
    {3, 15, 0, 0x4004, {Fix, 7, 2}, "umol/m²/s"},
    {3, 11, 1, 0x8018, {Fix, 8, 3}, "mol/m²"},
    {4, 7, 0, 0x208, {Exp, 12, 4}, "m³"},
    {5, 18, 0, 0x28, {Fix, 6, 0}, "pulses"},
    {6, 7, 0, 0x208, {Exp, 12, 4}, "m³"},
    {7, 11, 0, 0x104, {Fix, 6, 2}, "m³/h"},
    {8, 6, 0, 0x80404, {Fix, 6, 2}, "%"},
    {9, 45, 0, 0x80404, {Fix, 7, 2}, "%"},
    {9, 50, 1, 0x20004, {Fix, 8, 3}, "kW"},
    {9, 51, 2, 0x20004, {Fix, 8, 3}, "kW"},
    {9, 34, 3, 0x84, {Fix, 4, 0}, "[state]"},
    {10, 24, 0, 0x20004, {Fix, 8, 1}, "W"},
    {11, 8, 0, 0x80404, {Fix, 7, 2}, "%"},
    {12, 2, 0, 0x804, {Fix, 7, 2}, ""},
    {12, 3, 1, 0x1004, {Fix, 7, 2}, "%"},
    {13, 36, 0, 0x218, {Fix, 8, 3}, "liter"},
    {14, 25, 0, 0x204, {Fix, 8, 3}, "liter"},
    {15, 15, 0, 0x4004, {Fix, 8, 3}, "umol/m²/s"},
};

struct Kind {
    const char* Name;
    std::int32_t GroupId;
    std::vector<std::uint32_t> Requested;
};

// The place in the array is the kind number, so an entry inserted in the middle would renumber all
// after it. Place 0 is no kind and has an empty request list. Group ids are not unique (2004
// serves kinds 4 and 6, 2253 kinds 3 and 15), so a group id alone does not lead back to a kind.
const std::array<Kind, 16>& Kinds()
{
    static const std::array<Kind, 16> kinds{{
        {"", 0, {}},
        {"Measuring Box", 268, {1, 2, 16, 3, 21, 23, 25}},
        {"Light Control", 471, {140}},
        {"Light Channel", 2253, {15}},
        {"Condensate", 2004, {7}},
        {"CO2", 2003, {18}},
        {"CO2", 2004, {7}},
        {"Heat Exchanger", 2028, {11}},
        {"Recirculation", 473, {6}},
        {"Climate Control", 2295, {45, 50, 51, 34}},
        {"Heat meter", 637, {24}},
        {"Automatic Humidifier", 2291, {8}},
        {"Meteo Station", 924, {2, 3}},
        {"Irrigation", 615, {36}},
        {"Water tank", 618, {25}},
        {"Debugging Item", 2253, {15}},
    }};
    return kinds;
}

bool IsKind(std::int32_t kind)
{
    return kind >= First && kind <= Last;
}

// Needs no range check: a number that is not a kind matches no row and gives null.
const KnownParameter* Find(std::int32_t kind, std::uint32_t parId)
{
    for (const KnownParameter& p : KnownParameters)
        if (p.Kind == kind && p.ParId == parId)
            return &p;
    return nullptr;
}

} // namespace

QString Name(std::int32_t kind)
{
    return IsKind(kind) ? QString::fromUtf8(Kinds()[static_cast<std::size_t>(kind)].Name) : QString();
}

std::int32_t DeviceKindGroupId(std::int32_t kind)
{
    return IsKind(kind) ? Kinds()[static_cast<std::size_t>(kind)].GroupId : 0;
}

const std::vector<std::uint32_t>& RequestedParIds(std::int32_t kind)
{
    // A number outside the kinds is sent to place 0, so there is always a list to refer to. The
    // table is static, and the reference stays good after the call.
    return Kinds()[IsKind(kind) ? static_cast<std::size_t>(kind) : 0].Requested;
}

ParameterPosition KindParameterPosition(std::int32_t kind, std::uint32_t parId)
{
    const KnownParameter* p = Find(kind, parId);
    // Known tells a parameter at place 0 from one that is not in the table, whose Position is 0
    // too.
    return p ? ParameterPosition{true, p->Position} : ParameterPosition{};
}

std::int32_t KindParameterFlags(std::int32_t kind, std::uint32_t parId)
{
    const KnownParameter* p = Find(kind, parId);
    return p ? p->Flags : 0;
}

ExportNumberFormat KindParameterFormat(std::int32_t kind, std::uint32_t parId)
{
    const KnownParameter* p = Find(kind, parId);
    // An unknown pair gets the general form with precision and digits 0.
    return p ? p->Format : ExportNumberFormat{};
}

QString KindParameterUnit(std::int32_t kind, std::uint32_t parId)
{
    const KnownParameter* p = Find(kind, parId);
    return p ? QString::fromUtf8(p->Unit) : QString();
}

} // namespace devicekind
