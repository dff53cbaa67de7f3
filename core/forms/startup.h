#pragma once
// Start-up steps of the programs that touch the GUI.

#include <QString>

// Applies the visual style of GENERAL/STYLE_NAME. This is the program's first ini read, so it also
// works out where the ini file is. "*" (not set) writes "Windows" to the ini and applies it; a name
// Qt has no style for shows a message and the default look stays. "Windows", the plain look of
// older installations, is the platform's default style here.
void Apply_Visual_Style();

// Whether Qt has a platform to start on: a display, a chosen platform plugin or "-platform" on the
// command line. Without one Qt aborts with a stack trace, so the programs check first.
bool Display_Available(int argc, char** argv);
// Whether the running application's windows can be seen: false on a platform without a screen
// (offscreen, minimal), where a box would wait for an answer nobody can give. Call with the
// application made.
bool Screen_Available();
