// Test-only shortening of the fixed protocol timers (heartbeat, dead link,
// reconnect, time-outs). Every such timer is written as
// QvScaledMs(<specified value>): unchanged in normal runs, divided when a test
// sets a divisor, so that reconnect tests take seconds instead of minutes.
#pragma once

#include <cstdint>

// specifiedMs divided by the current divisor (at least 1 ms when specifiedMs
// is not 0); specifiedMs itself when no divisor is set.
uint32_t QvScaledMs(uint32_t specifiedMs);

// Sets the divisor; 0 or 1 switches scaling off. Overrides the environment
// variable QV_TEST_TIME_SCALE, which is otherwise read on first use.
void QvSetTimeScaleDivisor(uint32_t divisor);
uint32_t QvTimeScaleDivisor();
