#pragma once
// Builds the entry controls of a test's measurement fields on a sub-tab's scroll box, at their stored
// positions, with their colours, fonts, hints and default values, and wires the form's enter and
// exit handlers (each gets the control as its sender; the control's tag property "tag" is the
// field id).
//
// Names: "Test<test>_" + LBL_ID / EDT_FLD_ID / DTP_ID / SELECT_ID / SELECT_LB_ID / CBX_ID / XQTDP_ID
// + "<sub-tab>_<field>".

#include "production/lab/measurement_fields.h"

#include <functional>

class QObject;
class QWidget;

using MsrFieldHandler = std::function<void(QObject* sender)>;

void Build_Msr_Fields(int testId, TMsrFieldList& fields, const MsrFieldHandler& onEnter,
                      const MsrFieldHandler& onExit, QWidget* scrollBox);

// Gives the focus to the first field's control (FLD_ORDER 0), when there is one.
void Focus_First_Msr_Field(TMsrFieldList& fields);

// The entry control built for a field (edit, picker, check box, lookup); nullptr for a label only.
QWidget* Msr_Field_Control(const TMDF_FLD_OBJ& field);
