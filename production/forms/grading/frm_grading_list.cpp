/*
 * Lists the sieve tests of one key (type, supplier, site, material) and edits the current one in
 * the fields below the grid. The opener sets the key, names and mode before the show; the first
 * show builds one cell per sieve and then opens the list. From there the query's AfterScroll
 * copies the current row into the fields, except while New_Mode is on. Tests are stored as passing
 * percentages and converted to and from the mode in Grading_By. Adding, updating and deleting
 * write to the database and reopen the list, and Fill_Graph hands the current test to the graph.
 */
#include "production/forms/grading/frm_grading_list.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "production/forms/grading/frm_grades_graph.h"
#include "production/grading/grading_data.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Builds a numbered column name: "RTR_PASS_" with 3 gives "RTR_PASS_3".
QString col(const char* prefix, int i) {
    return QString::fromLatin1(prefix) + QString::number(i);
}

} // namespace

TFrm_Grading_List::TFrm_Grading_List(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Grading_List"));
    setWindowTitle(Translated_Caption("Sieve Analysis Data"));
    RAW_TEST_RES_View_Tbl = Grading_View_Table(ini::concrete::rawTestResViewTbl, "RAW_TEST_RES_View_Tbl");
    // Made here although not opened yet, so that Open_List can reset AfterScroll without testing
    // for null.
    m_query = std::make_unique<TQZRZQQuery>();

    Lbl_Header = Make_Named<QLabel>(this, "Lbl_Header");
    Make_Grid_Panel(this, "Dbg_List", Pn_List, Dbg_List, Pn_List_Bottom);
    // The sieve cells lie where their line puts them, 13 to a row; no layout manages them.
    Pn_Grades = Make_Named<QWidget>(this, "Pn_Grades");
    Pn_Grades->setMinimumHeight(25 + 58 + 50);
    Dtp_Date = Make_Named<QDateEdit>(this, "Dtp_Date");
    Dtp_Date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Dtp_Time = Make_Named<QTimeEdit>(this, "Dtp_Time");
    Dtp_Time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Edt_Density = Make_Named<QLineEdit>(this, "Edt_Density");
    Edt_Description = Make_Named<QLineEdit>(this, "Edt_Description");
    Edt_Description->setMaxLength(80);
    auto* fields = new QFormLayout;
    fields->addRow(Translated_Caption("Test Date"), Dtp_Date);
    fields->addRow(Translated_Caption("Test Time"), Dtp_Time);
    fields->addRow(Translated_Caption("Density"), Edt_Density);
    fields->addRow(Translated_Caption("Description"), Edt_Description);
    Btn_Update = Make_Named_Button(this, "Btn_Update", "Update");
    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Delete");
    Btn_Graph = Make_Named_Button(this, "Btn_Graph", "Graph");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* main = new QVBoxLayout(this);
    main->addWidget(Lbl_Header);
    main->addWidget(Pn_List, 1);
    main->addLayout(fields);
    main->addWidget(Pn_Grades);
    main->addLayout(Button_Row({Btn_Update, Btn_New, Btn_Delete, Btn_Graph, Btn_Exit}));
    resize(8 + 58 * 13 + 16, 560);
    // A stored test is found again by its date, so the date can be edited just while a new test is
    // being entered.
    lockDate(true);

    Guarded_Clicks<TFrm_Grading_List>(
        this, {{Btn_New, "TFrm_Grading_List.Btn_NewClick", &TFrm_Grading_List::Btn_NewClick},
               {Btn_Update, "TFrm_Grading_List.Btn_UpdateClick", &TFrm_Grading_List::Btn_UpdateClick},
               {Btn_Delete, "TFrm_Grading_List.Btn_DeleteClick", &TFrm_Grading_List::Btn_DeleteClick},
               {Btn_Graph, "TFrm_Grading_List.Btn_GraphClick", &TFrm_Grading_List::Btn_GraphClick}});
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { reject(); });
}

// The callback holds a pointer to this form; it is removed first so that the query cannot call
// back while the form is being destroyed.
TFrm_Grading_List::~TFrm_Grading_List() {
    if (m_query)
        m_query->AfterScroll = nullptr;
}

void TFrm_Grading_List::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Grading_List.FormShow", [this] {
        const char* modes[3] = {"% Pass", "% Remain", "% Abs"};
        // The order matches the mode numbers of the chooser's box. A mode outside 0 to 2 takes the
        // nearest caption, so 5 reads "% Abs".
        Lbl_Header->setText(RTR_Type_desc + " - " + SUPP_NAME + " - " + PLANT_NAME + " - " + RAW_MAT_NAME +
                            " - " + Translated_Caption(modes[std::clamp(Grading_By, 0, 2)]));
        // The cells must exist before the list opens, because Open_List ends by filling them from
        // the current row.
        Build_Sieve_Edits();
        Open_List();
    });
}

void TFrm_Grading_List::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    Align_Grids(this);
}

// These four values are the same ones that Open_List filters by, so a test added under this key
// appears in the reopened list.
RawTestKey TFrm_Grading_List::key() const {
    return {RTR_TYPE, RTR_SUPP_CODE, RTR_SUPP_PLANT_CODE, RTR_RAW_MAT_CODE};
}

void TFrm_Grading_List::Build_Sieve_Edits() {
    // Deleting a box also deletes the edit inside it, which is its child.
    for (const TGrade_Edit_Obj& g : Grades_List)
        delete g.Box;
    Grades_List.clear();
    Screens_tbl = Grading_Screens_Tbl(RTR_TYPE);
    // Without a screens table there are no cells, and the form then shows the other fields alone.
    if (Screens_tbl == 0)
        return;
    const bool rtl = Installation_Direction() == Qt::RightToLeft;
    const int width = 8 + 58 * 13;
    for (const Sieve& s : Read_Sieves(Screens_tbl)) {
        // A sieve without a size is captioned with its line number instead.
        auto* box = new QGroupBox(
            ' ' + (s.size == 0 ? QString::number(s.line) : QString::number(s.size)) + ' ', Pn_Grades);
        box->setObjectName(QStringLiteral("Gb_Sieve_%1").arg(s.line));
        QRect r(8 + 58 * (s.line % 13), 25 + 58 * (s.line / 13), 50, 50);
        if (rtl)
            r.moveLeft(width - r.left() - r.width());
        box->setGeometry(r);
        auto* e = new QLineEdit(box);
        e->setObjectName(QStringLiteral("Edt_Sieve_%1").arg(s.line));
        e->setGeometry(rtl ? QRect(50 - 8 - 35, 16, 35, 21) : QRect(8, 16, 35, 21));
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        box->show();
        Grades_List << TGrade_Edit_Obj{s.line, box, e};
    }
}

bool TFrm_Grading_List::Has_Row() const {
    return m_query && m_query->Active() && !m_query->IsEmpty();
}

void TFrm_Grading_List::Open_List(double testDate) {
    // The order matters: the callback is detached first, then the model goes, since it points at
    // the query, and the query is replaced last.
    m_query->AfterScroll = nullptr;
    delete m_model;
    m_model = nullptr;
    m_query = std::make_unique<TQZRZQQuery>();
    delete Pn_List_Bottom;
    Pn_List_Bottom = new QWidget(Pn_List);
    Pn_List->layout()->addWidget(Pn_List_Bottom);
    m_model = new QueryTableModel(m_query.get(), this);
    // Whole numbers of the form's own fields only.
    Conditions = QStringLiteral(" and RTR_TYPE = %1 and RTR_SUPP_CODE = %2 and RTR_SUPP_PLANT_CODE = %3"
                                " and RTR_RAW_MAT_CODE = %4")
                     .arg(RTR_TYPE)
                     .arg(RTR_SUPP_CODE)
                     .arg(RTR_SUPP_PLANT_CODE)
                     .arg(RTR_RAW_MAT_CODE);
    QVariantList values;
    TQZRZQQuery* q = m_query.get();
    if (Build_GrID_Sql_API(Dbg_List, Pn_List, Pn_List_Bottom, true, false, Lbl_Header->text(), Conditions,
                           values, RAW_TEST_RES_View_Tbl, false, m_model, q)) {
        // The row is searched for before AfterScroll is set, so stepping through the rows does not
        // refill the fields each time. The date is a floating day number, hence the comparison
        // within a window instead of for equality. A testDate of 0 skips the search.
        Follow_Grid_Row(Dbg_List, q, m_model);
        if (testDate != 0)
            for (q->First(); !q->Eof(); q->Next())
                if (std::abs(q->FieldByName(QStringLiteral("RTR_DATE")).AsFloat() - testDate) <=
                    kTestDateWindow)
                    break;
        // The search ran past the end without a match, so the list falls back to its first row.
        if (q->Eof() && !q->IsEmpty())
            q->First();
        q->AfterScroll = [this](TQZRZQQuery&) { List_AfterScroll(); };
    }
    // Called directly because the positioning above ran without the callback; it also blanks the
    // fields when the list is empty or could not be built.
    List_AfterScroll();
}

void TFrm_Grading_List::lockDate(bool locked) {
    Dtp_Date->setReadOnly(locked);
    Dtp_Time->setReadOnly(locked);
}

void TFrm_Grading_List::List_AfterScroll() {
    // A scroll must not overwrite the values being typed for a new test.
    if (New_Mode)
        return;
    if (Has_Row()) {
        // One number carries both day and time; it is split over the two fields.
        const DateTime date(m_query->FieldByName(QStringLiteral("RTR_DATE")).AsFloat());
        Dtp_Date->setDate(date.toDate());
        Dtp_Time->setTime(date.toQDateTime().time());
        Edt_Density->setText(Density_Text(m_query->FieldByName(QStringLiteral("RTR_DENSITY")).AsFloat()));
        Edt_Description->setText(m_query->FieldByName(QStringLiteral("RTR_DESCRIPTION")).AsString());
        // The full set of stored percentages is read first, because the conversion for a single
        // cell is given the whole array and the number of sieves.
        GradeValues passing{};
        for (int i = 0; i < kMaxSieves; ++i)
            passing[size_t(i)] = m_query->FieldByName(col("RTR_PASS_", i)).AsFloat();
        for (const TGrade_Edit_Obj& g : Grades_List)
            g.Edit->setText(
                QString::number(Trn_From_Db(Grading_By, g.Code, passing, int(Grades_List.size())), 'g', 10));
    } else {
        const QDateTime now = Now().toQDateTime();
        Dtp_Date->setDate(now.date());
        Dtp_Time->setTime(now.time());
        Edt_Density->clear();
        Edt_Description->clear();
        for (const TGrade_Edit_Obj& g : Grades_List)
            g.Edit->clear();
    }
    // Takes back the "Add" and "Undo" captions that Btn_NewClick puts on these buttons.
    Btn_Update->setText(Translated_Caption("Update"));
    Btn_Delete->setText(Translated_Caption("Delete"));
}

void TFrm_Grading_List::Btn_NewClick() {
    // From here until Add or Undo, Btn_Update inserts instead of updating and Btn_Delete abandons
    // the entry instead of deleting.
    New_Mode = true;
    const QDateTime now = Now().toQDateTime();
    Dtp_Date->setDate(now.date());
    Dtp_Time->setTime(now.time());
    lockDate(false);
    Edt_Density->clear();
    Edt_Description->clear();
    for (const TGrade_Edit_Obj& g : Grades_List)
        g.Edit->clear();
    Btn_Update->setText(Translated_Caption("Add"));
    Btn_Delete->setText(Translated_Caption("Undo"));
    Btn_New->setEnabled(false);
    Dtp_Date->setFocus();
}

void TFrm_Grading_List::Btn_UpdateClick() {
    if (!New_Mode && !Has_Row())
        return;
    QStringList cells;
    for (const TGrade_Edit_Obj& g : Grades_List)
        cells << g.Edit->text();
    RawTest test;
    // Turns the cells back from the chosen mode into passing percentages, the reverse of what
    // List_AfterScroll does for display.
    test.passing = Passing_From_Cells(Grading_By, cells, int(Grades_List.size()));
    test.density = Grade_Cell_Value(Edt_Density->text());
    test.description = Edt_Description->text();
    double date = 0;
    if (New_Mode) {
        test.date = DateTime::fromDateAndTime(Dtp_Date->date(), Dtp_Time->time());
        Add_Raw_Test(key(), test);
        date = test.date.days();
        // Cleared after the insert, so an exception from Add_Raw_Test leaves the entry open with
        // its text. It must be off before Open_List, or List_AfterScroll would return early and
        // leave the fields and captions of the new entry.
        New_Mode = false;
        lockDate(true);
        Btn_New->setEnabled(true);
    } else {
        // The date comes from the row and not from the fields, since it tells Update_Raw_Test
        // which test to change.
        const DateTime rowDate(m_query->FieldByName(QStringLiteral("RTR_DATE")).AsFloat());
        Update_Raw_Test(key(), rowDate, test);
        date = rowDate.days();
    }
    // Reopens on the test just written, looked up by its date.
    Open_List(date);
}

void TFrm_Grading_List::Btn_DeleteClick() {
    // "Undo": nothing has been written yet, so leaving the mode and reloading the current row is
    // enough. New_Mode must be off before that call, which does nothing otherwise.
    if (New_Mode) {
        New_Mode = false;
        lockDate(true);
        Btn_New->setEnabled(true);
        List_AfterScroll();
        return;
    }
    if (!Has_Row())
        return;
    Delete_Raw_Test(key(), DateTime(m_query->FieldByName(QStringLiteral("RTR_DATE")).AsFloat()));
    Open_List();
}

// With no current row the percentages stay 0, and the test curve is drawn from those zeros. The
// limits are read in the "% Pass" mode alone; in the others the && stops before Read_Grade_Curve
// is called.
void TFrm_Grading_List::Fill_Graph(TFrm_Grades_Graph& g) {
    const int n = int(Grades_List.size());
    GradeValues passing{};
    if (Has_Row())
        for (int i = 0; i < kMaxSieves; ++i)
            passing[size_t(i)] = m_query->FieldByName(col("RTR_PASS_", i)).AsFloat();
    GradeCurve curve;
    const bool withCurve = Grading_By == kPercentPass &&
                           Read_Grade_Curve(Raw_Mat_Grade_Spec(Batch_book, RTR_RAW_MAT_CODE), curve);
    for (const TGrade_Edit_Obj& e : Grades_List) {
        const int i = e.Code;
        // The code indexes fixed arrays of kMaxSieves values, so a sieve line outside them is left
        // off the graph.
        if (i < 0 || i >= kMaxSieves)
            continue;
        // The chart takes whole percentages.
        if (Grading_By == kPercentPass)
            g.Lst_GRading << TChart_Info_Obj{std::round(passing[size_t(i)]), i};
        else
            g.Lst_GRading << TChart_Info_Obj{Trn_From_Db(Grading_By, i, passing, n), i};
        if (withCurve) {
            g.Lst_Min << TChart_Info_Obj{std::round(curve.min[size_t(i)]), i};
            g.Lst_Opt << TChart_Info_Obj{std::round(curve.opt[size_t(i)]), i};
            g.Lst_Max << TChart_Info_Obj{std::round(curve.max[size_t(i)]), i};
        }
    }
    g.Show_Test_REsults = true;
    // The limits are handed over but start hidden; the user ticks them in the graph and presses
    // Apply.
    g.show_Max = g.Show_Min = g.Show_Opt = false;
    g.Grade_Tbl = Screens_tbl;
    g.Header_Of_Graph =
        Translated_Caption("Gradation Test") + "-" + SUPP_NAME + "-" + PLANT_NAME + "-" + RAW_MAT_NAME;
}

void TFrm_Grading_List::Btn_GraphClick() {
    TFrm_Grades_Graph g(this);
    // Must come before exec, because the graph reads its lists and flags when it is first shown.
    Fill_Graph(g);
    g.exec();
}
