#pragma once
// Where the installation's files live on Linux.
//
// Settings and older installations name fixed Windows locations ("C:\Quenta\ini\Quenta.ini"). They are
// mapped below one installation root, so a copied ini keeps working:
//   C:\Quenta\rest      -> <root>/rest
//   X:\rest (any other) -> <root>/drive_x/rest
//   anything else       -> unchanged, with "\" read as "/"
// The root is the environment variable SOVRANE_ROOT, else the folder above the program's folder.
// Files written by Windows-era code differ from ours only in case, so an existing file is found
// without regard to case when the exact name is missing; new files keep the spelling given.

#include <QString>

// The installation root, without a trailing "/".
QString Installation_Root();

// The Linux path of a path that may be written the Windows way; see the table above.
QString Map_Windows_Path(const QString& path);

// The path itself when it exists; else an existing path that differs from it only in the case of
// its components; else the path unchanged (so a file created from it gets the given spelling).
QString Find_File_No_Case(const QString& path);

// Map_Windows_Path followed by Find_File_No_Case: what every file name from settings goes through.
QString Local_Path(const QString& path);

// The serial device of a numbered port of the settings: port n (COMn) is /dev/ttyS(n - 1).
QString Serial_Port_Device(int port);

// The folder a save dialog proposes a new file in: the user's documents folder, or the home folder
// where a desktop has made none (a plant's machine often has none): never a folder that is missing.
QString User_Documents_Folder();
