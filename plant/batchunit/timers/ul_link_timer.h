#pragma once
// The link timer of a batch unit whose controller speaks the UL link over TCP (link type 2), every
// 200 ms: a change of the controller's status code becomes the unit's error state and stage (an alarm
// stage 7, any other code weighing), a delivered result record starts the discharge step, and the
// link's polling is paced: every 30 s while the unit is idle and connected, else every 3 s.
//
// Invariants: only a change of the status code acts, so one message box per change; re-entrancy as the
// other link timers (a tick that finds the previous one running only counts the watchdog down); the
// timer runs on after a discharge that failed, so a result record kept for the database is handled
// again at the next tick.

class BatchUnit;
class QObject;

void TimerBUTimer_02(BatchUnit& unit, QObject* sender);
