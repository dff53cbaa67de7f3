#pragma once
// The editor of one trailer record and the list of an object's records of one data type.
//
// The editor's entry panel is laid out by the data type's entry kind: one control per field
// definition at its place, holding the field's value from the record; the record number sits on the
// code panel. Each editor saves the record it was opened on, whatever other editors do.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"
#include "screens/records/trailers.h"

#include <QDialog>
#include <memory>

class TFrmModifyObj : public StartedForm<QDialog> {
    Q_OBJECT
public:
    TFrmModifyObj(const TParams& params, bool existing, int oldRecordId, const QString& oldText,
                  QWidget* parent = nullptr);
    ~TFrmModifyObj() override;

    QWidget* Pn_Code;
    QWidget* Pn_Data;
    QLineEdit* codeEdit() const { return m_codeEdit; }
    QPushButton* Btn_Save;
    QPushButton* Btn_Cancel;

    const TrailerRecordEdit& record() const { return m_edit; }
    const TInfoList& entries() const { return m_entries; }

protected:
    // After the start-up, which sets the installation's direction.
    void showEvent(QShowEvent* e) override;

private:
    void buildCodePanel();
    void buildRecordPanel(const QString& record);
    void saveClick();

    TrailerRecordEdit m_edit;
    TInfoList m_entries, m_codeEntries;
    QLineEdit* m_codeEdit = nullptr;
};

class TFrmShowMultiple : public StartedForm<QDialog> {
    Q_OBJECT
public:
    // Takes the records module over; it is freed with the list.
    explicit TFrmShowMultiple(TDm_QryTrlr* records, QWidget* parent = nullptr);
    ~TFrmShowMultiple() override;

    TDm_QryTrlr* Dm_QryTrlr;
    QTableView* DBGrid1;
    QPushButton* Btn_New;
    QPushButton* Btn_Update;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Close;
    QStatusBar* StatusBar1;

    // Reopens the records and lays the grid's columns out by the grid kind.
    void Reopen();

private:
    void openEditor(bool existing);
    void deleteClick();

    QueryTableModel* m_model;
};
