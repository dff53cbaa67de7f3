#pragma once
// A report service for tests that records the documents printed through it.

#include "core/services/report_service.h"

#include <QList>

struct PrintCall {
    int valueTable, line, key1, mode, key2;
    bool operator==(const PrintCall&) const = default;
};

class RecordingReports final : public UnavailableReportService {
public:
    explicit RecordingReports(QList<PrintCall>* log) : m_log(log) {}
    void Print_Obj_Document(int valueTable, int line, int key1, int mode, int key2) override {
        *m_log << PrintCall{valueTable, line, key1, mode, key2};
    }

private:
    QList<PrintCall>* m_log;
};
