#pragma once
// The link timer of a batch unit whose controller speaks the UDP message link (link type 3), every
// 100 ms: it watches the link's state, announces the unit when the link comes up, watches the
// controller's heartbeat while one is armed, and turns each received controller message into the
// unit's stage, quantities and error state.
//
// Invariants: a tick that finds the previous one still running (a message box lets ticks in) only
// counts the watchdog down, and after 10 such ticks the flag is cleared; each received message is
// handled once (marked on the link before it is handled); a message whose silo or batch fits no place
// of the unit is logged and ignored, never written into another place.

class BatchUnit;
class QObject;

// Ticks of the heartbeat: 6 s at 100 ms.
inline constexpr int kHeartbeatTicks = 60;

void TimerBUTimer_03(BatchUnit& unit, QObject* sender);
