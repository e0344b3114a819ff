#pragma once
#include "demo/plant/DemoPlant.h"

#include <cstdint>
#include <vector>

namespace fake {

// Climate chamber F202 of the demo installation, whose minute data the phytotron export reads:
// its measuring boxes, light controls with their light channels, climate control, irrigation
// and the rest on terminal 21, its water tanks on terminal 18 and the meteo station on terminal
// 0. Its groups log every minute; every day the hour from 10:00 is missing (the server marks
// its start) and the sample of 14:30 is not a number.
namespace phytotron {

constexpr std::uint16_t ChamberTerminal = 21;
constexpr std::uint16_t TankTerminal = 18;
constexpr std::uint16_t MeteoTerminal = 0;
// A group of this definition makes the new-report page offer the export.
constexpr std::uint32_t ExportGroup = 508;

std::vector<DemoPlant::Terminal> Terminals();
std::vector<DemoPlant::Group> Groups();
bool IsChamberTerminal(std::uint16_t terminal);
// The parameters of the chamber's own group definitions; null for the others.
const std::vector<DemoPlant::Parameter>* ParametersOf(std::uint32_t definition);
// A group's value at a local time.
double Value(const DemoPlant::Group& group, std::uint32_t parID, double time);
// Whether a group logs every minute, and whether its sample at that local time is missing (no
// sample) or marked as not a number.
bool LogsEveryMinute(const DemoPlant::Group& group);
bool InMinuteGap(double time);
bool MarkedMissing(double time);

} // namespace phytotron

} // namespace fake
