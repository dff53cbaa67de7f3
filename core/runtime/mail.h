#pragma once
// Hand-over of a saved PDF document to the desktop's mail composer.

#include <QString>

// The folder PDF documents are saved in: GENERAL/SET_LAST_SAVE_PDF_LOCATION, the user's documents
// folder (User_Documents_Folder) when not set or not there; with a "/" at its end.
QString Last_Save_Pdf_Folder();

// The newest PDF in GENERAL/SET_LAST_SAVE_PDF_LOCATION (the user's documents folder when not set),
// as folder + name; empty when there is none.
QString Get_Last_Saved_Pdf();

// Opens a new mail with the subject, the fixed body line and the file attached, for the user to
// complete and send. Throws std::runtime_error "Attachment file not found: " + path for a missing
// file, and with the reason when no composer can be started.
void Send_Mail_With_Attachment(const QString& subject, const QString& filePath);
