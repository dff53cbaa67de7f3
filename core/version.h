#pragma once
// The program's version text, shown in log headers and about boxes.

#include <QString>

QString Version_Text();
