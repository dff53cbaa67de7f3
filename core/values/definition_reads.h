#pragma once
// State of the definition reads: which definitions with a refused span were already shown.

// Forgets which refused definitions were shown; for tests (Reset_Value_Readers calls it).
void Reset_Definition_Reports();
