#pragma once
// Opening the datasets a form or data module owns; kept apart from the start-up itself.

class QObject;
class QWidget;

// Reopens the form's datasets (queries and tables it owns), then starts the form.
void Open_Form_Datasets(QWidget* form);
// Loads the settings on first use and reopens the module's datasets; false when loading failed.
bool Start_Data_Module(QObject* module);
