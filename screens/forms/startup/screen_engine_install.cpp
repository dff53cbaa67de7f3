/*
 * Runs the installers of the engine's parts in turn, ending with the field captions, and belongs
 * before the first form's start-up, which uses the steps set here.
 */
#include "screens/forms/startup/screen_engine_install.h"

#include "screens/data/field_captions.h"

#include "screens/forms/design/design_screen.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/startup/dbg_qry_install.h"
#include "screens/forms/startup/form_steps.h"

void Install_Screen_Engine() {
    Install_Debug_Query_View();
    Install_Qbf_Range_Step();
    Install_Form_Start_Steps();
    Install_Manag_Screen_Step();
    Install_Designer();
    Install_Field_Captions();
}
