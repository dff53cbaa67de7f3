#pragma once
// The writers of laid-out report pages: a painter (PDF files here, printers in the forms), HTML, a
// fixed-pitch text and raw bytes to a printer port. All take the same pages, so every output shows
// the same texts.

#include "reports/layout/report_layout.h"

#include <QByteArray>
#include <QString>

class QPainter;
class QPagedPaintDevice;

// Paints one page on a painter whose device has dotsPerMm dots a millimetre (a preview image).
void Paint_Report_Page(QPainter& painter, const ReportPages& pages, size_t page, double dotsPerMm);
// Paints all pages on a paged device (a PDF writer or a printer) set to the pages' paper; a new page
// is started between them.
void Paint_Report_Pages(QPainter& painter, QPagedPaintDevice& device, const ReportPages& pages);
// Sets a paged device to the pages' paper size and orientation, without margins.
void Set_Report_Paper(QPagedPaintDevice& device, const ReportPages& pages);

bool Write_Report_Pdf(const ReportPages& pages, const QString& path);

QString Report_Html(const ReportPages& pages, const QString& title);
bool Write_Report_Html(const ReportPages& pages, const QString& path, const QString& title);

// The pages on a grid of 10 characters an inch and 6 lines an inch, lines ended by CR LF, each page
// ended by a form feed when asked, in the installation's code page.
QByteArray Report_Text(const ReportPages& pages, bool formFeeds);
bool Write_Report_Text(const ReportPages& pages, const QString& path, bool formFeeds);

// Where a port name ("LPT1", "PRN") goes: the [REPORT_PORTS] entry of that name, a device or file
// path, or "queue:NAME" for a raw print queue. Empty when the port is not mapped.
QString Report_Port_Target(const QString& portName);
// Writes the bytes to the port's target, copies times. False when the port is not mapped or the
// target cannot be written.
bool Write_Report_Port(const QByteArray& bytes, const QString& portName, int copies);
