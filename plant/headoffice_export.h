#pragma once
// One head-office exchange pass of the main cycle: the application orders and incoming files first,
// then, while the plant works with the head office, every record waiting for the transfer becomes one
// XML file in LCLDIR\XMT (file names "<letter><key values joined by _>#<file number>.XML") and its
// transfer marker moves on so that it is not sent twice.
//
// A record whose file could not be made stops the pass's exports (the records not yet sent keep their
// markers, and a marker written just before that record's file goes back) and asks for a restart.
// Markers written after a whole block are set only on the rows the block read, where they still hold
// the value read, so a row changed meanwhile goes with the next pass.

#include "plant/headoffice_import.h"

#include <QVariantList>

class ExchangeHost : public ImportHost {
public:
    // The export of a record file by a definition with the record's key values; true when written.
    virtual bool exportXml(int definition, const QVariantList& values, const QString& folder,
                           const QString& name);
    virtual void beep() {}
};

// The file number of a pass made at that moment (days since 30/12/1899): units of 1/100000 day within
// a cycle of 10000 days, above 1000000000.
qint64 Xmt_File_Counter(double now);

// One exchange pass. Online: the import's result (true when work remains); offline: false. A failing
// selection or update raises to the main cycle.
bool Do_Import_Export(ExchangeHost& host);
