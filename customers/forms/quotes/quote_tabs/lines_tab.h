#pragma once
// The quotes screen's Quote Lines tab: the grid of the quote's price lines and the editor below it
// (plant and item, reduction type with the item's price or a reduction on a base contract, payment
// terms), with New, Add / Update and Delete / Undo. The lines are written at once, one line each.

#include "customers/forms/quotes/quote_tabs/state.h"

class QDialog;

class QuoteLinesTab {
public:
    QuoteLinesTab(QuotesState& state, QDialog* owner);

    // The tab and its controls; called once by the form's constructor.
    void build();
    // The reduction types in line order: a line stores the list's position.
    void fillReductionTypes();

    void Ts_Quote_LinesShow();
    void Qry_Quote_LinesAfterScroll();
    void Btn_NewClick();
    void Btn_ADDClick();
    void Btn_DeleteClick();
    void Show_Reduction_Fields();
    void Edt_Item_IdDblClick();
    bool Edt_Item_IdExit();

private:
    void makeBranchItem(QWidget* t);
    void makePriceEditors(QWidget* t);
    void makeButtons(QWidget* t);
    void Do_Clear_Quote_Lines_Details();
    void lineCaptions(bool entering);
    // The list reopened standing on the quote's line of the item.
    void reopenLines(int quote, const QString& item);

    QuotesState& f;
    QDialog* m_owner; // the form: the parent of what this tab opens
    QueryTableModel* m_linesModel = nullptr;
};
