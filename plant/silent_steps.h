#pragma once
// The silent instance's work, installed in the plant context's steps: the plant's mail parameters, the
// mail component with the server's settings (and the test mail), and the material-usage calculation of
// the first batch unit.

void Install_Alarm_Steps();
