/*
 * Turns a kind, a code and a text into one call, either to the report service or to an opener of a
 * table or histogram window. The openers differ in the window class and in the fields they hand to
 * Open_Form_By_Name, where each map key is a field name. BoardDispatchService offers Show_View_Tbl
 * behind the DispatchService interface, and Install_Dispatch_Service registers it.
 */
#include "dispatch/menus/action_dispatcher.h"

#include "core/services/dispatch_service.h"
#include "core/services/form_service.h"
#include "core/services/report_service.h"

namespace {

const QString kTableWindow = QStringLiteral("TFrm_View_Tbl");

void openWindow(const QString& className, const QVariantMap& fields) {
    Open_Form_By_Name(className, fields, false);
}

class BoardDispatchService : public DispatchService {
public:
    // The leading :: is needed: without it the call would find this method again and recurse
    // without end.
    void Show_View_Tbl(int viewTable, const QVariantList& presets, bool skipRange) override {
        ::Show_View_Tbl(viewTable, presets, skipRange);
    }
};

} // namespace

void Open_View_Tbl(int tableDefNo) {
    openWindow(kTableWindow, {{QStringLiteral("Tbl_Def_No"), tableDefNo},
                              {QStringLiteral("Qbf_Before"), true},
                              {QStringLiteral("FinalConditions"), QString()}});
}

void Open_View_Tbl_With_Conditions(int tableDefNo, const QString& conditions) {
    openWindow(kTableWindow, {{QStringLiteral("Tbl_Def_No"), tableDefNo},
                              {QStringLiteral("Qbf_Before"), true},
                              {QStringLiteral("FinalConditions"), conditions}});
}

// Passes no FinalConditions, unlike the two openers above; the preset values travel in
// Received_Var_Array instead.
void Show_View_Tbl(int tableDefNo, const QVariantList& presets, bool bypassRangeSelection) {
    openWindow(kTableWindow, {{QStringLiteral("Tbl_Def_No"), tableDefNo},
                              {QStringLiteral("Qbf_Before"), true},
                              {QStringLiteral("Received_Var_Array"), presets},
                              {QStringLiteral("Bypass_Range_Selection"), bypassRangeSelection}});
}

void Open_View_Histogram(int tableDefNo) {
    openWindow(QStringLiteral("TFrm_View_histogram"),
               {{QStringLiteral("Tbl_Def_No"), tableDefNo}, {QStringLiteral("Qbf_Before"), true}});
}

void Run_Menu_Action(int kind, int code, const QString& param) {
    const QVariantList noValues;
    // The report service gets the trimmed text where it takes one. Kind 22 passes param on exactly
    // as given, and kinds 2, 4, 5, 7 and 10 do not use it.
    const QString trimmed = param.trimmed();
    ReportService& reports = Report_Service();
    switch (kind) {
    case 2:
        return Open_View_Tbl(code);
    case 3:
        return reports.Prepare_And_Execute_Table_Report(code, 1, trimmed, noValues);
    case 4:
        return reports.Exec_Batch_Tbl(code, noValues);
    case 5:
        return reports.Start_Exec_Batch_Operation(code);
    case 6:
        return reports.Run_Ascii_Export_Def(QString(), trimmed, 0, code, noValues, QString());
    case 7:
        return reports.Run_Ascii_Import_Def(QString(), QString(), code);
    case 8:
        reports.Export_Xml_Def(code, noValues, QString(), trimmed);
        return;
    case 9:
        reports.Import_Xml_Def(code, trimmed, true);
        return;
    case 10:
        return Open_View_Histogram(code);
    case 22:
        return Open_View_Tbl_With_Conditions(code, param);
    // Kind 0, which Get_Menu_Item_Operation gives for a name without a menu line, ends here.
    default:
        return;
    }
}

void Install_Dispatch_Service() {
    Set_Dispatch_Service(std::make_unique<BoardDispatchService>());
}
