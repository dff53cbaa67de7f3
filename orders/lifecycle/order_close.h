#pragma once
// An order's status change and the close of a walk-in order with its invoice. Closing a walk-in
// order that is active turns its priced, uninvoiced dockets into invoice lines and opens the invoice
// form on them; while any of its dockets is still open the dockets-to-close form comes first, and
// the order stays as it was unless that form closes them all. The forms of the docket and invoicing
// subsystems open by class name through the form service; the statements run one by one, with no
// transaction held while a form or a question is open.
//
// Presets of the forms opened here (class name: fields):
//   TFrm_Ship_Dockets_To_Close: Order_plant, Order_number, Local_Dispatcher, Is_Local (in),
//     All_Closed (out, true when every docket of the order is closed);
//   TInvoice_lines_F: Walkin, Curr_Code, CUSTOMER_NO, Cust_BRANCH, CUSTOMER_NAME, Site_number,
//     PERIOD_START, PERIOD_END, INVOICE_DATE (DateTime), BRANCH_prm, Price_List_No, inv_type_prm,
//     Ref_Type, Ref_Branch, Ref_Number, Agent_Code (the agent picker's choice), Item_List
//     (TMyItemLines*) and ship_record (Trecordlist*), both valid while the form is open; the form
//     runs its prepare_form before it shows.

#include <QString>

inline const QString kDocketsToCloseForm = QStringLiteral("TFrm_Ship_Dockets_To_Close");
inline const QString kInvoiceLinesForm = QStringLiteral("TInvoice_lines_F");

// Whether the account's invoices keep one line per docket: DOC_BREAK of its break rule.
bool Breaks_By_Docket(int account);

// Gives the order the new status, active or not; an active walk-in order that stops being active
// changes only when Close_Order allows it. The order's supply-queue row follows the active flag.
void Change_Order_Status(int plant, int number, int newStatus, bool becomesActive, bool updateCenter);
// True when the walk-in order may be closed (always while walk-in invoicing is off); false for a
// missing order, one that is not a walk-in order, or one with dockets left open.
bool Close_Order(int plant, int number);
