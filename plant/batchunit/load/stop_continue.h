#pragma once
// The "Stop Proc." and "Continue" buttons of a load: the controller is told to stop or to go on by link
// type; a manual load has no controller to tell.

class BatchUnit;
class QObject;

void stop_proc(BatchUnit& unit, QObject* sender);
void continue_proc(BatchUnit& unit, QObject* sender);
