#pragma once
#include "app/core/VuskCore.h"

#include <QString>
#include <cstdint>

// The text ids the fan interface's windows use, and their look-up.
namespace fantext {

constexpr std::int32_t FanCount = 5200;
constexpr std::int32_t DeltaPActive = 5210;
constexpr std::int32_t Test = 5230;
constexpr std::int32_t SwitchCaption = 5243;
constexpr std::int32_t SwitchButton = 5244;
constexpr std::int32_t AllFans = 5245;
constexpr std::int32_t TestCaption = 5246;
constexpr std::int32_t FanNo = 5247;
constexpr std::int32_t Target = 5248;
constexpr std::int32_t None = 5249;
constexpr std::int32_t DefaultsNotice = 5250;
constexpr std::int32_t DefaultsCaption = 5251;
constexpr std::int32_t SetupCaption = 5252;
constexpr std::int32_t General = 5253;
constexpr std::int32_t DeltaP = 5254;
constexpr std::int32_t SaveQuestion = 5255;
constexpr std::int32_t DefaultTarget = 5256;
constexpr std::int32_t TargetLimit = 5257;
constexpr std::int32_t RampTime = 5258;
constexpr std::int32_t DeltaPSources = 5259;
constexpr std::int32_t DeltaPTarget = 5260;
constexpr std::int32_t DeltaPTimeout = 5261;
constexpr std::int32_t NewSegment = 5262;
constexpr std::int32_t NewCooler = 5263;
constexpr std::int32_t Skip = 5264;
constexpr std::int32_t Start = 5265;
constexpr std::int32_t ConvertCaption = 5266;
constexpr std::int32_t AddressCaption = 5267;
constexpr std::int32_t NewFanNumber = 5268;
constexpr std::int32_t Calibrate = 5269;
constexpr std::int32_t Scan = 5270;
constexpr std::int32_t MeasurementCaption = 5271;
constexpr std::int32_t Yes = 20;
constexpr std::int32_t No = 21;
constexpr std::int32_t Close = 22;
constexpr std::int32_t Save = 23;
constexpr std::int32_t Ok = 1117;
constexpr std::int32_t Cancel = 10111;
constexpr std::int32_t FanTaskGroup = 98200;
constexpr std::int32_t VentilatorTaskGroup = 98201;
constexpr std::int32_t NotSaved = 98202;
constexpr std::int32_t SwitchRefused = 98500;
constexpr std::int32_t DefaultsRefused = 98501;
constexpr std::int32_t NotANumber = 98502;
constexpr std::int32_t EqualAverages = 98503;
constexpr std::int32_t CalibrationNotConfirmed = 98504;
constexpr std::int32_t WaitsForController = 122000;
constexpr std::int32_t DebugProgram = 122020;
constexpr std::int32_t DebugCycle = 122021;
constexpr std::int32_t DebugProcedure = 122022;
constexpr std::int32_t DebugFan = 122023;
constexpr std::int32_t DebugNoFan = 122024;
constexpr std::int32_t DebugIndex = 122025;

inline QString Text(std::int32_t id)
{
    return VuskCore ? VuskCore->GetText(id) : QString();
}

} // namespace fantext
