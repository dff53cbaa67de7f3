#pragma once
// A plant program started on an installation whose plant program of the same kind runs already: it
// starts nothing and says why before it ends.

// Says that this installation's plant program runs: in the logs, on standard error (where a service
// manager keeps it), and, when the program has a screen, in an error box in the user's language that
// waits for OK or a stop signal. Returns the refused program's exit code.
int Refuse_Second_Instance(bool screen);
