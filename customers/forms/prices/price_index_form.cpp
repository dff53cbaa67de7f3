/*
 * Runs three dialogs that maintain price indices and apply them to contracts. The two index
 * screens share a base that owns the index and value queries and their grids; its first show calls
 * the derived open to load the list, and moving through the index grid fills the edits and the
 * values. Saving hands the edits to a storage function, shows any message it returns and reloads
 * on success. The caption of an Add/Update button holds the mode between clicks. The contract
 * dialog gathers an index, a date and ranges for Contract_Index_Update.
 */
#include "customers/forms/prices/price_index_form.h"

#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/forms/prices/price_pickers.h"
#include "customers/prices/calc_ship_dock.h"
#include "customers/prices/price_index.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QLineEdit* edit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Digits and "." only (the value and percentage edits); with digitsOnly, digits alone (codes).
void Restrict(QLineEdit* e, bool digitsOnly) {
    // The validator is a child of the edit and is deleted with it. Both patterns accept an empty
    // text, and neither lets a minus sign be typed.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(digitsOnly ? QStringLiteral("[0-9]*") : QStringLiteral("[0-9.]*")), e));
}

// Counts the characters after the last dot, trailing zeros included: 1.25 has two and passes,
// 1.250 has three and does not. Text without a dot passes.
bool Too_Many_Decimals(const QString& text) {
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && text.size() - dot - 1 > 2;
}

// An empty message means success, so callers can hand over a result without testing it first.
void Show(const QString& message) {
    if (!message.isEmpty())
        Show_Msg(Translate_Word(message));
}

// Reads the rows afresh and returns to the one whose field equals value. When none matches, the
// first row becomes current, which is what callers passing 0 rely on after a delete.
void Reopen(TQZRZQQuery& q, const char* field, const QVariant& value) {
    q.Close();
    q.Open();
    if (!q.IsEmpty() && !q.Locate(QString::fromLatin1(field), {value}))
        q.First();
}

// The where pointer is kept, not its text, so it must be a string literal or live as long. Naming
// owner as the context drops the connection when owner is destroyed, so body is not called with a
// dead object.
void Button(QPushButton* b, const char* where, QObject* owner, const std::function<void()>& body) {
    QObject::connect(b, &QPushButton::clicked, owner, [where, body] { guarded(where, body); });
}

} // namespace

IndexScreen::IndexScreen(QWidget* parent, const char* type) : StartedForm<QDialog>(parent) {
    // The type is pasted into the SQL as text, so it has to stay a constant given by the derived
    // constructors. Nothing is opened here; the first show does that.
    Qry_Index.setSqlText(QStringLiteral("select * from XQ_INDEX where INX_TYPE = '%1' order by INX_CODE")
                             .arg(QLatin1String(type)));
    Qry_Values.setSqlText(QStringLiteral("select INXV_CODE, INXV_DATE, INXV_VALUE from XQ_INDEX_VALUES where "
                                         "INXV_CODE = :C order by INXV_DATE desc"));
    // The grids are made here, but each derived constructor places them in its own layout.
    Dbg_Index = Make_Column_Grid(this, &Qry_Index,
                                 {{QStringLiteral("INX_CODE"), Translated_Caption("Code")},
                                  {QStringLiteral("INX_DESCRIPTION"), Translated_Caption("Description")}},
                                 "Dbg_Index");
    Dbg_Values = Make_Column_Grid(this, &Qry_Values,
                                  {{QStringLiteral("INXV_DATE"), Translated_Caption("Date")},
                                   {QStringLiteral("INXV_VALUE"), Translated_Caption("Value")}},
                                  "Dbg_Values");
    StatusBar1 = Make_Status_Bar1(this);
}

// Loads the list on the first show and not in the constructor, because open is pure virtual and
// uses edits that the derived constructor has yet to make. Later shows, such as restoring a
// minimised window, return early and so keep the current row.
void IndexScreen::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [this] { open(0); });
}

// The parameter is set while the query is closed, and the new Open then lists the values of that
// code. A code without values gives an empty list.
void IndexScreen::openValues(int code) {
    Qry_Values.Close();
    Qry_Values.ParamByName(QStringLiteral("C")).setAsInteger(code);
    Qry_Values.Open();
}

// ---- Base indices ---------------------------------------------------------------------------

TFrm_Index_B::TFrm_Index_B(QWidget* parent) : IndexScreen(parent, "B") {
    setObjectName(QStringLiteral("Frm_Index_B"));
    setWindowTitle(Translated_Caption("Base Index"));
    Edt_Code = edit(this, QStringLiteral("Edt_Code"));
    Restrict(Edt_Code, true);
    Edt_Desc = edit(this, QStringLiteral("Edt_Desc"));
    Btt_New = Make_Named_Button(this, "Btt_New", "New");
    Btt_Add = Make_Named_Button(this, "Btt_Add", "Add");
    Btt_Del = Make_Named_Button(this, "Btt_Del", "Delete");
    Edt_Value = edit(this, QStringLiteral("Edt_Value"));
    Restrict(Edt_Value, false);
    Dtp_Date = Make_Named<QDateEdit>(this, "Dtp_Date");
    Dtp_Date->setCalendarPopup(true);
    Dtp_Time = Make_Named<QTimeEdit>(this, "Dtp_Time");
    Dtp_Time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Btt_Val_New = Make_Named_Button(this, "Btt_Val_New", "New");
    Btt_Val_Add = Make_Named_Button(this, "Btt_Val_Add", "Add");
    Btt_Val_Del = Make_Named_Button(this, "Btt_Val_Del", "Delete");

    auto* left = new QVBoxLayout;
    left->addWidget(Dbg_Index, 1);
    auto* leftForm = new QFormLayout;
    leftForm->addRow(Translated_Caption("Code"), Edt_Code);
    leftForm->addRow(Translated_Caption("Description"), Edt_Desc);
    left->addLayout(leftForm);
    left->addLayout(Button_Row({Btt_New, Btt_Add, Btt_Del}));
    auto* right = new QVBoxLayout;
    right->addWidget(Dbg_Values, 1);
    auto* rightForm = new QFormLayout;
    rightForm->addRow(Translated_Caption("Value"), Edt_Value);
    auto* when = new QHBoxLayout;
    when->addWidget(Dtp_Date);
    when->addWidget(Dtp_Time);
    rightForm->addRow(Translated_Caption("Effective From"), when);
    right->addLayout(rightForm);
    right->addLayout(Button_Row({Btt_Val_New, Btt_Val_Add, Btt_Val_Del}));
    auto* halves = new QHBoxLayout;
    halves->addLayout(left, 1);
    halves->addLayout(right, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(halves, 1);
    lay->addWidget(StatusBar1);

    // Reads the query's current record and not the row given by the signal, so it counts on the
    // grid having moved the query first. The connection belongs to this selection model: setting
    // another model on the grid would replace it and silence the handler.
    connect(Dbg_Index->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        guarded("TFrm_Index_B.Dbg_IndexScroll", [this] {
            Edt_Code->setText(Qry_Index.FieldByName(QStringLiteral("INX_CODE")).AsString());
            Edt_Desc->setText(Qry_Index.FieldByName(QStringLiteral("INX_DESCRIPTION")).AsString());
            listValues();
        });
    });
    // The stored moment is split over the date and time edits; ValueAddUpdate joins them again.
    connect(Dbg_Values->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        guarded("TFrm_Index_B.Dbg_ValuesScroll", [this] {
            Edt_Value->setText(Qry_Values.FieldByName(QStringLiteral("INXV_VALUE")).AsString());
            const DateTime at = Qry_Values.FieldByName(QStringLiteral("INXV_DATE")).AsDateTime();
            Dtp_Date->setDate(at.toDate());
            Dtp_Time->setTime(at.toTime());
        });
    });
    connect(Edt_Value, &QLineEdit::editingFinished, this,
            [this] { guarded("Edt_ValueExit", [this] { ValueExit(); }); });
    Button(Btt_New, "Btt_NewClick", this, [this] { IndexNew(); });
    Button(Btt_Add, "Btt_AddClick", this, [this] { IndexAddUpdate(); });
    Button(Btt_Del, "Btt_DelClick", this, [this] { IndexDelete(); });
    Button(Btt_Val_New, "Btt_Val_NewClick", this, [this] { ValueNew(); });
    Button(Btt_Val_Add, "Btt_Val_AddClick", this, [this] { ValueAddUpdate(); });
    Button(Btt_Val_Del, "Btt_Val_DelClick", this, [this] { ValueDelete(); });
}

// Offers to recalculate the complex indices before closing, with No as the default answer. When no
// complex index is stored, the question is skipped. That return leaves only the guarded body, so
// the base handler still runs, as it does after either answer.
void TFrm_Index_B::closeEvent(QCloseEvent* e) {
    guarded("TFrm_Index_B.FormClose", [] {
        if (Open_Sql(QStringLiteral("select INX_CODE from XQ_INDEX where INX_TYPE = 'C'"))->IsEmpty())
            return;
        const int yes = MessageSink::Yes;
        if (appContext().sink().ask(Translated_Caption("Recalculate the Complex Index ?"),
                                    yes | MessageSink::No, MessageSink::No) == yes)
            Recalc_Complex_Indices();
    });
    StartedForm<QDialog>::closeEvent(e);
}

// Gives the code of the index the grid is on, whatever is typed in Edt_Code. 0 stands for no
// index, which is how ValueAddUpdate knows there is nothing to attach a value to.
int TFrm_Index_B::currentCode() {
    return Qry_Index.Active() && !Qry_Index.IsEmpty()
               ? int(Qry_Index.FieldByName(QStringLiteral("INX_CODE")).AsInteger())
               : 0;
}

void TFrm_Index_B::open(int code) {
    Reopen(Qry_Index, "INX_CODE", code);
    // The caption is also the mode that IndexAddUpdate reads back, so both places must translate
    // the same word.
    Btt_Add->setText(Translated_Caption(Qry_Index.IsEmpty() ? "Add" : "Update"));
    listValues();
}

// Reopening sorts the newest value to the top and resets the mode of the value button: Update when
// the index has values, Add when it has none.
void TFrm_Index_B::listValues() {
    openValues(currentCode());
    Btt_Val_Add->setText(Translated_Caption(Qry_Values.IsEmpty() ? "Add" : "Update"));
}

// Clears the edits and switches the mode; nothing is stored yet. The grid stays on its row, so
// currentCode and the value list still belong to the old index until the new one is saved.
void TFrm_Index_B::IndexNew() {
    Edt_Code->clear();
    Edt_Desc->clear();
    Btt_Add->setText(Translated_Caption("Add"));
    Edt_Code->setFocus();
}

void TFrm_Index_B::IndexAddUpdate() {
    if (Edt_Code->text().trimmed().isEmpty()) {
        Show_Msg(Translated_Caption("Enter the index code first"));
        Edt_Code->setFocus();
        return;
    }
    // The mode comes from the caption. Both modes use the code in the edit, not the one on the
    // grid row.
    const bool adding = Btt_Add->text() == Translated_Caption("Add");
    const QString message = adding ? Add_Base_Index(Edt_Code->text(), Edt_Desc->text())
                                   : Update_Base_Index(Whole_Number(Edt_Code->text()), Edt_Desc->text());
    Show(message);
    // Reloads only after success, so a refused entry stays in the edits to be corrected.
    if (message.isEmpty())
        open(Whole_Number(Edt_Code->text()));
}

// Deletes the index the grid is on, not the one typed. On an empty list the button acts as New.
// The list is reloaded whether or not a message came back.
void TFrm_Index_B::IndexDelete() {
    if (Qry_Index.IsEmpty()) {
        IndexNew();
        return;
    }
    const QString message = Delete_Base_Index(currentCode());
    Show(message);
    open(0);
}

void TFrm_Index_B::ValueExit() {
    if (Too_Many_Decimals(Edt_Value->text()))
        Show_Msg(Translated_Caption("Illegal Values"));
}

void TFrm_Index_B::ValueNew() {
    Edt_Value->clear();
    Dtp_Date->setDate(Today().toDate());
    Dtp_Time->setTime(Now().toTime());
    Btt_Val_Add->setText(Translated_Caption("Add"));
}

void TFrm_Index_B::ValueAddUpdate() {
    const double value = Edt_Value->text().toDouble();
    if (currentCode() == 0) {
        Show_Msg(Translated_Caption("Choose or add an index first"));
        return;
    }
    if (value == 0) {
        Show_Msg(Translated_Caption("Enter the index value (not 0)"));
        Edt_Value->setFocus();
        return;
    }
    // The typed moment goes through Justify_Index_Moment, under a setting from the ini file,
    // before either branch uses it, so the moment stored can differ from the one typed.
    const DateTime moment =
        Justify_Index_Moment(ini::general::indexJustification(),

                             DateTime::fromDateAndTime(Dtp_Date->date(), Dtp_Time->time()));
    if (Btt_Val_Add->text() == Translated_Caption("Add")) {
        const QString message = Add_Base_Index_Value(currentCode(), moment, value);
        Show(message);
        if (!message.isEmpty())
            return;
    } else if (!Qry_Values.IsEmpty()) {
        // The old INXV_DATE is passed along with the new moment, so the row can still be
        // identified after its date was edited. It has to be read before listValues reopens the
        // query.
        Update_Base_Index_Value(
            currentCode(), Qry_Values.FieldByName(QStringLiteral("INXV_DATE")).AsDateTime(), moment, value);
    }
    listValues();
}

// A value is identified by its index code and exact moment, both taken from the current rows and
// not from the edits. On an empty list the button acts as New.
void TFrm_Index_B::ValueDelete() {
    if (Qry_Values.IsEmpty()) {
        ValueNew();
        return;
    }
    Show(Delete_Base_Index_Value(currentCode(),
                                 Qry_Values.FieldByName(QStringLiteral("INXV_DATE")).AsDateTime()));
    listValues();
}

// ---- Complex indices ------------------------------------------------------------------------

TFrm_Index_C::TFrm_Index_C(QWidget* parent) : IndexScreen(parent, "C") {
    setObjectName(QStringLiteral("Frm_Index_C"));
    setWindowTitle(Translated_Caption("Complex Index"));
    Edt_Code = edit(this, QStringLiteral("Edt_Code"));
    Restrict(Edt_Code, true);
    Edt_Desc = edit(this, QStringLiteral("Edt_Desc"));
    auto* form = new QFormLayout;
    form->addRow(Translated_Caption("Code"), Edt_Code);
    form->addRow(Translated_Caption("Description"), Edt_Desc);
    // The source rows count from 0 in the arrays but from 1 in the object names, like the INX_SRC
    // and INX_PERCENT columns: i = 0 makes Sl_Src1 and Edt_Perc1.
    for (int i = 0; i < 3; ++i) {
        Sl_Src[i] = Price_Code_Picker(this, QByteArray("Sl_Src").append(char('1' + i)).constData(),
                                      PriceCodeList::BaseIndices, false);
        Edt_Perc[i] = edit(this, QStringLiteral("Edt_Perc%1").arg(i + 1));
        Restrict(Edt_Perc[i], false);
        auto* row = Picker_With_Description(Sl_Src[i]);
        row->addWidget(Edt_Perc[i]);
        form->addRow(Translated_Caption("Source / %"), row);
        // Captured by value, so each handler keeps its own edit after the loop variable is gone.
        QLineEdit* perc = Edt_Perc[i];
        connect(perc, &QLineEdit::editingFinished, this, [perc] {
            if (Too_Many_Decimals(perc->text())) {
                Show_Msg(Translated_Caption("Illegal Values"));
                perc->setFocus();
            }
        });
    }
    Btt_New = Make_Named_Button(this, "Btt_New", "New");
    Btt_Add_Upd = Make_Named_Button(this, "Btt_Add_Upd", "Update");
    Btt_Del = Make_Named_Button(this, "Btt_Del", "Delete");
    Bt_Recall = Make_Named_Button(this, "Bt_Recall", "Recalc");
    Btt_Exit = Make_Named_Button(this, "Btt_Exit", "Exit");
    auto* left = new QVBoxLayout;
    left->addWidget(Dbg_Index, 1);
    left->addLayout(form);
    left->addLayout(Button_Row({Btt_New, Btt_Add_Upd, Btt_Del, Bt_Recall, Btt_Exit}));
    auto* halves = new QHBoxLayout;
    halves->addLayout(left, 1);
    halves->addWidget(Dbg_Values, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(halves, 1);
    lay->addWidget(StatusBar1);

    connect(Dbg_Index->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { guarded("TFrm_Index_C.Dbg_IndexScroll", [this] { fillFromRow(); }); });
    Button(Btt_New, "Btt_NewClick", this, [this] { New(); });
    Button(Btt_Add_Upd, "Btt_Add_UpdClick", this, [this] { AddUpdate(); });
    Button(Btt_Del, "Btt_DelClick", this, [this] { Delete(); });
    Button(Bt_Recall, "Bt_RecallClick", this, [this] { Recalc(); });
    connect(Btt_Exit, &QPushButton::clicked, this, &QWidget::close);
}

void TFrm_Index_C::open(int code) {
    Reopen(Qry_Index, "INX_CODE", code);
    Btt_Add_Upd->setText(Translated_Caption(Qry_Index.IsEmpty() ? "Add" : "Update"));
    // Called directly, so that the edits are cleared when the list comes back empty, without
    // waiting for a row change.
    fillFromRow();
}

void TFrm_Index_C::fillFromRow() {
    const bool any = Qry_Index.Active() && !Qry_Index.IsEmpty();
    const auto text = [&](const QString& field) {
        return any ? Qry_Index.FieldByName(field).AsString() : QString();
    };
    Edt_Code->setText(text(QStringLiteral("INX_CODE")));
    Edt_Desc->setText(text(QStringLiteral("INX_DESCRIPTION")));
    for (int i = 0; i < 3; ++i) {
        Sl_Src[i]->setText(text(QStringLiteral("INX_SRC%1").arg(i + 1)));
        // Setting the text from code is not an exit from the picker, so its description has to be
        // refreshed by hand.
        Sl_Src[i]->Do_Tran(Sl_Src[i]);
        Edt_Perc[i]->setText(text(QStringLiteral("INX_PERCENT%1").arg(i + 1)));
    }
    openValues(Whole_Number(Edt_Code->text()));
}

// The grid keeps its row and the value list is not reopened, so both still show the previous index
// until the new one is saved.
void TFrm_Index_C::New() {
    Edt_Code->clear();
    Edt_Desc->clear();
    for (int i = 0; i < 3; ++i) {
        Sl_Src[i]->clear();
        Sl_Src[i]->Do_Tran(Sl_Src[i]);
        Edt_Perc[i]->clear();
    }
    Btt_Add_Upd->setText(Translated_Caption("Add"));
    Edt_Code->setFocus();
}

void TFrm_Index_C::AddUpdate() {
    if (Edt_Code->text().trimmed().isEmpty())
        return;
    ComplexIndexRow row;
    row.code = Whole_Number(Edt_Code->text());
    row.description = Edt_Desc->text();
    for (int i = 0; i < 3; ++i) {
        // Blanks become a visible 0 before they are read, so unused sources are saved as 0. With 5
        // at 60, 7 at 40 and the third row blank, src holds 5, 7, 0 and percent 60, 40, 0.
        if (Sl_Src[i]->text().trimmed().isEmpty())
            Sl_Src[i]->setText(QStringLiteral("0"));
        if (Edt_Perc[i]->text().trimmed().isEmpty())
            Edt_Perc[i]->setText(QStringLiteral("0"));
        row.src[i] = Whole_Number(Sl_Src[i]->text());
        row.percent[i] = Edt_Perc[i]->text().toDouble();
    }
    // Both modes go through one function, told apart by the caption. A message keeps the entries
    // on the screen; without one the list reopens on the saved code.
    const QString message = Save_Complex_Index(row, Btt_Add_Upd->text() == Translated_Caption("Add"));
    Show(message);
    if (message.isEmpty())
        open(row.code);
}

// Works on the grid row, not on the code in the edit, and acts as New on an empty list.
void TFrm_Index_C::Delete() {
    if (Qry_Index.IsEmpty()) {
        New();
        return;
    }
    Delete_Complex_Index(int(Qry_Index.FieldByName(QStringLiteral("INX_CODE")).AsInteger()));
    open(0);
}

// The queries must be opened again, since they would otherwise go on showing rows fetched before
// the recalculation. Passing 0 gives up the current position in the list.
void TFrm_Index_C::Recalc() {
    Recalc_Complex_Indices();
    open(0);
}

// ---- Contract index update -------------------------------------------------------------------

TFrm_Contract_Index_Upd::TFrm_Contract_Index_Upd(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Contract_Index_Upd"));
    setWindowTitle(Translated_Caption("Contract Index Update"));
    Sl_Index = Price_Code_Picker(this, "Sl_Index", PriceCodeList::Indices);
    Edt_Value = Make_Named<QLabel>(this, "Edt_Value");
    DTP_Date = Make_Named<QDateEdit>(this, "DTP_Date");
    DTP_Date->setCalendarPopup(true);
    Sl_From_Contract = Price_Code_Picker(this, "Sl_From_Contract", PriceCodeList::Contracts);
    Sl_To_Contract = Price_Code_Picker(this, "Sl_To_Contract", PriceCodeList::Contracts);
    Sl_From_Cust = Price_Code_Picker(this, "Sl_From_Cust", PriceCodeList::Accounts);
    Sl_To_Cust = Price_Code_Picker(this, "Sl_To_Cust", PriceCodeList::Accounts);
    RadioGroup1 = Make_Named<QButtonGroup>(this, "RadioGroup1");
    auto* choices = new QVBoxLayout;
    // The ids 0, 1 and 2 are cast to IndexUpdateMode in Ok, so the order of the captions must
    // match that enumeration.
    int id = 0;
    for (const char* caption : {"Update Reductions", "Update Prices", "Update Reductions and Prices"}) {
        auto* b = new QRadioButton(Translated_Caption(caption), this);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(id));
        RadioGroup1->addButton(b, id++);
        choices->addWidget(b);
    }
    // An exclusive group with one button checked from the start keeps one checked, so checkedId
    // does not return -1 in Ok.
    RadioGroup1->button(0)->setChecked(true);
    BitBtn1 = Make_Named_Button(this, "BitBtn1", "OK");
    Lbl_Progress = Make_Named<QLabel>(this, "Lbl_Progress");
    StatusBar1 = Make_Status_Bar1(this);

    auto* form = new QFormLayout;
    form->addRow(Translated_Caption("Index"), Picker_With_Description(Sl_Index));
    form->addRow(Translated_Caption("Value"), Edt_Value);
    form->addRow(Translated_Caption("Date"), DTP_Date);
    auto* contracts = Picker_With_Description(Sl_From_Contract);
    contracts->addLayout(Picker_With_Description(Sl_To_Contract));
    form->addRow(Translated_Caption("Contracts"), contracts);
    auto* customers = Picker_With_Description(Sl_From_Cust);
    customers->addLayout(Picker_With_Description(Sl_To_Cust));
    form->addRow(Translated_Caption("Customers"), customers);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(choices);
    lay->addWidget(Lbl_Progress);
    lay->addLayout(Button_Row({BitBtn1}));
    lay->addWidget(StatusBar1);

    Sl_Index->OnExit = [this](QObject* sender) {
        Sl_Index->Do_Tran(sender);
        IndexExit();
    };
    Button(BitBtn1, "BitBtn1Click", this, [this] { Ok(); });
}

void TFrm_Contract_Index_Upd::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Runs on each show, not just the first, and puts today in the edit; IndexExit replaces it
    // with the date of the newest value.
    DTP_Date->setDate(Today().toDate());
}

// Shows the newest stored value of the chosen index and its date. The second query is needed
// because an empty value list does not tell an unknown index from one without values. The unknown
// one gets a message; the other returns quietly and leaves the date and value as they were.
void TFrm_Contract_Index_Upd::IndexExit() {
    const auto q =
        Open_Sql(QStringLiteral("select INXV_DATE, INXV_VALUE from XQ_INDEX_VALUES where INXV_CODE = :C "
                                "order by INXV_DATE desc"),
                 {{"C", Whole_Number(Sl_Index->text())}});
    const bool known = !Open_Sql(QStringLiteral("select INX_CODE from XQ_INDEX where INX_CODE = :C"),
                                 {{"C", Whole_Number(Sl_Index->text())}})
                            ->IsEmpty();
    if (!known) {
        Show_Msg(Translated_Caption("Index Must be Defined"));
        return;
    }
    if (q->IsEmpty())
        return;
    DTP_Date->setDate(DateTime(q->Fields(0).AsFloat()).toDate());
    // Kept for display: Ok passes on the index code and the date, not this value.
    New_Index = q->Fields(1).AsFloat();
    Edt_Value->setText(QString::number(New_Index, 'f', 3));
}

// Only the index is required here. The contract and customer limits go on as the numbers
// Whole_Number makes of their texts, and what a blank limit means is left to
// Contract_Index_Update.
void TFrm_Contract_Index_Upd::Ok() {
    if (Whole_Number(Sl_Index->text()) == 0) {
        Show_Msg(Translated_Caption("Index Must be Defined"));
        return;
    }
    ContractIndexSelection s;
    s.index = Whole_Number(Sl_Index->text());
    s.date = DateTime::fromDate(DTP_Date->date());
    s.fromContract = Whole_Number(Sl_From_Contract->text());
    s.toContract = Whole_Number(Sl_To_Contract->text());
    s.fromCustomer = Whole_Number(Sl_From_Cust->text());
    s.toCustomer = Whole_Number(Sl_To_Cust->text());
    const auto mode = IndexUpdateMode(RadioGroup1->checkedId());
    // The run reports its progress through this callback: a call with 3 and 12 makes the label
    // read 3 / 12.
    const ContractRunResult r = Contract_Index_Update(s, mode, [this](int done, int total) {
        Lbl_Progress->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    });
    // Notes are shown first, then the error. The closing message appears only when there was no
    // error, no update and no note, since a note has already told the user something about the
    // run.
    for (const QString& note : r.notes)
        Show_Msg(note);
    if (!r.error.isEmpty())
        Show_Msg(r.error);
    else if (r.updated == 0 && r.notes.isEmpty())
        Show_Msg(Translated_Caption("No contract matches the selection: nothing was updated"));
}
