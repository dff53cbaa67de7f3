#pragma once
// The captions the screen definitions give a table's columns, for the words of a refusal: a key the
// database refuses as taken is named by the caption the user reads on the screens.

// Installs the definitions' captions as core's column captions (core/runtime/error_words.h); each
// program and the tests' main call it once at start.
void Install_Field_Captions();
