#pragma once
// What one click on a screen's query-by-form and print buttons opens: the range editors shown and the
// reports managed. The buttons act on their own click, so a screen that connects them again opens each
// twice.

#include "core/runtime/app_context.h"
#include "core/services/report_service.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/qbf_forms.h"

#include <QPushButton>

#include <memory>

struct ViewButtonClicks {
    int rangeEditors = 0;
    int reports = 0;
};

inline ViewButtonClicks Click_View_Buttons(QPushButton* qbf, QPushButton* print) {
    class CountingReports final : public UnavailableReportService {
    public:
        explicit CountingReports(int* n) : m_n(n) {}
        void Report_Manage(const QString&, int, TQZRZQQuery*, TQZRZQQuery*) override { ++*m_n; }

    private:
        int* m_n;
    };
    ViewButtonClicks clicks;
    Set_Report_Service(std::make_unique<CountingReports>(&clicks.reports));
    const auto previous = appContext().modalHandler;
    appContext().modalHandler = [&clicks, previous](QDialog* d) {
        if (qobject_cast<TFrm_Define_Range*>(d)) {
            ++clicks.rangeEditors;
            return int(QDialog::Rejected);
        }
        return previous ? previous(d) : int(QDialog::Rejected);
    };
    qbf->click();
    print->click();
    appContext().modalHandler = previous;
    Set_Report_Service(nullptr);
    return clicks;
}
