/*
 * Edits the rule lines of one version of a modification book and stores them as a new version. The
 * opener sets the book, version, kind and permission before showing the form; the first show then
 * prepares the pickers and loads the ticket. The grid is the working copy: fields are filled from
 * the current row, Btn_AddClick writes them back, and Lines collects the grid for saving. New_Line
 * decides whether the fields describe a line still to be added or the current row, and Changed
 * whether there is unsaved work. After closing, the opener reads Saved and MBK_LAST_VER.
 */
#include "production/forms/recipes/modif_ticket_form.h"

#include "core/app/app_load.h"
#include "core/forms/form_registry.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "production/recipes/modif_books.h"
#include "production/recipes/raw_material.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels set in the constructor. cColumns is the number of
// columns, so a new column goes before it and needs a label in the same place.
enum Column { cMarker, cMask, cDesc, cCode, cType, cModif, cSetOff, cMul, cDiv, cColumns };
// The code or type letter a cell keeps besides its text.
constexpr int kKept = Qt::UserRole;

QDateTimeEdit* moment(QWidget* parent, const char* name) {
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    e->setCalendarPopup(true);
    return e;
}

// Builds a code picker with a label for the description. Its queries are left unset, because the
// kind of book is not known until the form is shown; pickFrom supplies them then.
TSlctAdo* codePicker(QWidget* parent, const char* name) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = new QLabel(parent);
    p->DLabel->setObjectName(QLatin1String(name) + QStringLiteral("_Desc"));
    p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
    return p;
}

// Points the picker at modification groups (a group book) or raw materials.
void pickFrom(TSlctAdo* p, bool groups) {
    // Both queries end in a condition, so the locating fragment that starts with "and" can follow
    // it: for code 5 it reads "and LINEID = 5" or "and RM_CODE = 5".
    if (groups) {
        p->Sel_Sql = {
            QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1").arg(kModifGroups)};
        p->Loc_Sql = QStringLiteral(" and LINEID = ");
        p->Sel_Code_FNAME = QStringLiteral("LINEID");
        p->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    } else {
        p->Sel_Sql = {QStringLiteral("select RM_CODE, RM_DESCRIPTION from XQ_RAW_MAT where RM_CODE > 0")};
        p->Loc_Sql = QStringLiteral(" and RM_CODE = ");
        p->Sel_Code_FNAME = QStringLiteral("RM_CODE");
        p->Sel_Desc_FNAME = QStringLiteral("RM_DESCRIPTION");
    }
    // Has to follow the branches, since the code column differs between them.
    p->Sel_Order_By = p->Sel_Code_FNAME;
}

// The flags leave out editing, and the grid takes ownership of the item once it is placed. A cell
// made without a kept value holds just its text.
QTableWidgetItem* cell(const QString& text, const QVariant& kept = {}) {
    auto* c = new QTableWidgetItem(text);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (kept.isValid())
        c->setData(kKept, kept);
    return c;
}

// A cell that was not filled has no item, so it is read as empty text instead of through a null
// pointer.
QString cellText(const QTableWidget* g, int row, int column) {
    const QTableWidgetItem* c = g->item(row, column);
    return c ? c->text() : QString();
}

// A missing item gives an invalid value, which callers read as code 0 or as an empty type letter.
QVariant kept(const QTableWidget* g, int row, int column) {
    const QTableWidgetItem* c = g->item(row, column);
    return c ? c->data(kKept) : QVariant();
}

} // namespace

TFrm_Modif_Ticket::TFrm_Modif_Ticket(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Modif_Ticket"));
    setWindowTitle(Translated_Caption("Modifications Rules Set"));

    Stg_Modif = new QTableWidget(0, cColumns, this);
    Stg_Modif->setObjectName(QStringLiteral("Stg_Modif"));
    Stg_Modif->setSelectionBehavior(QAbstractItemView::SelectRows);
    Stg_Modif->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place; a change goes through the fields and Btn_AddClick, where
    // Modif_Line_Refusal can reject it.
    Stg_Modif->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stg_Modif->setHorizontalHeaderLabels(
        {QString(), Translated_Caption("Item Mask"), Translated_Caption("Description"),
         Translated_Caption("Raw Material/Group"), Translated_Caption("Type"),
         Translated_Caption("Modification"), Translated_Caption("Set Off RM/Group"),
         Translated_Caption("Mult"), Translated_Caption("Div")});
    Stg_Modif->setColumnWidth(cMarker, 12);
    Stg_Modif->horizontalHeader()->setStretchLastSection(true);

    auto* mask = Make_Named<TSlctAdo>(this, "Edt_Item_Mask");
    mask->setMaxLength(16);
    // Unlike the two code pickers, this field has handlers of its own: a double click opens the
    // item selection form, and leaving the field looks up the item's description.
    mask->OnDblClick = [this](QObject*) {
        guarded("TFrm_Modif_Ticket.Item_Mask_DblClick", [this] { Item_Mask_DblClick(); });
    };
    mask->OnExit = [this](QObject*) {
        guarded("TFrm_Modif_Ticket.Item_Mask_Exit", [this] { Item_Mask_Exit(); });
    };
    Edt_Item_Mask = mask;
    Lbl_Item_Desc = Make_Named<QLabel>(this, "Lbl_Item_Desc");
    Cmb_Type = Make_Named<QComboBox>(this, "Cmb_Type");
    // The letter is the entry's data and is what the grid keeps, so translated captions do not
    // matter. The order matters too: fillFields and Btn_NewClick use index 0 for Quantity and 1
    // for Percentage.
    Cmb_Type->addItem(Translated_Caption("Quantity"), QStringLiteral("F"));
    Cmb_Type->addItem(Translated_Caption("Percentage"), QStringLiteral("T"));
    Lbl_Group = new QLabel(this);
    Lbl_Set_Off = new QLabel(this);
    Select_Group = codePicker(this, "Select_Group");
    Select_Set_Off = codePicker(this, "Select_Set_Off");
    Edt_Mult = Make_Named_Edit(this, "Edt_Mult");
    Edt_Div = Make_Named_Edit(this, "Edt_Div");
    Edt_Modif = Make_Named_Edit(this, "Edt_Modif");
    Edt_Explain = Make_Named_Edit(this, "Edt_Explain");
    Edt_Explain->setMaxLength(80);
    Lbl_Employee = Make_Named<QLabel>(this, "Lbl_Employee");
    Dtp_Active_Date = moment(this, "Dtp_Active_Date");
    Dtp_Modif_Date = moment(this, "Dtp_Modif_Date");
    // Shown for information: saving passes the active date on, but not this one.
    Dtp_Modif_Date->setReadOnly(true);
    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_Add = Make_Named_Button(this, "Btn_Add", "Add");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Delete");
    Btn_Save = Make_Named_Button(this, "Btn_Save", "Save");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");

    // The layout places the pickers' description labels, so it has to come after codePicker has
    // created them.
    layOutControls();
    connectHandlers();
}

void TFrm_Modif_Ticket::layOutControls() {
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(Translated_Caption(" Explain "), this), 0, 0);
    top->addWidget(Edt_Explain, 0, 1);
    top->addWidget(new QLabel(Translated_Caption(" Employee "), this), 0, 2);
    top->addWidget(Lbl_Employee, 0, 3);
    top->addWidget(new QLabel(Translated_Caption(" Active Date "), this), 1, 0);
    top->addWidget(Dtp_Active_Date, 1, 1);
    top->addWidget(new QLabel(Translated_Caption(" Modification Date "), this), 1, 2);
    top->addWidget(Dtp_Modif_Date, 1, 3);

    auto* line = new QGridLayout;
    int r = 0;
    // Puts a caption and its fields on row r and then moves r on, so the calls below fill rows 0
    // to 5 in the order they are written. The stretch at the end keeps the fields to the left.
    const auto put = [&](QWidget* caption, std::initializer_list<QWidget*> fields) {
        line->addWidget(caption, r, 0);
        auto* h = new QHBoxLayout;
        for (QWidget* w : fields)
            h->addWidget(w);
        h->addStretch(1);
        line->addLayout(h, r++, 1);
    };
    put(new QLabel(Translated_Caption("Item Mask"), this), {Edt_Item_Mask, Lbl_Item_Desc});
    put(new QLabel(Translated_Caption("Type"), this), {Cmb_Type});
    put(new QLabel(Translated_Caption("Modification"), this), {Edt_Modif});
    // This caption and the next are still empty here; showEvent sets their text once the kind of
    // book is known.
    put(Lbl_Group, {Select_Group, Select_Group->DLabel.data()});
    put(Lbl_Set_Off, {Select_Set_Off, Select_Set_Off->DLabel.data()});
    put(new QLabel(Translated_Caption(" Ratio "), this),
        {Edt_Mult, new QLabel(QStringLiteral("/"), this), Edt_Div});

    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Stg_Modif, 1);
    lay->addLayout(line);
    lay->addLayout(Button_Row({Btn_New, Btn_Add, Btn_Delete, Btn_Save, Btn_Cancel, Btn_Exit}));
    lay->addWidget(StatusBar1);
}

void TFrm_Modif_Ticket::connectHandlers() {
    Guarded_Clicks<TFrm_Modif_Ticket>(
        this, {{Btn_New, "TFrm_Modif_Ticket.Btn_NewClick", &TFrm_Modif_Ticket::Btn_NewClick},
               {Btn_Add, "TFrm_Modif_Ticket.Btn_AddClick", &TFrm_Modif_Ticket::Btn_AddClick},
               {Btn_Delete, "TFrm_Modif_Ticket.Btn_DeleteClick", &TFrm_Modif_Ticket::Btn_DeleteClick},
               {Btn_Save, "TFrm_Modif_Ticket.Btn_SaveClick", &TFrm_Modif_Ticket::Btn_SaveClick},
               {Btn_Cancel, "TFrm_Modif_Ticket.Btn_CancelClick", &TFrm_Modif_Ticket::Btn_CancelClick},
               {Btn_Exit, "TFrm_Modif_Ticket.Btn_ExitClick", &TFrm_Modif_Ticket::Btn_ExitClick}});
    // The signal also comes when just the column changes. Reacting to that would refill the fields
    // and lose what the user has typed for the same row.
    connect(Stg_Modif, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            guarded("TFrm_Modif_Ticket.Stg_ModifClick", [this] { lineSelected(); });
    });
}

// Prepares the form on its first show, not in the constructor, because the opener sets
// MBK_OPER_TYPE and the version in between. Captions and pickers are set once, so a later change
// of the kind would not reach them.
void TFrm_Modif_Ticket::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Modif_Ticket.FormShow", [this] {
        Lbl_Group->setText(MBK_OPER_TYPE ? Translated_Caption(" Raw Material Group ")
                                         : Translated_Caption(" Raw Material "));
        Lbl_Set_Off->setText(MBK_OPER_TYPE ? Translated_Caption(" Set Off Group ")
                                           : Translated_Caption(" Set Off_Raw_Material "));
        pickFrom(Select_Group, MBK_OPER_TYPE);
        pickFrom(Select_Set_Off, MBK_OPER_TYPE);
        Load_Ticket();
    });
}

// Loading and saving both read the active date through this method, so the two values compared in
// Btn_SaveClick have passed through the same field.
DateTime TFrm_Modif_Ticket::activeField() const {
    return DateTime::fromQDateTime(Dtp_Active_Date->dateTime());
}

// The kind of book decides where a code is looked up: among the modification groups or the raw
// materials. Codes of 0 or less mean "none" and give empty text without a lookup.
QString TFrm_Modif_Ticket::codeDescription(int code) const {
    QString text;
    if (code <= 0)
        return text;
    if (MBK_OPER_TYPE)
        Get_Val_Desc(kModifGroups, code, text);
    else
        text = Raw_Material_Panel(code).description;
    return text;
}

// Writes all nine cells of a row that must already exist. Code, set off and type show readable
// text and keep the real value beside it: a rule for code 7 shows the description of 7 and keeps
// 7.
void TFrm_Modif_Ticket::putLine(int row, const ModifLine& l, const QString& maskDesc, const QString& codeDesc,
                                const QString& setOffDesc) {
    Stg_Modif->setItem(row, cMarker, cell(QString()));
    Stg_Modif->setItem(row, cMask, cell(l.mask));
    Stg_Modif->setItem(row, cDesc, cell(maskDesc));
    Stg_Modif->setItem(row, cCode, cell(codeDesc, l.code));
    Stg_Modif->setItem(row, cType,
                       cell(l.percentage ? Translated_Caption("Percentage") : Translated_Caption("Quantity"),
                            l.percentage ? QStringLiteral("T") : QStringLiteral("F")));
    // Lines reads this number back from its text, so what gets saved is the value as formatted
    // here.
    Stg_Modif->setItem(row, cModif, cell(formatNumber(l.modif)));
    Stg_Modif->setItem(row, cSetOff, cell(setOffDesc, l.setOff));
    Stg_Modif->setItem(row, cMul, cell(QString::number(l.ratioMul)));
    Stg_Modif->setItem(row, cDiv, cell(QString::number(l.ratioDiv)));
}

// The reverse of putLine: codes and type come from the kept values, numbers and mask from the cell
// text. The descriptions are display only and are left out.
QList<ModifLine> TFrm_Modif_Ticket::Lines() const {
    QList<ModifLine> out;
    for (int row = 0; row < Stg_Modif->rowCount(); ++row) {
        ModifLine l;
        l.mask = cellText(Stg_Modif, row, cMask);
        l.code = kept(Stg_Modif, row, cCode).toInt();
        l.percentage = kept(Stg_Modif, row, cType).toString() == QLatin1String("T");
        // Text that gives no number counts as 0.
        l.modif = Modif_Number(cellText(Stg_Modif, row, cModif)).value_or(0);
        l.setOff = kept(Stg_Modif, row, cSetOff).toInt();
        l.ratioMul = Modif_Ratio(cellText(Stg_Modif, row, cMul));
        l.ratioDiv = Modif_Ratio(cellText(Stg_Modif, row, cDiv));
        out << l;
    }
    return out;
}

// Without permission all four buttons are off. While a new line is being entered, Btn_Delete works
// as Undo and needs a row to return to: with 0 rows it is off, with 2 rows it is on.
void TFrm_Modif_Ticket::setButtons() {
    Btn_New->setEnabled(Update_Permission && !New_Line);
    Btn_Add->setEnabled(Update_Permission);
    Btn_Save->setEnabled(Update_Permission);
    Btn_Delete->setEnabled(Update_Permission && (!New_Line || Stg_Modif->rowCount() > 0));
}

// Ends the entry of a new line, so the fields belong to the current row again. New_Line must
// change before setButtons, which reads it.
void TFrm_Modif_Ticket::setLineMode() {
    New_Line = false;
    Btn_Add->setText(Translated_Caption("Update"));
    Btn_Delete->setText(Translated_Caption("Delete"));
    setButtons();
}

// Fills the form from the stored version, on first show and again when changes are cancelled.
void TFrm_Modif_Ticket::Load_Ticket() {
    Stg_Modif->setRowCount(0);
    // A version that is not found has no loaded date, and a value left from an earlier load must
    // not be compared with the new one.
    m_loadedActive.reset();
    const auto ticket = Read_Modif_Ticket(MBK_NO, MBK_LAST_VER);
    if (!ticket) {
        // A new book arrives with version 0 and has no ticket yet, so the form starts with a blank
        // line, the current time and the logged-in user.
        Btn_NewClick();
        const QDateTime now = Now().toQDateTime();
        Dtp_Modif_Date->setDateTime(now);
        Dtp_Active_Date->setDateTime(now);
        Edt_Explain->clear();
        Lbl_Employee->setText(Get_User_Full_Name(Current_User_Id()));
        // Filling the form is not an edit; with Changed cleared, Exit can close without asking.
        Changed = false;
        return;
    }
    Edt_Explain->setText(ticket->explain);
    Lbl_Employee->setText(Get_User_Full_Name(ticket->employee));
    Dtp_Active_Date->setDateTime(ticket->activeDate.toQDateTime());
    // What the field shows, so that a value it cannot hold to the millisecond does not count as a change.
    m_loadedActive = activeField();
    Dtp_Modif_Date->setDateTime(ticket->createDate.toQDateTime());
    const QList<ModifLine> lines = Read_Modif_Lines(MBK_NO, MBK_LAST_VER);
    {
        // Signals are held back while rows are added, so lineSelected cannot run on a row whose
        // cells are not set yet.
        const QSignalBlocker quiet(Stg_Modif);
        for (const ModifLine& l : lines) {
            const int row = Stg_Modif->rowCount();
            Stg_Modif->insertRow(row);
            QString maskDesc;
            Get_Item_Desc(l.mask, maskDesc);
            putLine(row, l, maskDesc, codeDescription(l.code), codeDescription(l.setOff));
        }
    }
    Changed = false;
    if (lines.isEmpty()) {
        // Lines of a version without any are added with New.
        New_Line = false;
        Btn_Add->setText(Translated_Caption("Update"));
        Btn_Delete->setText(Translated_Caption("Delete"));
        setButtons();
        return;
    }
    // Has to come before the selection below, because lineSelected ignores rows while New_Line is
    // set.
    setLineMode();
    // Selects the last line: with 4 lines that is row 3. The fields are then filled explicitly, so
    // they are right even if the selection reports no change of row.
    Stg_Modif->setCurrentCell(Stg_Modif->rowCount() - 1, cMask);
    fillFields(Stg_Modif->rowCount() - 1);
}

// While a new line is being typed, clicking a row leaves the fields alone, so the entry is not
// overwritten.
void TFrm_Modif_Ticket::lineSelected() {
    const int row = Stg_Modif->currentRow();
    if (New_Line || row < 0)
        return;
    fillFields(row);
}

// Copies a row into the fields. The range check covers calls with -1, which is what currentRow
// gives when no row is current.
void TFrm_Modif_Ticket::fillFields(int row) {
    if (row < 0 || row >= Stg_Modif->rowCount())
        return;
    Edt_Item_Mask->setText(cellText(Stg_Modif, row, cMask));
    Lbl_Item_Desc->setText(cellText(Stg_Modif, row, cDesc));
    Cmb_Type->setCurrentIndex(kept(Stg_Modif, row, cType).toString() == QLatin1String("T") ? 1 : 0);
    const int code = kept(Stg_Modif, row, cCode).toInt();
    // Code 0 means "none" and is shown as an empty field; the set off code below is treated the
    // same way.
    Select_Group->setText(code > 0 ? QString::number(code) : QString());
    Select_Group->DLabel->setText(cellText(Stg_Modif, row, cCode));
    const int setOff = kept(Stg_Modif, row, cSetOff).toInt();
    Select_Set_Off->setText(setOff > 0 ? QString::number(setOff) : QString());
    Select_Set_Off->DLabel->setText(cellText(Stg_Modif, row, cSetOff));
    Edt_Mult->setText(cellText(Stg_Modif, row, cMul));
    Edt_Div->setText(cellText(Stg_Modif, row, cDiv));
    Edt_Modif->setText(cellText(Stg_Modif, row, cModif));
}

// Starts an empty line with the ratio 1/1. Besides the button, Load_Ticket uses it for a version
// not found and Btn_DeleteClick after the last line is gone. The grid and Changed stay as they are
// until the line is added.
void TFrm_Modif_Ticket::Btn_NewClick() {
    New_Line = true;
    Cmb_Type->setCurrentIndex(0);
    for (TSlctAdo* p : {Select_Group, Select_Set_Off}) {
        p->clear();
        p->DLabel->clear();
    }
    Edt_Mult->setText(QStringLiteral("1"));
    Edt_Div->setText(QStringLiteral("1"));
    Edt_Item_Mask->clear();
    Lbl_Item_Desc->clear();
    Edt_Modif->clear();
    Btn_Add->setText(Translated_Caption("Add"));
    Btn_Delete->setText(Translated_Caption("Undo"));
    setButtons();
    Edt_Item_Mask->setFocus();
}

// Adds a line or replaces the current one, depending on New_Line. The fields are checked first, so
// a refused line leaves the grid unchanged.
void TFrm_Modif_Ticket::Btn_AddClick() {
    const QList<ModifLine> lines = Lines();
    const int current = Stg_Modif->currentRow();
    // Updating needs a current row; in a version without lines there is none, and the click does
    // nothing.
    if (!New_Line && (current < 0 || current >= lines.size()))
        return;
    // The last argument names the row being replaced, or is -1 for a line that is not in the grid
    // yet.
    const QString refusal = Modif_Line_Refusal(
        lines, {Select_Group->text(), Edt_Item_Mask->text(), Edt_Modif->text()}, New_Line ? -1 : current);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    ModifLine l;
    l.mask = Edt_Item_Mask->text().trimmed();
    l.code = Modif_Ratio(Select_Group->text());
    l.percentage = Cmb_Type->currentData().toString() == QLatin1String("T");
    l.modif = Modif_Number(Edt_Modif->text()).value_or(0);
    l.setOff = Modif_Ratio(Select_Set_Off->text());
    l.ratioMul = Modif_Ratio(Edt_Mult->text());
    l.ratioDiv = Modif_Ratio(Edt_Div->text());
    // Both descriptions are fetched for the codes as they now stand, without relying on the user
    // having left the pickers.
    Select_Group->Do_Tran(Select_Group);
    Select_Set_Off->Do_Tran(Select_Set_Off);
    QString maskDesc;
    Get_Item_Desc(l.mask, maskDesc);
    int row = current;
    {
        const QSignalBlocker quiet(Stg_Modif);
        if (New_Line) {
            // The count before the insert is the index of the new last row: with 3 lines, the new
            // one is row 3.
            row = Stg_Modif->rowCount();
            Stg_Modif->insertRow(row);
        }
        putLine(row, l, maskDesc, codeDescription(l.code),
                l.setOff > 0 ? codeDescription(l.setOff) : QString());
        Stg_Modif->setCurrentCell(row, cMask);
    }
    // After adding, the form switches to updating the line just added, so a second click changes
    // that line instead of adding it twice. The fields already show its values and need no refill.
    if (New_Line)
        setLineMode();
    Changed = true;
    Edt_Item_Mask->setFocus();
}

void TFrm_Modif_Ticket::Btn_DeleteClick() {
    // In this mode the button reads "Undo": the typed line is dropped and the fields return to the
    // current row. The grid was not touched, so Changed keeps its value.
    if (New_Line) {
        setLineMode();
        fillFields(Stg_Modif->currentRow());
        return;
    }
    const int row = Confirmed_Row_To_Delete(Stg_Modif);
    if (row < 0)
        return;
    Changed = true;
    {
        // Removing a row can move the current cell; the signal is held back so that the fields are
        // filled once, below, from the final position.
        const QSignalBlocker quiet(Stg_Modif);
        Stg_Modif->removeRow(row);
    }
    if (Stg_Modif->rowCount() == 0) {
        Btn_NewClick();
        return;
    }
    // Stays at the same position, where the following line has moved up, or goes to the new last
    // line. Of 5 lines, deleting row 1 selects row 1, and deleting row 4 gives min(4, 3) = 3.
    const int next = std::min(row, Stg_Modif->rowCount() - 1);
    {
        const QSignalBlocker quiet(Stg_Modif);
        Stg_Modif->setCurrentCell(next, cMask);
    }
    fillFields(next);
}

// Stores the grid as a new version. If the user declines or there are no lines, nothing is written
// and Changed keeps its value.
void TFrm_Modif_Ticket::Btn_SaveClick() {
    if (appContext().sink().ask(Translated_Caption("Create New Version ?!"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok) {
        Show_Msg(Translated_Caption("Changes Are Not Saved !"));
        return;
    }
    const QList<ModifLine> lines = Lines();
    if (lines.isEmpty()) {
        Show_Msg(Translated_Caption("No Lines In Ticket"));
        return;
    }
    const DateTime now = Now();
    // The loaded date lets Modif_Save_Active_Date tell an untouched field from a changed one. The
    // returned version replaces MBK_LAST_VER, so another save or a cancel starts from it, and the
    // opener reads it afterwards.
    MBK_LAST_VER =
        Save_Modif_Version(MBK_NO, MBK_LAST_VER, Modif_Save_Active_Date(activeField(), m_loadedActive, now),
                           Edt_Explain->text(), lines);
    // Load_Ticket does not reset this: a stored version must still be recorded by the opener, even
    // if later edits are cancelled.
    Saved = true;
    Changed = false;
}

// Reads the version in MBK_LAST_VER again. After a save in this session that is the version just
// saved, not the one the editor was opened with.
void TFrm_Modif_Ticket::Btn_CancelClick() {
    if (!Changed)
        return;
    if (appContext().sink().ask(Translated_Caption("Cancel All Current changes ?!"),
                                MessageSink::Ok | MessageSink::Abort, MessageSink::Abort) == MessageSink::Ok)
        Load_Ticket();
}

void TFrm_Modif_Ticket::Btn_ExitClick() {
    if (Changed) {
        if (appContext().sink().ask(Translated_Caption("Save changes ?!"),
                                    MessageSink::Ok | MessageSink::Abort,
                                    MessageSink::Abort) != MessageSink::Ok)
            return;
        Btn_SaveClick();
    }
    // A modal editor hands its fields back to the opener on accept.
    accept();
}

// Lets the user pick an item by opening the selection form by name. A form that is not available,
// a cancelled choice or an empty code leaves the mask as it was.
void TFrm_Modif_Ticket::Item_Mask_DblClick() {
    const OpenedForm picked =
        Open_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                  {{QStringLiteral("Unit_Code"), 0}, {QStringLiteral("ITEM_CODE"), QString()}}, true, this);
    const QString code = picked.fields.value(QStringLiteral("ITEM_CODE")).toString();
    if (!picked.available || picked.result != QDialog::Accepted || code.isEmpty())
        return;
    Edt_Item_Mask->setText(code);
    // Setting the text does not trigger the leave handler, so the description is looked up
    // directly.
    Item_Mask_Exit();
}

// The mask is trimmed as in Btn_AddClick, so the description shown belongs to the mask that would
// be stored.
void TFrm_Modif_Ticket::Item_Mask_Exit() {
    QString desc;
    Get_Item_Desc(Edt_Item_Mask->text().trimmed(), desc);
    Lbl_Item_Desc->setText(desc);
}
