#pragma once
// What the screens ask of the dispatch board's menu code. Dravik installs the board's implementation
// in its main; until one is installed (or in a program that links none) the default logs
// "not available" and opens nothing.

#include <QVariantList>
#include <memory>

class DispatchService {
public:
    virtual ~DispatchService() = default;
    // Opens the generic view-table window of a definition with the preset values as its parameters,
    // without the range question when skipRange is set.
    virtual void Show_View_Tbl(int viewTable, const QVariantList& presets, bool skipRange);
};

// The installed implementation (the default one until a program installs its own).
DispatchService& Dispatch_Service();
// Installs an implementation; nullptr goes back to the default. The application context's reset goes
// back to it too.
void Set_Dispatch_Service(std::unique_ptr<DispatchService> service);
