#pragma once
// What the screens ask of report management. The reports subsystem installs its implementation from
// each program's main; until then, and in a program without it, the default logs "not available".

#include "core/runtime/log.h"

#include <QString>
#include <memory>

class QObject;
class TQZRZQQuery;

class ReportService {
public:
    virtual ~ReportService() = default;
    // Shows report management for a query (and its detail query) modally; returns when closed.
    virtual void Report_Manage(const QString& theType, int theObjNo, TQZRZQQuery* theQry,
                               TQZRZQQuery* theQryDet) {
        Write_Log(QStringLiteral("Report management not available (type %1, object %2)")
                      .arg(theType)
                      .arg(theObjNo));
    }
    // The same for the content of a string grid, described by the SQL text it came from.
    virtual void Report_Manage_Stg(int theObjNo, QObject* theStg, const QString& stgMainQryText) {
        Write_Log(QStringLiteral("Report management not available (grid report, object %1)").arg(theObjNo));
    }

    // The installed implementation; Set(nullptr) goes back to the default.
    static ReportService& get() { return *slot(); }
    static void set(std::shared_ptr<ReportService> service) {
        slot() = service ? std::move(service) : std::make_shared<ReportService>();
    }

private:
    static std::shared_ptr<ReportService>& slot() {
        static std::shared_ptr<ReportService> s = std::make_shared<ReportService>();
        return s;
    }
};

inline ReportService& reportService() {
    return ReportService::get();
}
