#pragma once
// The loading step of a batch unit: manual weighing (the "Manual" button, and the hand-off's fallback
// when the controller does not answer) and the discharge of a weighed load (the "Discharge" button and
// the link timers).

class BatchUnit;
class QObject;

void Man(BatchUnit& unit, QObject* sender);
void Load(BatchUnit& unit, QObject* sender);
