#pragma once
// The quotes screen's Quote Lines tab: the grid of the quote's price lines and the editor below it
// (plant and item, reduction type with the item's price or a reduction on a base contract, payment
// terms), with New, Add / Update and Delete / Undo. The lines are written at once, one line each.
// The tab owns its controls and its query of the lines.

#include "customers/forms/quotes/quote_tabs/parts.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

class CodeEditBase;

class QuoteLinesTab : public QWidget {
    Q_OBJECT
public:
    // owner: the form, the parent of what this tab opens.
    QuoteLinesTab(QuotesState& state, QWidget* owner);

    // Points the print button at the lines' view; the form calls it when it is first shown.
    void prepare();

    void Ts_Quote_LinesShow();
    void Qry_Quote_LinesAfterScroll();
    void Btn_NewClick();
    void Btn_ADDClick();
    void Btn_DeleteClick();
    void Show_Reduction_Fields();
    void Edt_Item_IdDblClick();
    bool Edt_Item_IdExit();

    TQZRZQQuery* Qry_Quote_Lines;
    QLabel* pnl_lines_top;
    QTableView* DBG_Quote_Lines;
    QWidget* pnl_lines_grid;
    QWidget* Pn_Branch_Item;
    TSlctAdo* Select_Branch_Lines;
    CodeEditBase* Edt_Item_Id;
    QLineEdit* Edt_Item;
    QComboBox* Cmb_Reduction_Type;
    QGroupBox* grp_item_price;
    QLineEdit* Edt_Item_Price;
    QGroupBox* grp_reduction;
    QLineEdit* Edt_Reduction;
    TSlctAdo* Select_Base_Contract;
    QGroupBox* grp_levels;
    QLineEdit* Edt_Level1;
    QLineEdit* Edt_Level2;
    QLineEdit* Edt_Item_Price_1;
    QLineEdit* Edt_Reduction_1;
    QLineEdit* Edt_Item_Price_2;
    QLineEdit* Edt_Reduction_2;
    TSlctAdo* Select_Pay_Terms_Lines;
    QWidget* Grp_Buttons;
    QPushButton* Btn_New;
    QPushButton* Btn_ADD;
    QPushButton* Btn_Delete;
    Txqprint* xqprint_qoute_lines;

signals:
    // The caption of the quote the lines were shown for ("Quote:" with its customer and project).
    void captionShown(const QString& caption);

private:
    void makeBranchItem();
    void makePriceEditors();
    void makeButtons();
    void wireControls();
    // The reduction types in line order: a line stores the list's position.
    void fillReductionTypes();
    void Do_Clear_Quote_Lines_Details();
    void lineCaptions(bool entering);
    // The list reopened standing on the quote's line of the item.
    void reopenLines(int quote, const QString& item);

    QuotesState& f;
    QWidget* m_owner;
    QueryTableModel* m_linesModel = nullptr;
    bool New_Line = false;
};
