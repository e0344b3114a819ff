#pragma once

// Sunrise and sunset of one day at a place, by a low-precision solar model. Pure arithmetic.

struct TSunTimes {
    double Date = 0;      // the day (a date-time; only its date part counts)
    double Latitude = 0;  // degrees, north positive
    double Longitude = 0; // degrees, east positive
    double Offset = 0;    // minutes subtracted from the results; 0 gives universal time
    double Sunrise = 0;   // time of day (date part 0)
    double Sunset = 0;    // time of day (date part 0)
};

// Fills Sunrise and Sunset. On a polar day or night both become the quiet not-a-number with
// code 1; callers test Sunrise with IsNaN before using either.
void CalcSunTimes(TSunTimes& times);

// Half the length of the day and the correction of noon, both in hours.
void CalcSunHalfDay(int year, int day, int month, double longitude, double latitude, double& half,
                    double& correction);
