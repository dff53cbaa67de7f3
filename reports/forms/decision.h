#pragma once
// The pivot view over a report's query: rows and columns chosen among its columns, the sum of a
// numeric column or the count of rows in each cell, with totals. The query is read once on
// "Activate"; choosing other dimensions re-groups the rows held.

#include "core/forms/start_form.h"
#include "reports/tables/pivot.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QHash>

class TFrm_Decision : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Decision(QWidget* parent = nullptr);

    TQZRZQQuery* Qry_desicion = nullptr;
    // Titles to show for field names (a string grid's column headers), by upper-cased name.
    QHash<QString, QString> labels;

    // Reads the query anew and shows the pivot by the chosen dimensions.
    void Bt_ActivateClick();
    // The dimension dialog: which columns are rows, which are columns.
    void Bt_DimensionsClick();
    // Shows the pivot of the rows held by the current choice.
    void Show_Pivot();

    QStringList rowFields, colFields;
    QComboBox* Cmb_Value = nullptr; // the summed column, or "Count"
    QTableWidget* Grid_Pivot = nullptr;
    QPushButton* Bt_Activate = nullptr;
    QPushButton* Bt_Dimensions = nullptr;
    QPushButton* Bt_Exit = nullptr;
    QStatusBar* StatusBar = nullptr;

    const PivotData& data() const { return m_data; }
    const PivotTable& table() const { return m_table; }

private:
    void updateClock();
    QString titleOf(const QString& field) const;

    PivotData m_data;
    PivotTable m_table;
    QLabel* m_date = nullptr;
    QLabel* m_time = nullptr;
    QTimer* m_clock = nullptr;
};
