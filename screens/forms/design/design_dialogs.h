#pragma once
// The designer's small dialogs. They change the live controls of the designer's working copy; the
// designer's confirm commands read the controls back and store them.
//   "Size & Color": place, size, alignment and colour of a container (a grid, a design panel, a page
//   control, a form), the grid's font, and a control grid's row height and colour settings.
//   "Size & Font": width, height, font, direction and (for captioned controls) caption of a control.
//   "Colomn Title": a new title for a grid column.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

class Tfrm_get_col_title : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit Tfrm_get_col_title(QWidget* parent = nullptr);
    QString New_Title;
    QLineEdit* edt_new_title;
    QPushButton *Btn_Ok, *Btn_Cancel;

protected:
    void showEvent(QShowEvent* e) override;
};

class TFrm_Get_Size_Font : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_Get_Size_Font(QWidget* parent = nullptr);
    QPointer<QWidget> TheSender;
    QLineEdit *EdtWIDth, *EdtHeight, *Edt_Label;
    QLabel *Lbl_Label, *pnl_info;
    QComboBox* CmbxGetFont;
    QGroupBox* RgHebrewEnabled;
    QRadioButton *RbRightToLeft, *RbLeftToRight, *RbParent;
    QPushButton *Btn_Ok, *Btn_Cancel;

    // Fills the edits from TheSender (run on show).
    void Load_Sender();
    void OkClick();

protected:
    void showEvent(QShowEvent* e) override;
};

class TFrmSizeFont : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrmSizeFont(QWidget* parent = nullptr);
    QPointer<QWidget> TheSender;
    int KindId = 0;
    int GRD_Color_Tbl = 0;
    QString Grd_Color_Fld;
    int Grd_Panel_Height = 0;

    QLineEdit *EdtTop, *EdtLeft, *EdtWIDth, *EdtHeight;
    QPushButton* PnColor;
    QComboBox *Cmb_Allign, *CmbxGetFont, *Cmbx_Color_Fld;
    QLabel* LbFont;
    QGroupBox* Grp_CTRL_Def;
    QLineEdit* Edt_Panel_Height;
    // The colour table: the code of a user table, its description beside it.
    TSlctAdo* Select_Color_Table;
    QLabel* Lb_Select_Color_Table;
    QPushButton *Btn_Ok, *Btn_Cancel;

    // The container the dialog changes, chosen from TheSender.
    QWidget* Target() const { return m_target; }
    QColor Swatch() const { return m_colour; }
    void Set_Swatch(const QColor& c);
    // Chooses the target and fills the dialog (run on show).
    void Load_Sender();
    void OkClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillFromAlignment();
    void fillColorFields();
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ctrlGridPanel;
    bool m_rowPanel = false;
    QColor m_colour = Qt::white;
};

// The design click: "Size & Font" for a single control, "Size & Color" for a design panel, a grid or
// the control-grid panel.
void Open_Design_Dialog(QWidget* sender);
// The title click of a design grid's column.
void Open_Column_Title_Dialog(QWidget* grid, int column);
