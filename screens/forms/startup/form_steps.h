#pragma once
// The screen engine's part of every form's start-up (picture buttons and their design click, key
// preview, the status bar's location saver, the shortcut file), installed into the base forms'
// start-up by each program's main and by the tests' main.

void Install_Form_Start_Steps();
