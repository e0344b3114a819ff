#pragma once
#include "platform/rtl/DateTime.h"

// Sunrise and sunset of one date at one place, from a low-precision solar model (good to a few
// minutes up to 65 degrees north or south).

// In: date (its date part), latitude and longitude in degrees (north and east positive), offset in
// minutes subtracted from the results (0 gives universal time). Out: sunrise and sunset as times
// of day, both the tagged not-a-number of code 1 in polar day or night.
struct TSunTimes {
    rtl::TDateTime date = 0;
    double latitude = 0;
    double longitude = 0;
    double offset = 0;
    rtl::TDateTime sunrise = 0;
    rtl::TDateTime sunset = 0;
};

void CalcSunTimes(TSunTimes& times);

// A number of hours as a time of day: brought into 0..24 (24 itself and above wrap, as values
// below 0 do), whole minutes truncated.
rtl::TDateTime SunHoursToTime(double hours);

// Half the length of the day and the correction of noon, both in hours; half is 0 or 12 when the
// sun does not cross the horizon that day.
void CalcSunHalfDay(int year, int day, int month, double longitude, double latitude, double& half,
                    double& correction);
