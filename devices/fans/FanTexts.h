/*
 * Names the text ids of the fan windows and looks them up through Text. The frame uses them in two
 * ways: as captions fetched on the spot, and as Tag values kept on a label or group box beside the
 * fetched text. None of the ids is 0, which the frame's label and group builders take as no id.
 */
#pragma once
#include "app/core/VuskCore.h"

#include <QString>
#include <cstdint>

// The text ids the fan interface's windows use, and their look-up.
namespace fantext {

// The numbers are keys into the language texts, so changing one fetches another text; the names
// here can be changed freely as long as their users follow.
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
// Skip and Start are the captions of the two buttons that butFanAdresClick adds to the addressing
// dialog.
constexpr std::int32_t Skip = 5264;
constexpr std::int32_t Start = 5265;
constexpr std::int32_t ConvertCaption = 5266;
constexpr std::int32_t AddressCaption = 5267;
constexpr std::int32_t NewFanNumber = 5268;
constexpr std::int32_t Calibrate = 5269;
constexpr std::int32_t Scan = 5270;
constexpr std::int32_t MeasurementCaption = 5271;
// General words with ids outside the fan ranges. The frame takes Ok and Cancel for its dialog
// host, and Close for the result button and for Button3.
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
// What a command did, or why it did not.
constexpr std::int32_t Switching = 139400;
constexpr std::int32_t Switched = 139401;
constexpr std::int32_t DefaultsSet = 139402;
constexpr std::int32_t AddressingNotStarted = 139403;
constexpr std::int32_t ScanRunning = 139404;
constexpr std::int32_t ScanDone = 139405;
constexpr std::int32_t ScanNotStarted = 139406;
constexpr std::int32_t ScanStopped = 139407;
constexpr std::int32_t MeasurementSaved = 139408;
// The calibration's progress, shared with the controller's own calibration dialog.
constexpr std::int32_t Detecting = 99706;
constexpr std::int32_t Averaging = 99707;
constexpr std::int32_t Average = 99708;
constexpr std::int32_t Cancelled = 99709;
constexpr std::int32_t CalibrateCaption = 99710;
constexpr std::int32_t ConnectReference = 99711;
constexpr std::int32_t Actions = 1111;
constexpr std::int32_t Information = 98510;
// The captions of the test panel's two lamps. The text stays the same whether busy or not;
// ShowLamp changes its colour.
constexpr std::int32_t ReadLamp = 130008;
constexpr std::int32_t WriteLamp = 130009;
// These two label the choices of the switch panel, while the test and set-up panels label their
// single choice with FanNo.
constexpr std::int32_t FirstFan = 130010;
constexpr std::int32_t SecondFan = 130011;
// The window titles of the one dialog that both action buttons open: ConvertTitle after the
// convert button, AddressTitle otherwise. ConvertCaption and AddressCaption are other ids.
constexpr std::int32_t ConvertTitle = 130012;
constexpr std::int32_t AddressTitle = 130013;
constexpr std::int32_t MeasuredValue = 130014;
constexpr std::int32_t SetupTitle = 130016;
constexpr std::int32_t AddressingFull = 130017;
constexpr std::int32_t ScanTitle = 130018;
constexpr std::int32_t ScanStart = 130019;
constexpr std::int32_t AddressFans = 130020;
constexpr std::int32_t ConvertFans = 130021;
constexpr std::int32_t SelectedFan = 130022;
constexpr std::int32_t FanSettings = 130023;
constexpr std::int32_t FanType = 130024;
constexpr std::int32_t SegmentNo = 130025;
constexpr std::int32_t CoolerNo = 130026;
constexpr std::int32_t CoolerPosition = 130027;
constexpr std::int32_t TargetCorrection = 130028;
// From here to CalibrationGain these are set in BuildMeting through the tag argument, so the
// fetched text replaces the Dutch caption given beside it.
constexpr std::int32_t Measurement = 130029;
constexpr std::int32_t MeasurementSettings = 130030;
constexpr std::int32_t MeasurementNo = 130031;
constexpr std::int32_t CalibrationOffset = 130032;
constexpr std::int32_t CalibrationGain = 130033;
constexpr std::int32_t ScanButton = 130034;
constexpr std::int32_t BusAddress = 130035;
// The caption of the check box; SkipTimes32 is that of Button1 beside it, which starts hidden.
constexpr std::int32_t SkipMultiples = 130036;
constexpr std::int32_t SkipTimes32 = 130037;
constexpr std::int32_t DebugProgram = 122020;
constexpr std::int32_t DebugCycle = 122021;
constexpr std::int32_t DebugProcedure = 122022;
constexpr std::int32_t DebugFan = 122023;
constexpr std::int32_t DebugNoFan = 122024;
constexpr std::int32_t DebugIndex = 122025;

inline QString Text(std::int32_t id)
{
    // The null test lets a window be built without a core. Its captions then come out empty and
    // stay so until they are set again, as nothing here fetches them a second time.
    return VuskCore ? VuskCore->GetText(id) : QString();
}

} // namespace fantext
