/*
 * Puts the screen engine's parts in place by calling their installers one after another, from the
 * debug query view to the designer.
 */
#include "screens/forms/screen_engine_install.h"

#include "screens/forms/dbg_qry_install.h"
#include "screens/forms/design_screen.h"
#include "screens/forms/form_steps.h"
#include "screens/forms/manag_screen.h"
#include "screens/forms/qbf_forms.h"

void Install_Screen_Engine() {
    Install_Debug_Query_View();
    Install_Qbf_Range_Step();
    Install_Form_Start_Steps();
    Install_Manag_Screen_Step();
    Install_Designer();
}
