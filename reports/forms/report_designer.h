#pragma once
// The report designer: the report's definition as text beside a preview of its pages over the data
// bound for the run. "Preview" redraws; closing hands back the definition as last checked, or nothing
// when the text is not a report (the loader's reason shows under the editor).

#include "reports/layout/report_def.h"
#include "reports/layout/report_layout.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QSpinBox;

class TFrm_Report_Designer : public QDialog {
    Q_OBJECT
public:
    TFrm_Report_Designer(const ReportDef& report, const ReportData& data, QWidget* parent = nullptr);

    // The definition in the editor when it was closed; nothing when its text was refused.
    std::optional<ReportDef> result() const { return m_result; }

    // Reads the editor's text and redraws the preview; false when the text is refused.
    bool Bt_PreviewClick();

protected:
    void done(int r) override;

private:
    void showPage();

    ReportData m_data;
    ReportPages m_pages;
    std::optional<ReportDef> m_result;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_preview = nullptr;
    QSpinBox* m_page = nullptr;
};
