#pragma once
// The quotes screen's Details tab: the quote's header (project and site, customer and mail address,
// contact person, plant, type, terms and dates) with the OK / Cancel / Previous Quote buttons the form
// runs. This class builds the tab, moves a header between its controls and a QuoteHeader, and keeps
// the handlers of its customer, contact person and project fields.

#include "customers/forms/quotes/quote_tabs/state.h"

class QDialog;
struct QuoteHeader;

class QuoteDetailsTab {
public:
    QuoteDetailsTab(QuotesState& state, QDialog* owner);

    // The tab and its controls; called once by the form's constructor.
    void build();

    void fillHeader(const QuoteHeader& h);
    QuoteHeader readHeader() const;
    // Both states back to the default a new quote starts with.
    void resetStates();
    void Do_Clear_Detailes();
    void Do_Extract_Detailes();

    void Edt_Cus_CodeEnter();
    // False when the code was refused (the field is emptied and keeps the focus).
    bool Edt_Cus_CodeExit();
    void Edt_Cus_CodeDblClick();
    void Edt_Contact_Person_CodeDblClick();
    void Select_ProjectEnter();
    bool Select_ProjectExit();

private:
    void makeSiteControls(QWidget* t);
    void makeCustomerControls(QWidget* t);
    void makeGeneralControls(QWidget* t);
    QWidget* projectBox(QWidget* t);
    QWidget* customerBox(QWidget* t);
    QWidget* contactBox(QWidget* t);
    QWidget* generalBox(QWidget* t);

    QuotesState& f;
    QDialog* m_owner;               // the form: the parent of what this tab opens
    bool m_siteFromProject = false; // the site's name is the chosen project's, not typed
};
