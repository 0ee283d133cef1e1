// The balancing part of the main program: the imbalance RR with its data
// files and the Julian day clock that times them, the test result, the
// filter test, the balancing run and the imbalance chart.
#pragma once
#include <cstdint>

namespace zentrix {

// Driver and mode of the chart.
extern int16_t GRAPHDRIVER, GRAPHMODE;

// The Julian day of a date and time (the Gregorian calendar from
// 15 October 1582 on, the Julian one before).
double JD(int16_t Y, int16_t M, int16_t D, double H, double MI, double S);
// The Julian day of the local date and time now.
double SYSZEIT();
// The start value of RR from "hd0.gew" and "hd4.gew".
void UNWUCHT();
// The state after a balancing run: the day into "hd0.gew", R into "hd4.gew".
void SETZEIT(int16_t& R);

// The test's result box.
void EINTEXT();
// The filter test.
void FFILTER();
// The information window of the balancing run.
void WUFENSTER();
// One balancing run.
void WUCHTEN();

// The chart for the imbalance A, in graphics mode; back in text mode after.
void BALKEN(int16_t A);
// One picture of the chart on the drawing page: texts, axes, ticks, labels
// and the twelve bars with random tops.
void BALKENBILD(int16_t A);

}  // namespace zentrix
