#pragma once
// The head-office transfer marker of silo sensor samples (BUSS_SENT: 0 or empty waits, 1 sent).

// Marks the given number of waiting samples sent, the oldest first.
void Mark_Oldest_Sensor_Samples_Sent(int count);
