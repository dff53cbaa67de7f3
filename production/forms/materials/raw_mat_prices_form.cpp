/*
 * Shows a batch book's raw material prices with their history, and lets the user enter a new price
 * for the selected source. The list form reads its lines in List_Prices, and the history page and
 * the Modify button both work on the grid's current row. Modify copies the line's keys and newest
 * days into the entry dialog, which saves through savePrice, once for the ex-factory price and
 * once more for a plant. After the dialog closes the list is read again. Both forms expect their
 * key members to be set before they are first shown, since showEvent reads them.
 */
#include "production/forms/materials/raw_mat_prices_form.h"

#include "core/accounts/account_rows.h"
#include "core/forms/modal.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/types/format_settings.h"
#include "production/recipes/raw_material.h"
#include "production/recipes/raw_sources.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order has to match the titles given to Grd_List in the constructor, because List_Prices
// writes its cells by these numbers. The two plant columns are hidden when the form has no plant.
enum Column { cCode, cDesc, cSupplier, cSupplierPlant, cPrice, cDate, cPlantPrice, cPlantDate, cColumns };

QTableWidget* table(QWidget* parent, const char* name, const QStringList& titles) {
    auto* t = new QTableWidget(0, int(titles.size()), parent);
    t->setObjectName(QLatin1String(name));
    // Whole rows and a single selection make the current row stand for one price line, which is
    // what selected() relies on.
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->setHorizontalHeaderLabels(titles);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void put(QTableWidget* t, int row, int column, const QString& text) {
    auto* c = new QTableWidgetItem(text);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // The table takes ownership of the item and deletes the one it replaces, so a grid can be
    // filled again without clearing it first.
    t->setItem(row, column, c);
}

QString priceText(double price) {
    // The value goes through Raw_Price_Money first and is then written with four fixed decimals,
    // so 12.5 from there reads 12.5000.
    return QString::number(Raw_Price_Money(price), 'f', 4);
}

QString dayText(DateTime d) {
    // A price that was never entered has a null date and shows as 0 instead of an empty cell.
    return d.isNull() ? QStringLiteral("0") : Format_Short_Date(d.toDate());
}

QDateEdit* day(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

// --- New price dialog -----------------------------------------------------------------------------

Tfrm_New_Raw_Price::Tfrm_New_Raw_Price(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_New_Raw_Price"));
    setWindowTitle(Translated_Caption("New Raw Material Price"));
    Lbl_Source = Make_Named<QLabel>(this, "Lbl_Source");
    Dtp_Rm = day(this, "Dtp_Rm");
    Edt_Rm_Price = Make_Named<QLineEdit>(this, "Edt_Rm_Price");
    // The plant's date and price are children of this group box, so hiding the box in showEvent
    // takes both away at once.
    Grp_Plant = new QGroupBox(Translated_Caption(" Plant "), this);
    Grp_Plant->setObjectName(QStringLiteral("Grp_Plant"));
    Dtp_Plant = day(Grp_Plant, "Dtp_Plant");
    Edt_Plant_Price = Make_Named<QLineEdit>(Grp_Plant, "Edt_Plant_Price");
    Btn_Save = Make_Named_Button(this, "Btn_Save", "Save");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");

    auto* plant = new QGridLayout(Grp_Plant);
    plant->addWidget(new QLabel(Translated_Caption("Specific Plant Cost"), Grp_Plant), 0, 0);
    plant->addWidget(Dtp_Plant, 0, 1);
    plant->addWidget(Edt_Plant_Price, 0, 2);
    auto* rm = new QGridLayout;
    rm->addWidget(new QLabel(Translated_Caption("Ex-Factory Cost"), this), 0, 0);
    rm->addWidget(Dtp_Rm, 0, 1);
    rm->addWidget(Edt_Rm_Price, 0, 2);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Lbl_Source);
    lay->addLayout(rm);
    lay->addWidget(Grp_Plant);
    lay->addLayout(Button_Row({Btn_Save, Btn_Exit}));

    for (QLineEdit* e : {Edt_Rm_Price, Edt_Plant_Price}) {
        // textEdited reports the user's typing but not setText or clear, so emptying the fields in
        // showEvent does not count as a change.
        connect(e, &QLineEdit::textEdited, this, [this] { Changed = true; });
        connect(e, &QLineEdit::editingFinished, this,
                [this, e] { guarded("Tfrm_New_Raw_Price.Price_Exit", [this, e] { Price_Exit(e); }); });
    }
    // dateChanged, unlike textEdited, is also sent when code sets the date, which is why showEvent
    // blocks the signals of both date edits.
    for (QDateEdit* d : {Dtp_Rm, Dtp_Plant})
        connect(d, &QDateEdit::dateChanged, this, [this] { Changed = true; });
    Guarded_Clicks<Tfrm_New_Raw_Price>(
        this, {{Btn_Save, "Tfrm_New_Raw_Price.Btn_SaveClick", &Tfrm_New_Raw_Price::Btn_SaveClick},
               {Btn_Exit, "Tfrm_New_Raw_Price.Btn_ExitClick", &Tfrm_New_Raw_Price::Btn_ExitClick}});
}

// The fields are prepared on the first show only; showing the dialog again keeps what was typed.
// RMP_PLANT has to be set by then, since it decides whether the plant group is visible.
void Tfrm_New_Raw_Price::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    // The blockers last to the end of the function and so cover both setDate calls below.
    const QSignalBlocker a(Dtp_Rm), b(Dtp_Plant);
    Dtp_Rm->setDate(Today().toDate());
    Dtp_Plant->setDate(Today().toDate());
    Edt_Rm_Price->clear();
    Edt_Plant_Price->clear();
    Grp_Plant->setVisible(RMP_PLANT != 0);
    Changed = false;
}

void Tfrm_New_Raw_Price::Set_Source_Text(const QString& text) {
    Lbl_Source->setText(text);
}

bool Tfrm_New_Raw_Price::Price_Exit(QLineEdit* field) {
    // An empty field is accepted, as either price may be left out. -1 is the value for text that
    // does not convert, so a typed -1 is refused as well.
    if (field->text().trimmed().isEmpty() || Str_To_Float_Def(field->text(), -1) != -1)
        return true;
    Show_Msg(Translated_Caption("Invalid Float Number !"));
    field->setFocus();
    return false;
}

// Stores one kind of price, with plant 0 meaning the ex-factory price. The result is false just
// when a confirmed change found no row to modify; a field without a usable price and a question
// answered with Cancel both return true.
bool Tfrm_New_Raw_Price::savePrice(QLineEdit* field, QDateEdit* dayEdit, int plant, double newest,
                                   const char* modifyQuestion, const char* saveQuestion) {
    const double price = Str_To_Float_Def(field->text(), -1);
    if (field->text().trimmed().isEmpty() || price < 0)
        return true;
    const DateTime chosen = DateTime::fromDate(dayEdit->date());
    // The key names the source by supplier, supplier plant and raw material; the plant part keeps
    // ex-factory and plant-specific rows apart.
    const RawPriceKey key{RMP_SUPP_CODE, RMP_SUPP_PLANT, RMP_RAW_MAT_CODE, plant};
    // The newest stored day arrives as a day number and is compared with the chosen one to decide
    // between changing a row and adding one. Each way asks its own question, and any answer but Ok
    // leaves the stored prices alone.
    if (Raw_Price_Is_Modify(DateTime(newest), chosen)) {
        if (appContext().sink().ask(Translated_Caption(modifyQuestion), MessageSink::Ok | MessageSink::Cancel,
                                    MessageSink::Cancel) != MessageSink::Ok)
            return true;
        if (!Modify_Raw_Price(key, chosen, price)) {
            // A price the user confirmed must not vanish without a word: nothing was stored.
            Show_Msg(Translated_Caption("No Price For This Date To Modify !"));
            return false;
        }
        return true;
    }
    if (appContext().sink().ask(Translated_Caption(saveQuestion), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) == MessageSink::Ok)
        Insert_Raw_Price(key, chosen, price);
    return true;
}

void Tfrm_New_Raw_Price::Btn_SaveClick() {
    // Changed is set by typing a price or by picking another date, so an untouched dialog stops
    // here before any question is asked.
    if (!Changed) {
        Show_Msg(Translated_Caption("No Price Entered !"));
        return;
    }
    bool stored = true;
    // Saving again for the same day changes that day's row; a day whose price was not stored keeps the
    // newest day as it was.
    if (savePrice(Edt_Rm_Price, Dtp_Rm, 0, RMP_DATE_RM, "Modify New Ex-Factory Cost?",
                  "Save New Ex-Factory Cost?"))
        RMP_DATE_RM = DateTime::fromDate(Dtp_Rm->date()).days();
    else
        stored = false;
    // Without a plant the test stops at RMP_PLANT and savePrice is not called for the hidden
    // group. The two prices are handled separately: a refused ex-factory price does not keep the
    // plant price from being saved.
    if (RMP_PLANT != 0 && !savePrice(Edt_Plant_Price, Dtp_Plant, RMP_PLANT, RMP_DATE_PLANT,
                                     "Modify New Plant Specific Cost?", "Save New Plant Specific Cost?"))
        stored = false;
    else
        RMP_DATE_PLANT = DateTime::fromDate(Dtp_Plant->date()).days();
    // Changed stays set when one of the prices was refused, so Exit still warns about it.
    Changed = !stored;
}

void Tfrm_New_Raw_Price::Btn_ExitClick() {
    if (Changed && appContext().sink().ask(Translated_Caption("Exit Without Saving New Price ?!  "),
                                           MessageSink::Ok | MessageSink::Cancel,
                                           MessageSink::Cancel) != MessageSink::Ok)
        return;
    // The dialog ends with accept whether or not anything was saved, so its result says nothing
    // about a stored price; the list form reads its prices again in any case.
    accept();
}

// --- Price list -----------------------------------------------------------------------------------

TFrm_Raw_Mat_Prices::TFrm_Raw_Mat_Prices(QWidget* parent)
    : StartedForm<QDialog>(parent), m_lines(new QList<RawPriceLine>) {
    setObjectName(QStringLiteral("Frm_Raw_Mat_Prices"));
    setWindowTitle(Translated_Caption("Raw Mat Prices"));
    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Ts_List = Add_Named_Page(PageControl1, "Ts_List", "Raw Material List");
    Ts_History = Add_Named_Page(PageControl1, "Ts_History", "History");
    Lbl_Info = Make_Named<QLabel>(this, "Lbl_Info");

    // Eight titles in the order of Column; table() takes the number of columns from the length of
    // this list.
    Grd_List = table(Ts_List, "Grd_List",
                     {Translated_Caption("RM Code"), Translated_Caption("R.Material Description"),
                      Translated_Caption("Supplier"), Translated_Caption("Supplier Plant"),
                      Translated_Caption("Price"), Translated_Caption("Date"),
                      Translated_Caption("Plant Specific"), Translated_Caption("Date")});
    Btn_Modify = Make_Named_Button(Ts_List, "Btn_Modify", "Modify");
    Btn_Exit = Make_Named_Button(Ts_List, "Btn_Exit", "Exit");
    auto* list = new QVBoxLayout(Ts_List);
    list->addWidget(Grd_List, 1);
    list->addLayout(Button_Row({Btn_Modify, Btn_Exit}));

    Lbl_Hist_Info = Make_Named<QLabel>(Ts_History, "Lbl_Hist_Info");
    Grd_Hist_Rm = table(Ts_History, "Grd_Hist_Rm", {Translated_Caption("Date"), Translated_Caption("Price")});
    Lbl_Hist_Plant = Make_Named<QLabel>(Ts_History, "Lbl_Hist_Plant");
    Grd_Hist_Plant =
        table(Ts_History, "Grd_Hist_Plant", {Translated_Caption("Date"), Translated_Caption("Price")});
    Btn_Exit2 = Make_Named_Button(Ts_History, "Btn_Exit2", "Exit");
    auto* hist = new QVBoxLayout(Ts_History);
    hist->addWidget(Lbl_Hist_Info);
    hist->addWidget(Grd_Hist_Rm, 1);
    hist->addWidget(Lbl_Hist_Plant);
    hist->addWidget(Grd_Hist_Plant, 1);
    hist->addLayout(Button_Row({Btn_Exit2}));

    StatusBar1 = Make_Status_Bar1(this);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Lbl_Info);
    main->addWidget(PageControl1, 1);
    main->addWidget(StatusBar1);

    connect(Btn_Modify, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Raw_Mat_Prices.Btn_ModifyClick", [this] { Btn_ModifyClick(); }); });
    for (QPushButton* b : {Btn_Exit, Btn_Exit2})
        connect(b, &QPushButton::clicked, this, &QDialog::accept);
    // Going back to the list enables Modify again, which historyShown switches off. The history
    // page is filled at the moment it is opened, for the row that is current then.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        guarded("TFrm_Raw_Mat_Prices.PageChange", [this, index] {
            if (PageControl1->widget(index) == Ts_List) {
                Btn_Modify->setEnabled(true);
                return;
            }
            if (m_lines->isEmpty()) {
                // Nothing to show a history of.
                const QSignalBlocker quiet(PageControl1);
                // With the signals blocked, going back does not run this handler a second time.
                PageControl1->setCurrentWidget(Ts_List);
                return;
            }
            if (In_show)
                historyShown();
        });
    });
}

TFrm_Raw_Mat_Prices::~TFrm_Raw_Mat_Prices() {
    // RawPriceLine is only declared in the header; the list has to be deleted here, where the full
    // type is known.
    delete m_lines;
}

void TFrm_Raw_Mat_Prices::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Loading is done once. In_show is set as the last step, so a load that fails part way is
    // tried again at the next show.
    if (In_show)
        return;
    guarded("TFrm_Raw_Mat_Prices.FormShow", [this] {
        PageControl1->setCurrentWidget(Ts_List);
        if (Plant <= 0) {
            Plant_Description = Translated_Caption("Raw Material cost Ex-factory");
        } else {
            const auto plant = Read_Plant(Plant);
            // A plant that cannot be read leaves the description empty and the form still opens.
            Plant_Description = plant ? plant->name : QString();
        }
        const bool withPlant = Plant > 0;
        // Without a plant the plant columns and the lower history grid have no content, so they
        // are hidden together.
        Grd_List->setColumnHidden(cPlantPrice, !withPlant);
        Grd_List->setColumnHidden(cPlantDate, !withPlant);
        Lbl_Hist_Plant->setVisible(withPlant);
        Grd_Hist_Plant->setVisible(withPlant);
        Lbl_Hist_Plant->setText(Plant_Description);
        Lbl_Info->setText(Plant_Description);
        List_Prices(0);
        In_show = true;
    });
}

// Reads all lines again and fills the grid from them. Grid row r, m_lines[r] and entry r of the
// three name lists belong together; historyShown and Btn_ModifyClick depend on that, so the grid
// must not be sorted on its own.
void TFrm_Raw_Mat_Prices::List_Prices(int selectRawMaterial) {
    *m_lines = Raw_Price_List(PLB_PLANT_BOOK, Plant);
    // The names are appended row by row below, so leftovers from an earlier call would shift every
    // index.
    m_rawMatNames.clear();
    m_supplierNames.clear();
    m_plantNames.clear();
    Grd_List->setRowCount(int(m_lines->size()));
    int select = 0;
    for (int r = 0; r < m_lines->size(); ++r) {
        const RawPriceLine& l = (*m_lines)[r];
        const auto account = Read_Account(l.supplier);
        const auto site = Read_Site({0, l.supplier, l.supplierPlant});
        m_rawMatNames << Raw_Material_Panel(l.rawMaterial).description;
        // A supplier that is not found still adds an empty name, which keeps the name lists as
        // long as m_lines.
        m_supplierNames << (account ? account->name : QString());
        m_plantNames << (site ? site->description : QString());
        put(Grd_List, r, cCode, QString::number(l.rawMaterial));
        put(Grd_List, r, cDesc, m_rawMatNames.last());
        put(Grd_List, r, cSupplier, m_supplierNames.last());
        put(Grd_List, r, cSupplierPlant, m_plantNames.last());
        put(Grd_List, r, cPrice, priceText(l.price));
        put(Grd_List, r, cDate, dayText(l.date));
        put(Grd_List, r, cPlantPrice, priceText(l.plantPrice));
        put(Grd_List, r, cPlantDate, dayText(l.plantDate));
        if (l.rawMaterial == selectRawMaterial)
            select = r;
    }
    // The row of the requested raw material becomes current, or the first row when no line has
    // that code, as with the 0 passed on first show.
    if (!m_lines->isEmpty())
        Grd_List->setCurrentCell(select, cCode);
}

// The pointer leads into m_lines and is good only until List_Prices replaces the lines. It is null
// when no row is current, since currentRow is then -1.
const RawPriceLine* TFrm_Raw_Mat_Prices::selected() const {
    const int r = Grd_List->currentRow();
    return r >= 0 && r < m_lines->size() ? &(*m_lines)[r] : nullptr;
}

void TFrm_Raw_Mat_Prices::historyShown() {
    Btn_Modify->setEnabled(false);
    const RawPriceLine* l = selected();
    if (!l)
        return;
    const int r = Grd_List->currentRow();
    Lbl_Hist_Info->setText(m_rawMatNames[r] + QStringLiteral(" - ") + m_plantNames[r] +
                           QStringLiteral(" - ") + m_supplierNames[r]);
    // Setting the row count to the size of the result removes rows left from the source shown
    // before, and an empty history leaves an empty grid.
    const auto fill = [](QTableWidget* t, const QList<QPair<DateTime, double>>& rows) {
        t->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            put(t, i, 0, dayText(rows[i].first));
            put(t, i, 1, priceText(rows[i].second));
        }
    };
    // Plant 0 selects the ex-factory rows, the same convention savePrice uses when it stores them.
    fill(Grd_Hist_Rm, Raw_Price_History({l->supplier, l->supplierPlant, l->rawMaterial, 0}));
    if (Plant > 0)
        fill(Grd_Hist_Plant, Raw_Price_History({l->supplier, l->supplierPlant, l->rawMaterial, Plant}));
}

void TFrm_Raw_Mat_Prices::Btn_ModifyClick() {
    const RawPriceLine* l = selected();
    if (!l)
        return;
    const int r = Grd_List->currentRow();
    // A copy, because the line is still needed after the modal dialog and must not depend on what
    // happens to m_lines meanwhile.
    const RawPriceLine line = *l;
    auto* dialog = new Tfrm_New_Raw_Price(this);
    dialog->RMP_SUPP_CODE = line.supplier;
    dialog->RMP_SUPP_PLANT = line.supplierPlant;
    dialog->RMP_RAW_MAT_CODE = line.rawMaterial;
    // A plant of zero or below means none here, and the dialog tests for exactly 0.
    dialog->RMP_PLANT = Plant > 0 ? Plant : 0;
    // The newest days are handed over as day numbers; savePrice turns them back into dates to
    // compare with the chosen day.
    dialog->RMP_DATE_RM = line.date.days();
    dialog->RMP_DATE_PLANT = line.plantDate.days();
    dialog->Set_Source_Text(QStringLiteral("%1 %2 - %3 %4 - %5 %6 - %7")
                                .arg(line.supplier)
                                .arg(m_supplierNames[r])
                                .arg(line.supplierPlant)
                                .arg(m_plantNames[r])
                                .arg(line.rawMaterial)
                                .arg(m_rawMatNames[r], Plant_Description));
    Show_Modal(dialog);
    delete dialog;
    // Read again even if the dialog was left without saving, and with the same raw material code
    // so that the selection returns to it.
    List_Prices(line.rawMaterial);
}
