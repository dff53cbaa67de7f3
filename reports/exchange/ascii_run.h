#pragma once
// Running an exchange definition: the row is read, the source and the file are settled, the
// definition's batch operation before runs, the engine does its work, and the operation after runs.
// The menu's export and import take their caller's overrides; the batch lines' import works through
// every settled file that matches the definition's mask, in name order, keeping a trace copy of each.
//
// Failures (a missing definition, a source that cannot open, a file that cannot be written, an
// operation that fails) reach the caller; failures of single imported lines are the engine's.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

// Runs a batch operation with its parameter list, whose element 0 is the file name.
using AsciiOperationRunner = std::function<void(int operation, const QVariantList& params)>;
// Installs the batch operations' runner; nullptr goes back to the stand-in, which logs the call.
void Set_Ascii_Operation_Runner(AsciiOperationRunner runner);
// Runs a batch operation through the installed runner, else through the report service.
void Run_Exchange_Operation(int operation, const QVariantList& params);

// The [&n] places of a definition's file name filled from a batch line's parameters. A value may name a
// file, not a folder: one that would lead out of the definition's folder is refused (std::runtime_error).
QString Exchange_File_With_Params(const QString& fileName, const QVariantList& params);

// The menu's export: empty overrides keep the definition's table and file.
void Run_Ascii_Export_Def(const QString& tableOverride, const QString& fileOverride, int defId,
                          const QVariantList& params, const QString& sqlText);
// The batch line's export: the definition's file has its [&n] places filled from the parameters.
void Export_Ascii_Def(const QString& tableOverride, const QString& fileOverride, int defId,
                      const QVariantList& params, const QString& sqlText);
// The menu's import of one file.
void Run_Ascii_Import_Def(const QString& tableOverride, const QString& fileOverride, int branch,
                          const QString& paramText, int defId);
// A text file received from outside the installation, imported by the definition as the menu's import
// does. kept: the tables of the receiver's own state, upper-cased, which a received file never writes
// whatever the definition names. refused: why the file was refused whole (nothing run, not even the
// definition's operations): its definition's table is one of those or a protected one; else empty.
void Import_Received_Ascii(int defId, const QString& file, const QStringList& kept, QString& refused);
// The batch line's import of every settled file matching the definition's file mask (one "*").
void Import_Ascii_Def(const QString& tableOverride, const QString& fileOverride, int branch,
                      const QString& paramText, int defId);

// Where a file's trace copy goes: its folder's TRC folder, its name with "_" and the moment's stamp
// (year, then month, day, hour, minute and second in two digits each) before the extension.
QString Ascii_Trace_Copy_Name(const QString& folder, const QString& baseName, const QString& extension,
                              DateTime moment);
