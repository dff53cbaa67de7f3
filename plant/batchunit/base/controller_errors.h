#pragma once
// The unit's error table as the link timers read it: one value line per controller error code, whose
// description is the text shown, with the optional fields Error_Color (the status line's colour),
// XJT_CODE (the code the plant uses instead of the controller's; 0 means "no error") and CONTINUE (the
// error does not stop the operator). A missing line or field is not an error: the timers fall back.

#include <QString>

struct ControllerErrorLine {
    bool found = false; // the table has a line for the code
    QString desc;       // the line's description
    int color = 0;      // Error_Color, 0 when missing
    bool hasXjtCode = false;
    int xjtCode = 0;
    bool continues = false; // CONTINUE, read only where the line has XJT_CODE
};

ControllerErrorLine Read_Controller_Error(int errorTable, int code);
