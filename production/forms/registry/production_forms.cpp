#include "production/forms/registry/production_forms.h"

#include "core/forms/form_registry.h"
#include "production/forms/design/design_bticket_form.h"
#include "production/forms/design/prod_tickets_form.h"
#include "production/forms/design/tickets_rep_form.h"
#include "production/forms/grading/frm_grading_choosers.h"
#include "production/forms/grading/frm_grading_types_entry.h"
#include "production/forms/grading/frm_grading_view.h"
#include "production/forms/lab/frm_sample_entry.h"
#include "production/forms/lab/frm_tests_entry.h"
#include "production/forms/materials/raw_mat_prices_form.h"
#include "production/forms/materials/raw_material_form.h"
#include "production/forms/materials/replace_supp_form.h"
#include "production/forms/recipes/frm_batch_books.h"
#include "production/forms/recipes/frm_batch_ticket.h"
#include "production/forms/recipes/get_text_form.h"
#include "production/forms/recipes/modif_books_form.h"
#include "production/forms/recipes/plant_books_form.h"
#include "production/forms/stock/stock_entry_multi_form.h"
#include "production/forms/stock/stock_entry_single_form.h"
#include "production/forms/stock/stock_manage_form.h"
#include "production/forms/stock/supp_view_form.h"

void Register_Production_Forms() {
    // The raw material master (menu 701)
    Register_Form(QStringLiteral("TFrm_Raw_Material"),
                  [](QWidget* owner) { return new TFrm_Raw_Material(owner); });
    // Sample entry, opened from a docket or a raw-material receipt
    Register_Form(QStringLiteral("Tfrm_Sample_entry"),
                  [](QWidget* owner) { return new Tfrm_Sample_entry(owner); });
    // Test entry: the measurements and results of a sample's tests, opened by sample entry
    Register_Form(QStringLiteral("TFrm_Test_Entry"),
                  [](QWidget* owner) { return new TFrm_Test_Entry(owner); });
    // Batch books with their items and sources (menu 710); the recipe editor, also opened read-only by
    // order entry; the new-item dialog, also used by the production tickets
    Register_Form(QStringLiteral("Tfrm_Batch_Books"),
                  [](QWidget* owner) { return new Tfrm_Batch_Books(owner); });
    Register_Form(QStringLiteral("TFrm_Batch_Ticket"),
                  [](QWidget* owner) { return new TFrm_Batch_Ticket(owner); });
    Register_Form(QStringLiteral("TFrm_New_Batch_Book_Item"),
                  [](QWidget* owner) { return new TFrm_New_Batch_Book_Item(owner); });
    // Modification books (menu 720) and plant batch books with their technical additions (menu 725)
    Register_Form(QStringLiteral("TFrm_Modif_Books"),
                  [](QWidget* owner) { return new TFrm_Modif_Books(owner); });
    Register_Form(QStringLiteral("TFrm_Plant_books"),
                  [](QWidget* owner) { return new TFrm_Plant_books(owner); });
    // A batch book's raw-material prices, opened by the book screens with the book and plant
    Register_Form(QStringLiteral("TFrm_Raw_Mat_Prices"),
                  [](QWidget* owner) { return new TFrm_Raw_Mat_Prices(owner); });
    Register_Form(QStringLiteral("Tfrm_New_Raw_Price"),
                  [](QWidget* owner) { return new Tfrm_New_Raw_Price(owner); });
    Register_Form(QStringLiteral("Tfrm_bbk_replace_supp"),
                  [](QWidget* owner) { return new Tfrm_bbk_replace_supp(owner); });
    // Raw-material entry dockets (menus 601 and 603, the weighbridge import, the entry docket view)
    Register_Form(QStringLiteral("TFrm_StockEnt_Single"),
                  [](QWidget* owner) { return new TFrm_StockEnt_Single(owner); });
    Register_Form(QStringLiteral("TFrm_Stock_Entry"),
                  [](QWidget* owner) { return new TFrm_Stock_Entry(owner); });
    // Stock management: silos, counts and stock transactions (menu 615); the entry docket view (menu 820)
    Register_Form(QStringLiteral("TFRM_STOCK_MANAGE"),
                  [](QWidget* owner) { return new TFRM_STOCK_MANAGE(owner); });
    Register_Form(QStringLiteral("TFRM_SUPP_VIEW"), [](QWidget* owner) { return new TFRM_SUPP_VIEW(owner); });
    // Grading limits curves (menu 735)
    Register_Form(QStringLiteral("TFrm_Grading_Types_Entry"),
                  [](QWidget* owner) { return new TFrm_Grading_Types_Entry(owner); });
    // Sieve analyses of a supplier's site (menu 730) and of a plant's warm bin (menu 731)
    Register_Form(QStringLiteral("TFrm_Grading_Data_Entry"),
                  [](QWidget* owner) { return new TFrm_Grading_Data_Entry(owner); });
    Register_Form(QStringLiteral("TFrm_Warm_Silo_Grading_Entry"),
                  [](QWidget* owner) { return new TFrm_Warm_Silo_Grading_Entry(owner); });
    // The sieve analyses of a supplier's site by range, charted one at a time (menu 845)
    Register_Form(QStringLiteral("TFrm_Grading_View"),
                  [](QWidget* owner) { return new TFrm_Grading_View(owner); });
    // The mix design screen, opened by the book screens for one item
    Register_Form(QStringLiteral("Tfrm_design_bticket"),
                  [](QWidget* owner) { return new Tfrm_design_bticket(owner); });
    // The production tickets of a book item, opened by the batch books screen
    Register_Form(QStringLiteral("TFrm_Prod_Tickets"),
                  [](QWidget* owner) { return new TFrm_Prod_Tickets(owner); });
    // Mix designs reports (menu 740)
    Register_Form(QStringLiteral("Tfrm_Tickets_Rep"),
                  [](QWidget* owner) { return new Tfrm_Tickets_Rep(owner); });
    // The number dialog the book screens copy with
    Register_Form(QStringLiteral("Tfrm_Get_Text"), [](QWidget* owner) { return new Tfrm_Get_Text(owner); });
}
