#pragma once
// The stage of a batch unit and the status line that shows it.
//
// bu_Status = batch counter x 10 + stage digit; the stage digit is bu_Status mod 10 (a negative value
// reads as no stage), the batch counter bu_Status div 10.

#include <QString>

namespace BuStage {
inline constexpr int Ready = 0;         // ready for a new load
inline constexpr int WaitWeighing = 1;  // load sent, waiting for weighing to start
inline constexpr int Weighing = 2;      // weighing
inline constexpr int WaitDischarge = 3; // weighed, waiting for the batcher to discharge
inline constexpr int Discharging = 4;   // discharging
inline constexpr int EndOfLoad = 5;     // end of load
inline constexpr int NoText = 6;        // set by one controller message; no stage text
inline constexpr int Alarm = 7;         // operation alarm
inline constexpr int Aborted = 8;       // batch aborted
inline constexpr int Stopped = 9;       // batch stopped
} // namespace BuStage

// Colours of the status line as the error table holds them: 0x00BBGGRR.
namespace BuColor {
inline constexpr int Red = 0x0000FF;
inline constexpr int Yellow = 0x00FFFF;
} // namespace BuColor

// The text of a stage digit (translated), empty for stage 6 and any value outside 0..9.
QString Stage_Text(int stage);

// The status line of a unit: the batch, the batch started by hand, the stage and the pending error.
// Below stage 7: "Batch #<batch>(<manual batch>) > <stage text>", and "/" + the error text when that
// is longer than one character. From stage 7: the stage text, "/" and the error text, always.
QString Status_Line(int bu_Status, int last_batch_started_manualy, const QString& error_desc);
