#pragma once
// The head-office link on the plant server's main form: the form's panels, lists and check boxes
// behind HeadOfficeView, the latency box, and the installation of the link's cycle steps.

class QLineEdit;
class QString;
class TFrm_Xjt_Zolt_Main;
class TLatencyMonitor;
class THead_Office_Link;

// Writes the monitor's state into the box in its status colour; nothing when there is no box.
void UpdateTextBox(const TLatencyMonitor& monitor, QLineEdit* AEdit, const QString& ACaption);

// Makes the form's head-office link (owned by the form) and installs its steps: the transfer timer's
// tick, the cycle's link status, and the latency monitor with its sample. The steps are removed again
// when the form goes.
THead_Office_Link& Install_Head_Office_Link(TFrm_Xjt_Zolt_Main& form);
