#pragma once
// The two choosers of a sieve analysis: "Sieve Analysis Data Entry" fixes a supplier's site, and
// "Warm Bins sieve analysis data entry" a plant's batch unit (stored as the plant negated and the
// unit); both fix the raw material, the grading type and the entry mode, check them and open the
// list of the tests modally.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFrm_Grading_List;

// What both choosers share: material, mode, type and the list they open.
class TGrading_Chooser_Base : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Supplier MEMBER Supplier)
    Q_PROPERTY(int Site MEMBER Site)
    Q_PROPERTY(int Raw_Mat MEMBER Raw_Mat)
    Q_PROPERTY(int Batch_Book MEMBER Batch_Book)
    Q_PROPERTY(int Grd_Type MEMBER Grd_Type)
    Q_PROPERTY(bool free_on_close MEMBER free_on_close)
public:
    explicit TGrading_Chooser_Base(QWidget* parent);

    int Supplier = 0, Site = 0, Raw_Mat = 0, Batch_Book = 0, Grd_Type = -1;
    bool free_on_close = false;

    QLineEdit* Edt_Raw_Mat;
    QLineEdit* Edt_Raw_Mat_Name;
    QComboBox* Cmb_Grading_By;
    QLineEdit* Edt_Grd_Type;
    QLineEdit* Edt_Grd_Type_Name;
    QPushButton* Btn_Data;
    QPushButton* Btn_Exit;

    // Checks the fields in order and fills the list's key, names, book and mode; false (the reason
    // shown) when a field is wrong.
    virtual bool Fill_List(TFrm_Grading_List& list) = 0;
    // "Sieve Analysis Data": the checked list, shown modally.
    void Btn_DataClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    // Material and type checked ("Invalid Raw Material", "Invalid Type", "Grading Type Is Not
    // Selected"); fills the list's material, type, book and mode.
    bool checkCommon(TFrm_Grading_List& list);
    // The material and the grading type given before the show (a type from firstType on).
    void showPresetMaterial(int firstType);
    void rawMatExit();
    void gradeTypeExit();
};

class TFrm_Grading_Data_Entry : public TGrading_Chooser_Base {
    Q_OBJECT
public:
    explicit TFrm_Grading_Data_Entry(QWidget* parent = nullptr);

    QLineEdit* Edt_Supplier;
    QToolButton* Btn_Supplier;
    QLineEdit* Edt_Supplier_Name;
    QLineEdit* Edt_Site;
    QLineEdit* Edt_Site_Name;

    void Edt_SupplierExit();
    void Select_Supplier();
    bool Fill_List(TFrm_Grading_List& list) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};

class TFrm_Warm_Silo_Grading_Entry : public TGrading_Chooser_Base {
    Q_OBJECT
public:
    explicit TFrm_Warm_Silo_Grading_Entry(QWidget* parent = nullptr);

    QLineEdit* Edt_Plant;
    QLineEdit* Edt_Plant_Name;
    QLineEdit* Edt_Batch_Unit;
    QLineEdit* Edt_Batch_Unit_Name;

    void Edt_PlantExit();
    bool Fill_List(TFrm_Grading_List& list) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
