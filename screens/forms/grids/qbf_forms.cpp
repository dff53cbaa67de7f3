/*
 * Lets a user define query-by-form ranges for a table or query, enter their values and narrow the
 * query by them. The editor dialog loads a definition with its fields and sort order, and stores
 * each change through the Qbf functions before reading the rows back. Running a definition opens
 * the range dialog, which builds one line of controls per field and turns the lines into a filter;
 * the editor then rewrites the query's SQL with filter and order. Callers must set the type,
 * object number and query on a dialog before it is shown, because loading waits until then.
 */
#include "screens/forms/grids/qbf_forms.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/db/dialect.h"
#include "core/db/sql_text.h"
#include "core/forms/modal.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/format_settings.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/buttons/shortcuts_form.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/layout/shortcuts.h"
#include "screens/query/screen_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The owner becomes the parent and frees the button; the layout given here just places it.
QPushButton* button(QWidget* owner, const QString& name, const QString& caption, QLayout* lay) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(name);
    lay->addWidget(b);
    return b;
}

// The table takes ownership of the new item and deletes the one it replaces, so cells can be
// rewritten freely.
void setCell(QTableWidget* g, int row, int col, const QString& text) {
    g->setItem(row, col, new QTableWidgetItem(text));
}

QString dateTimeText(DateTime d) {
    // The time is left out at midnight.
    const QString date = formatDateTime(formats().shortDateFormat, d);
    return d.timeFraction() == 0 ? date
                                 : date + QLatin1Char(' ') + formatDateTime(formats().longTimeFormat, d);
}

// What a pick list needs from a field's definition row: sql1 selects the list, byField is its code
// column and resultField its description column. sql2 is the locating clause used by field type
// 25, and strCode marks codes that are text.
struct FieldRowDef {
    int selectId = 0;
    QString sql1, sql2, byField, resultField;
    bool strCode = false;
};

// The lookup settings of a user table's own field (or of its kind's), when it has them.
std::optional<FieldRowDef> lookupDef(const QString& type, int objNo, const QString& fieldName) {
    // Definition rows are looked up by table number, so a query of another type has none to offer.
    if (type != QLatin1String("T"))
        return std::nullopt;
    // The kind is the first input row's of the table's object type, in key order; a 0 on a later row
    // must not hide it.
    const auto kinds =
        Open_Sql(QStringLiteral("Select D.DATA_INPUT_DEF_CODE_G From XQ_OBJ_INPUT_DEF D, XQTBLDEF T "
                                "Where T.TABLEID= :T And D.OBJECT_TYPE_9001=T.OBJECTTYPE "
                                "Order By D.OBJECT_TYPE_9001, D.MAIN_CODE, D.DATA_TYPE"),
                 {{"T", objNo}});
    if (kinds->IsEmpty())
        return std::nullopt;
    const int kind = int(kinds->FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_G")).AsInteger());
    // The table's own field rows; only without any, its kind's.
    std::unique_ptr<TQZRZQQuery> q;
    // A table's own rows are stored under its negated number. For table 120 the first pass asks
    // for KINDID -120; the second, with the kind number, runs when the first finds nothing. The
    // two sets are not mixed.
    for (const int k : {-objNo, kind}) {
        q = Open_Sql(QStringLiteral("Select * From XQKNFLDDEF Where KINDID= :K And FIELDTYPEID<999"),
                     {{"K", k}});
        if (!q->IsEmpty())
            break;
    }
    // Reads whichever set the loop above opened last. If both were empty the loop body does not
    // run, and a field name that is not found also ends in nullopt.
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(QStringLiteral("FIELDNAME")).AsString().compare(fieldName, Qt::CaseInsensitive) ==
            0) {
            FieldRowDef d;
            d.selectId = int(q->FieldByName(QStringLiteral("SELECTID")).AsInteger());
            d.sql1 = Put_Sql_Params(q->FieldByName(QStringLiteral("LOOKUP_SQL_1")).AsString(), {});
            d.sql2 = q->FieldByName(QStringLiteral("LOOKUP_SQL_2")).AsString();
            d.byField = q->FieldByName(QStringLiteral("LOOKUPBYFIELD")).AsString();
            d.resultField = q->FieldByName(QStringLiteral("LOOKUPRESULTBYFIELD")).AsString();
            d.strCode = q->FieldByName(QStringLiteral("LOOKUP_STR_CODE")).AsString() == QLatin1String("T");
            return d;
        }
    return std::nullopt;
}

// The remainder by 100 treats a type above 99 like its base type, so 107 is handled as 7. Type 7
// picks lines of a value table; other types take their SQL from the definition row.
void setupLookup(TSlctAdo* e, int fieldType, const std::optional<FieldRowDef>& d) {
    if (fieldType % 100 == 7) {
        // The select already has a WHERE, so the locating clause can start with AND. Without a
        // definition the table number is 0.
        e->Sel_Sql = {QStringLiteral("Select LINEID as CODE,DESCRIPTION from XQVALUES WHERE TABLEID=") +
                      QString::number(d ? d->selectId : 0)};
        e->Loc_Sql = QStringLiteral("AND LINEID=");
        e->Sel_Code_FNAME = QStringLiteral("CODE");
        e->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
        return;
    }
    if (!d)
        return; // no field definition to read the lookup from: an empty pick list
    e->sel_DataBaseNumber = d->selectId;
    e->Sel_Sql = {d->sql1};
    // Type 25 brings its own locating clause. For the others it is built from the code column:
    // with byField "CODE" it becomes "AND CODE=" when the list's SQL holds a WHERE between spaces,
    // else "WHERE CODE=". It ends at the equals sign, ready for the code to follow.
    if (fieldType % 100 == 25)
        e->Loc_Sql = d->sql2;
    else
        e->Loc_Sql = (d->sql1.toUpper().contains(QLatin1String(" WHERE ")) ? QStringLiteral("AND ")
                                                                           : QStringLiteral("WHERE ")) +
                     d->byField + QLatin1Char('=');
    e->Sel_Code_FNAME = d->byField;
    e->Sel_Desc_FNAME = d->resultField;
    e->Sel_Str_Code = d->strCode;
}

} // namespace

// --- range entry

namespace {

// Line geometry: each line is 52 high on a 55 pitch; the two sides leave 70 between them for the
// logical operator, and a side's operator panel keeps 35 beside its two equal halves.
constexpr int kLinePitch = 55;
constexpr int kLineHeight = 52;

// Align is kept as a property of the panel and moves nothing by itself; the real positions come
// from placeSide and placeLine.
QFrame* panel(QWidget* parent, const QString& name, QFrame::Shadow shadow, const char* align = nullptr) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameStyle(QFrame::Panel | shadow);
    p->setLineWidth(2);
    if (align)
        p->setProperty("Align", QString::fromLatin1(align));
    return p;
}

// A panel that shows a text already translated, so the form's start-up leaves it as it is.
QLabel* textPanel(QWidget* parent, const QString& name, const QString& text, Qt::Alignment alignment,
                  const char* align) {
    auto* p = new QLabel(text, parent);
    p->setObjectName(name);
    p->setAlignment(alignment | Qt::AlignVCenter);
    p->setProperty("Align", QString::fromLatin1(align));
    Set_Control_Tag(p, 10000);
    return p;
}

// The names are taken by position: side panel, field name, operator, value panel. The panels get
// no size here, so a side is not usable on screen until placeSide has run.
TXq_Side side(QWidget* line, const QStringList& names, const QString& label, const QString& op,
              const char* align) {
    TXq_Side s;
    s.Side_Panel = panel(line, names[0], QFrame::Sunken, align);
    s.Pn_Fld_Name = textPanel(s.Side_Panel, names[1], label, Qt::AlignRight, "left");
    s.Pn_Op = textPanel(s.Side_Panel, names[2], op, Qt::AlignHCenter, "client");
    s.Pn_Val = panel(s.Side_Panel, names[3], QFrame::Plain, "right");
    s.Pn_Val->setFrameStyle(QFrame::NoFrame);
    return s;
}

// Works inside the frame, which takes 2 on each edge. For a side 400 wide, each half is (400 - 35)
// / 2 = 182, and the operator gets what is left of the 396 inside, which is 32.
void placeSide(const TXq_Side& s, QRect r, bool valueOnly) {
    s.Side_Panel->setGeometry(r);
    const QRect c = s.Side_Panel->contentsRect();
    if (valueOnly) {
        s.Pn_Val->setGeometry(c);
        return;
    }
    const int half = (r.width() - 30 - 5) / 2;
    s.Pn_Fld_Name->setGeometry(c.left(), c.top(), half, c.height());
    // QRect::right is the last column inside the rectangle, so one is added to make the value
    // panel end flush with the edge.
    s.Pn_Val->setGeometry(c.right() + 1 - half, c.top(), half, c.height());
    s.Pn_Op->setGeometry(c.left() + half, c.top(), c.width() - 2 * half, c.height());
}

// QTimeEdit derives from QDateTimeEdit, so the cast tells a time from a date. A time gets one
// fixed day, so that two times differ by the clock alone; a date drops its time of day.
DateTime pickerValue(const QDateTimeEdit* w) {
    if (qobject_cast<const QTimeEdit*>(w))
        return DateTime::fromDateAndTime(QDate(1899, 12, 30), w->time());
    return DateTime::fromDate(w->date());
}

} // namespace

// Makes the frame of the dialog and a set of hidden pattern controls, but no lines: those need the
// object number and type, which the caller sets after construction.
TFrm_Select_Range::TFrm_Select_Range(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_Select_Range"));
    setWindowTitle(QStringLiteral("Select Range"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto* box = new QGroupBox(QStringLiteral("Select Range"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setFixedHeight(56);
    Select_Range = new TSlctAdo(box);
    Select_Range->setObjectName(QStringLiteral("Select_Range"));
    Select_Range->setGeometry(16, 22, 60, 21);
    Lb_Select_Range = new QLabel(box);
    Lb_Select_Range->setObjectName(QStringLiteral("Lb_Select_Range"));
    Lb_Select_Range->setGeometry(84, 22, 400, 21);
    Set_Control_Tag(Lb_Select_Range, 10000);
    Select_Range->DLabel = Lb_Select_Range;
    Select_Range->Sel_Code_FNAME = QStringLiteral("CODE");
    Select_Range->Sel_Desc_FNAME = QStringLiteral("RANGE");
    // Continues the select that In_Show sets, whose WHERE is already there.
    Select_Range->Loc_Sql = QStringLiteral("And QBF_NO=");
    lay->addWidget(box);

    SB_Range = new QScrollArea(this);
    SB_Range->setObjectName(QStringLiteral("SB_Range"));
    SB_Range->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget;
    // The scroll area owns the body but is not told to resize it, so placeLines has to set its
    // size whenever the lines or the box change.
    SB_Range->setWidget(m_body);
    lay->addWidget(SB_Range, 1);

    // Made before any line, so lines created later are stacked above it and cover it where they
    // overlap.
    pN_sEPARATE_oR_aND = new QFrame(m_body);
    pN_sEPARATE_oR_aND->setObjectName(QStringLiteral("pN_sEPARATE_oR_aND"));
    pN_sEPARATE_oR_aND->setAutoFillBackground(true);
    QPalette sep = pN_sEPARATE_oR_aND->palette();
    sep.setColor(QPalette::Window, QColor(0, 0, 128));
    pN_sEPARATE_oR_aND->setPalette(sep);
    pN_sEPARATE_oR_aND->setGeometry(0, 0, 10, 3);
    Ed_Design_Min = new QLineEdit(m_body);
    Ed_Design_Min->setObjectName(QStringLiteral("Ed_Design_Min"));
    Ed_Design_Max = new QLineEdit(m_body);
    Ed_Design_Max->setObjectName(QStringLiteral("Ed_Design_Max"));
    Select_Design = new TSlctAdo(m_body);
    Select_Design->setObjectName(QStringLiteral("Select_Design"));
    XQ_Dtp_Design_Min = new TXQ_DATETIMEPICKER(m_body);
    XQ_Dtp_Design_Min->setObjectName(QStringLiteral("XQ_Dtp_Design_Min"));
    XQ_Dtp_Design_Max = new TXQ_DATETIMEPICKER(m_body);
    XQ_Dtp_Design_Max->setObjectName(QStringLiteral("XQ_Dtp_Design_Max"));
    for (QLineEdit* e : {Ed_Design_Min, Ed_Design_Max})
        e->setGeometry(8, 10, 140, 21);
    Select_Design->setGeometry(8, 10, 60, 21);
    // These controls stay hidden. Their widths are the pattern for the controls of each line, and
    // Select_Design also runs the selection for a lookup's double click.
    for (QWidget* w : std::initializer_list<QWidget*>{Ed_Design_Min, Ed_Design_Max, Select_Design,
                                                      XQ_Dtp_Design_Min, XQ_Dtp_Design_Max})
        w->hide();

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("Pn_Buttons"));
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->addStretch();
    bt_go = button(buttons, QStringLiteral("bt_go"), QStringLiteral("Go"), buttonRow);
    bt_go->setDefault(true);
    Btn_Exit = button(buttons, QStringLiteral("Btn_Exit"), QStringLiteral("Exit"), buttonRow);
    lay->addWidget(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lay->addWidget(StatusBar1);

    connect(bt_go, &QPushButton::clicked, this,
            [this] { guarded("Select_Range.Go", [this] { Bt_GoClick(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // The lines have no layout of their own, so a resize of the scroll box has to be caught to
    // place them again.
    SB_Range->installEventFilter(this);
    resize(900, 480);
}

void TFrm_Select_Range::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    guarded("Select_Range.Show", [this] {
        Set_Form_Location(this, QStringLiteral("M"));
        // Lines already built by a direct call of In_Show, as the editor does, are kept; building
        // them again would throw away values the user has entered.
        if (!m_built)
            In_Show();
    });
}

bool TFrm_Select_Range::eventFilter(QObject* o, QEvent* e) {
    if (o == SB_Range && e->type() == QEvent::Resize)
        guarded("Select_Range.Resize", [this] { placeLines(); });
    return QDialog::eventFilter(o, e);
}

// The object number, type, database kind and old range must be set before this. With a range
// number it selects that range, locks the selector and builds the lines; with 0 it leaves the
// selector open and builds none.
void TFrm_Select_Range::In_Show() {
    m_built = true;
    // The lines take their widths from the scroll box, which a layout places: let it place it now,
    // also when the form is built without being shown.
    if (!isVisible())
        layout()->activate();
    // The type is text and goes in as a literal of the database's dialect; the object number is an
    // integer and needs no quoting.
    Select_Range->Sel_Sql = {
        QStringLiteral("Select QBF_NO as CODE,QBF_DESCRIPTION as RANGE From XQ_QBF Where "
                       "QBF_OBJ_NO=") +
        QString::number(QBF_OBJ_No) + QStringLiteral(" AND QBF_TYPE=") + Dialect::literal(Db_Kind, QBF_TYPE)};
    if (Old_Selected_Range == 0)
        return;
    Select_Range->setText(QString::number(Old_Selected_Range));
    Select_Range->Do_Tran(Select_Range);
    Select_Range->setEnabled(false);
    SelectRange();
}

// Deleting a line's outer panel deletes the child controls with it. The list must be emptied
// straight after, since its entries still hold pointers to them.
void TFrm_Select_Range::Clear_Old_Range() {
    for (const TRange_Line_Obj& l : std::as_const(Range_Lines))
        delete l.Range_Panel.Pn_All_Line;
    Range_Lines.clear();
}

// The OR lines come first and their count is noted, for the separator's place depends on it; the
// AND lines go on from the same counter. The lines are placed once more at the end, because those
// placed during the build used the earlier OR count. Start_Form comes last so that it meets the
// new controls.
void TFrm_Select_Range::SelectRange() {
    Clear_Old_Range();
    int counter = 0;
    SelectRange_Or(counter);
    m_orLines = counter;
    SelectRange_AND(counter);
    placeLines();
    Start_Form(this);
}

// Builds the lines of one group: the OR group's fields, or the AND group's (a field in neither
// builds no line).
void TFrm_Select_Range::buildGroup(int& Range_LINE_NO, bool orGroup) {
    // The group is an optional flag: an empty one equals neither true nor false, which is how such
    // a field drops out of both passes.
    QList<QbfField> rows;
    for (const QbfField& f : Read_Qbf_Fields(QBF_TYPE, QBF_OBJ_No, Select_Range->text().toInt()))
        if (f.orGroup == orGroup)
            rows << f;
    Show_Debug_Msg_Level(3000, QString::number(rows.size()) +
                                   (orGroup ? QStringLiteral(" Or") : QStringLiteral(" And")));
    for (const QbfField& f : rows)
        Build_Range_Line(++Range_LINE_NO, f, orGroup);
}

void TFrm_Select_Range::SelectRange_Or(int& Range_LINE_NO) {
    buildGroup(Range_LINE_NO, true);
}

void TFrm_Select_Range::SelectRange_AND(int& Range_LINE_NO) {
    buildGroup(Range_LINE_NO, false);
}

// Decides about the scroll bar first, because its width comes off both the body and the lines.
// Three lines need 3 * 55 + 1 = 166, and a box lower than that inside gets the bar.
void TFrm_Select_Range::placeLines() {
    const int frame = 2 * SB_Range->frameWidth();
    const int needed = int(Range_Lines.size()) * kLinePitch + 1;
    // A vertical scroll bar takes its width from the lines, so none of them hides under it.
    const bool scrolls = needed > SB_Range->height() - frame;
    const int bar = scrolls ? SB_Range->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int width = SB_Range->width() - frame - bar;
    m_body->resize(width, std::max(needed, SB_Range->height() - frame));
    // Across the middle of the last OR line.
    pN_sEPARATE_oR_aND->setGeometry(0, int(std::nearbyint((m_orLines - 1) * kLinePitch + 27.5)), width, 3);
    // The lines are the scroll box's width less 10, less the scroll bar when there is one.
    const int lineWidth = SB_Range->width() - 10 - bar;
    for (int k = 0; k < Range_Lines.size(); ++k)
        placeLine(Range_Lines[k], k, lineWidth);
}

// Here k is the position from 0, not the running number from 1. A line with a choice box gives it
// the whole width and stops there, as it has no second side in view.
void TFrm_Select_Range::placeLine(const TRange_Line_Obj& l, int k, int width) {
    const TXQ_Range_Panel& p = l.Range_Panel;
    p.Pn_All_Line->setGeometry(5, k * kLinePitch + 1, width, kLineHeight);
    const QRect c = p.Pn_All_Line->contentsRect();
    if (l.GRP_RADIO) {
        placeSide(p.First_Side, c, true);
        l.GRP_RADIO->setGeometry(p.First_Side.Pn_Val->rect());
        return;
    }
    const int sideWidth = (width - 50 - 20) / 2;
    placeSide(p.First_Side, QRect(c.left(), c.top(), sideWidth, c.height()), false);
    placeSide(p.Sec_Side, QRect(c.right() + 1 - sideWidth, c.top(), sideWidth, c.height()), false);
    p.Pn_Logical_Op->setGeometry(c.left() + sideWidth, c.top(), c.width() - 2 * sideWidth, c.height());
    // The value controls that follow their panel's width.
    const int valWidth = p.First_Side.Pn_Val->width();
    // The picker keeps its pattern width as long as that fits and shrinks with a narrow panel. The
    // test on the lower control covers both, since they are created as a pair.
    if (l.Dt_DateTime_Min) {
        l.Dt_DateTime_Min->resize(std::min(XQ_Dtp_Design_Min->width(), valWidth - 10),
                                  l.Dt_DateTime_Min->height());
        l.Dt_DateTime_Max->resize(std::min(XQ_Dtp_Design_Max->width(), valWidth - 10),
                                  l.Dt_DateTime_Max->height());
    }
    // The description takes what the code box leaves. In a value panel 187 wide, a label at 76
    // gets 187 - 76 - 4 = 107; the lower limit of 0 keeps a very narrow panel from giving a
    // negative width.
    if (l.Lb_Select_Min)
        for (QLabel* lb : {l.Lb_Select_Min, l.Lb_Select_Max})
            lb->resize(std::max(0, valWidth - lb->x() - 4), lb->height());
}

// Builds one line as a local record and appends it at the end. The count of lines before the
// append is the suffix of the control names, here and in buildValueControls, so the append must
// stay after that call for the names to agree.
void TFrm_Select_Range::Build_Range_Line(int no, const QbfField& f, bool orAnd) {
    Show_Debug_Msg_Level(3000, QStringLiteral("In Build Line No. ") + QString::number(no));
    const QString k = QString::number(Range_Lines.size());
    TRange_Line_Obj line;
    TXQ_Range_Panel& p = line.Range_Panel;
    p.Pn_All_Line = panel(m_body, QStringLiteral("Pn_all") + k, QFrame::Raised);
    p.Pn_All_Line->setAutoFillBackground(true); // the OR separator shows only beside the lines
    const bool yesNo = Qbf_Is_Yes_No(f.fieldType);
    const QString label = yesNo ? QString() : Translate_Gen_Word(f.label);
    p.Pn_Logical_Op = textPanel(p.Pn_All_Line, QStringLiteral("Pn_Logical") + k,
                                yesNo ? QString() : f.logicalOp, Qt::AlignHCenter, "client");
    p.First_Side = side(p.Pn_All_Line, {"F_side" + k, "F_Fld_Name" + k, "f_Pn_Op" + k, "F_Pn_Name" + k},
                        label, yesNo ? QString() : Translate_Word(f.op1), "left");
    p.Sec_Side = side(p.Pn_All_Line, {"R_Side" + k, "R_Fld_Name" + k, "R_Pn_Op" + k, "R_Pn_Name" + k}, label,
                      yesNo ? QString() : Translate_Word(f.op2), "right");
    // Types above 99 are calculated fields: the filter needs the name that Get_Calc_Fld_Name finds
    // for them, while the label shown stays the field's own.
    line.Field_NAME = f.fieldType > 99 ? Get_Calc_Fld_Name(QBF_OBJ_No, f.name) : f.name;
    line.Field_Label = f.label;
    line.Min = f.defMin;
    line.Max = f.defMax;
    line.FieldTYPE = f.fieldType;
    // A yes/no line keeps its operators empty, as the choice alone decides its condition.
    if (!yesNo) {
        line.Str_op1 = f.op1;
        line.Str_op2 = f.op2;
        line.Str_logical_op = QLatin1Char(' ') + f.logicalOp + QLatin1Char(' ');
    }
    buildValueControls(line, f);
    if (yesNo) {
        // The choice takes the whole line.
        p.Sec_Side.Side_Panel->hide();
        p.Pn_Logical_Op->hide();
        p.First_Side.Pn_Fld_Name->hide();
        p.First_Side.Pn_Op->hide();
    }
    line.OR_AND = orAnd;
    p.Pn_All_Line->show();
    Range_Lines << line;
    placeLines();
}

// Picks the controls by the field's family and stores them in the matching pair of pointers. Lines
// and placeLine tell the kind of a line by which pair is set, so a new kind needs its own pair and
// a branch in Lines. A type that fits no branch gets no control.
void TFrm_Select_Range::buildValueControls(TRange_Line_Obj& line, const QbfField& f) {
    const int family = Qbf_Family(f.fieldType);
    const QString k = QString::number(Range_Lines.size());
    QFrame* minPanel = line.Range_Panel.First_Side.Pn_Val;
    QFrame* maxPanel = line.Range_Panel.Sec_Side.Pn_Val;
    // Widths that follow the value panel are set when the line is placed.
    auto place = [&](QWidget* w, const QString& name, int top, int width, int height = 21) {
        w->setObjectName(name + k);
        w->setGeometry(8, top, width, height);
        // A field that does not ask for input still shows its default, but greyed out; its value
        // takes part in the filter all the same.
        w->setEnabled(f.getRange);
        w->show();
    };
    if (family == 1 || family == 2 || family == 4) {
        line.Ed_Min = new QLineEdit(f.defMin, minPanel);
        line.Ed_Max = new QLineEdit(f.defMax, maxPanel);
        place(line.Ed_Min, QStringLiteral("Ed_Min"), 10, Ed_Design_Min->width());
        place(line.Ed_Max, QStringLiteral("Ed_Max"), 10, Ed_Design_Max->width());
        return;
    }
    // Read once, so the lower and upper bounds are worked out from the same moment even across
    // midnight.
    const DateTime now = Now();
    // A date default is stored as a position in the editor's lists, for example 1 for the start of
    // the month on the lower side. A default that is not a number counts as 0, the entry NOW.
    auto moment = [&](const QString& code, bool upper) {
        bool ok = false;
        const int n = code.toInt(&ok);
        return Qbf_Bound_Moment(ok ? n : 0, upper, family, now);
    };
    if (family == 3 || family == 11) {
        for (bool upper : {false, true}) {
            QDateTimeEdit* picker;
            const std::optional<DateTime> at = moment(upper ? f.defMax : f.defMin, upper);
            if (family == 3) {
                auto* d = new QDateEdit(QDate::currentDate(), upper ? maxPanel : minPanel);
                d->setCalendarPopup(true);
                // When the code yields no moment the picker stays on today's date.
                if (at)
                    d->setDate(at->toQDateTime().date());
                picker = d;
            } else {
                auto* t = new QTimeEdit(upper ? maxPanel : minPanel);
                t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
                // Just the fraction of the day is used; the day itself has no place in a time
                // picker.
                if (at)
                    t->setTime(DateTime(at->timeFraction()).toQDateTime().time());
                picker = t;
            }
            place(picker, upper ? QStringLiteral("Dt_Max") : QStringLiteral("Dt_Min"), 10,
                  (upper ? Ed_Design_Max : Ed_Design_Min)->width());
            (upper ? line.Dt_Max : line.Dt_Min) = picker;
        }
        return;
    }
    if (family == 10) {
        for (bool upper : {false, true}) {
            auto* dtp = new TXQ_DATETIMEPICKER(upper ? maxPanel : minPanel);
            const int design = (upper ? XQ_Dtp_Design_Max : XQ_Dtp_Design_Min)->width();
            // This control has a height of its own, so it starts at 6 instead of 10 and passes
            // that height along.
            place(dtp, upper ? QStringLiteral("Dt_DateTime_Max") : QStringLiteral("Dt_DateTime_Min"), 6,
                  design, dtp->Old_Height);
            if (const std::optional<DateTime> at = moment(upper ? f.defMax : f.defMin, upper))
                dtp->setdateandtime(*at);
            (upper ? line.Dt_DateTime_Max : line.Dt_DateTime_Min) = dtp;
        }
        return;
    }
    if (Qbf_Is_Lookup(f.fieldType)) {
        // Read once and used for both sides, so the two bounds search the same list.
        const auto def = lookupDef(QBF_TYPE, QBF_OBJ_No, f.name);
        for (bool upper : {false, true}) {
            QFrame* val = upper ? maxPanel : minPanel;
            auto* e = new TSlctAdo(val);
            auto* lb = new QLabel(val);
            place(e, upper ? QStringLiteral("Select_Max") : QStringLiteral("Select_Min"), 10,
                  Select_Design->width());
            lb->setObjectName((upper ? QStringLiteral("Lb_Select_Max") : QStringLiteral("Lb_Select_Min")) +
                              k);
            lb->setGeometry(e->x() + e->width() + 8, 10, 100, 21);
            Set_Control_Tag(lb, 10000);
            lb->show();
            setupLookup(e, f.fieldType, def);
            e->DLabel = lb;
            e->setText(upper ? f.defMax : f.defMin);
            (upper ? line.Select_Max : line.Select_Min) = e;
            (upper ? line.Lb_Select_Max : line.Lb_Select_Min) = lb;
            // The selection runs through the hidden Select_Design with the clicked control passed
            // as sender, while leaving the control uses its own Do_Tran. The captured pointer is
            // the control that holds the handler, so both end together.
            e->OnDblClick = [this](QObject* s) { Select_Design->Do_Select(s); };
            e->OnExit = [e](QObject* s) { e->Do_Tran(s); };
            // Run once by hand after the label and SQL are set, so that the default code is looked
            // up without waiting for the user to leave the box.
            e->Do_Tran(e);
        }
        return;
    }
    if (Qbf_Is_Yes_No(f.fieldType)) {
        line.GRP_RADIO = new QGroupBox(Translate_Gen_Word(f.label), minPanel);
        line.GRP_RADIO->setObjectName(QStringLiteral("GRP_RADIO") + k);
        Set_Control_Tag(line.GRP_RADIO, 10000);
        auto* row = new QHBoxLayout(line.GRP_RADIO);
        row->setContentsMargins(8, 0, 8, 0);
        const QbfChoice first = Qbf_Initial_Choice(f.defMin, f.defMax);
        // The order matters beyond the screen: Lines finds the buttons again by position, with
        // True second and False third.
        const QbfChoice choices[] = {QbfChoice::All, QbfChoice::True, QbfChoice::False};
        const char* captions[] = {"All", "True", "False"};
        for (int i = 0; i < 3; ++i) {
            auto* b = new QRadioButton(Translate_Word(QString::fromLatin1(captions[i])), line.GRP_RADIO);
            b->setObjectName(QStringLiteral("Rb_") + QString::fromLatin1(captions[i]) + k);
            Set_Control_Tag(b, 10000);
            b->setChecked(choices[i] == first);
            row->addWidget(b, 1);
        }
        // Disabling the box disables its three buttons with it, so the default choice can be read
        // but not changed.
        line.GRP_RADIO->setEnabled(f.getRange);
        line.GRP_RADIO->show();
    }
}

// Reads the controls into plain records for the filter builder. Each block runs when its pair of
// controls exists; values of the other kinds keep their defaults. The spaces put around the
// logical operator during the build are trimmed off again.
QList<QbfLine> TFrm_Select_Range::Lines() const {
    QList<QbfLine> out;
    for (const TRange_Line_Obj& r : Range_Lines) {
        QbfLine l;
        l.fieldName = r.Field_NAME;
        l.label = r.Field_Label;
        l.fieldType = r.FieldTYPE;
        l.op1 = r.Str_op1;
        l.op2 = r.Str_op2;
        l.logicalOp = r.Str_logical_op.trimmed();
        l.orGroup = r.OR_AND;
        if (r.Ed_Min) {
            l.min = r.Ed_Min->text();
            l.max = r.Ed_Max->text();
        }
        if (r.Select_Min) {
            l.min = r.Select_Min->text().trimmed();
            l.max = r.Select_Max->text().trimmed();
            // Both sides were set up from the same definition, so the lower one answers for the
            // two whether codes are text.
            l.textCodes = r.Select_Min->Sel_Str_Code;
            l.minDesc = r.Lb_Select_Min->text();
            l.maxDesc = r.Lb_Select_Max->text();
        }
        if (r.Dt_Min) {
            l.dtMin = pickerValue(r.Dt_Min);
            l.dtMax = pickerValue(r.Dt_Max);
        }
        if (r.Dt_DateTime_Min) {
            l.dtMin = r.Dt_DateTime_Min->Date_And_Time;
            l.dtMax = r.Dt_DateTime_Max->Date_And_Time;
        }
        if (r.GRP_RADIO) {
            // The search returns the buttons in the order they were created: All, True, False.
            // Neither of the last two checked means All.
            const QList<QRadioButton*> b = r.GRP_RADIO->findChildren<QRadioButton*>();
            l.choice = b[1]->isChecked()   ? QbfChoice::True
                       : b[2]->isChecked() ? QbfChoice::False
                                           : QbfChoice::All;
        }
        out << l;
    }
    return out;
}

// Leaves the filter and its description in the dialog for the caller to read after it closes. The
// activated flag is what tells a confirmed range from a cancelled one. Without lines nothing
// happens and the dialog stays open. The editor also calls this directly, without showing the
// dialog.
void TFrm_Select_Range::Bt_GoClick() {
    if (Range_Lines.isEmpty())
        return;
    const QbfFilter f = Build_Qbf_Filter(Lines(), Db_Kind);
    Filter_Result = f.filter;
    Desc_Condition = f.desc;
    Show_Debug_Msg_Level(3000, Filter_Result);
    Old_Selected_Range = Select_Range->text().toInt();
    Qbf_was_activated = true;
    accept();
}

// --- the editor

namespace {

// The position in these lists is what gets stored as a field's default, from 0 for NOW to 3 for
// OPEN. Reordering or inserting entries would change the meaning of stored definitions.
const QStringList dateLowList = {"NOW", "BOM", "BOY", "OPEN"};
const QStringList dateHighList = {"NOW", "EOM", "EOY", "OPEN"};

// Keeps the order and number of the entries, so a position in the combo box is the same in any
// language.
QStringList translatedChoices(const QStringList& items) {
    QStringList out;
    for (const QString& i : items)
        out << (i == QLatin1String("OPEN") ? i : Translate_Word(i));
    return out;
}

// The shown text is the label; the field name and type travel in the item's data. Items can
// therefore move between lists without a second lookup, and the list given as parent owns the
// item.
QListWidgetItem* candidate(QListWidget* list, const QString& text, const QString& name, int type) {
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, name);
    item->setData(Qt::UserRole + 1, type);
    return item;
}

struct Candidate {
    QString name, label;
    int type = 0;
};

// Turns a query's field type into the type numbers used by the definitions. Other types become 0;
// their fields are still offered.
int typeOfField(FieldType t) {
    switch (t) {
    case FieldType::Integer:
        return 1;
    case FieldType::Float:
        return 2;
    case FieldType::String:
        return 4;
    case FieldType::DateTime:
        return 10;
    default:
        return 0;
    }
}

} // namespace

// Builds the pages and connects the buttons, but loads no definitions, because the type, object
// number and query are set by the caller after construction. FormShow does the loading.
TFrm_Define_Range::TFrm_Define_Range(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_Define_Range"));
    auto* lay = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    lay->addWidget(Pages);

    auto* list = new QWidget;
    auto* listLay = new QVBoxLayout(list);
    DG_QBF = new QTableWidget(0, 3, list);
    DG_QBF->setObjectName(QStringLiteral("DG_QBF"));
    DG_QBF->setHorizontalHeaderLabels({"Description", "Report Name", "Group"});
    DG_QBF->setSelectionBehavior(QAbstractItemView::SelectRows);
    DG_QBF->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listLay->addWidget(DG_QBF);
    auto* boxes = new QFormLayout;
    Ed_Report_Name = new QLineEdit(list);
    Ed_Range_DESCRIPTION = new QLineEdit(list);
    Ed_Range_Code = new QLineEdit(list);
    // The number is the key of the definition: it comes from storage or from Get_Next_Range_Code,
    // so the user can see it but not type over it.
    Ed_Range_Code->setEnabled(false);
    Cbx_Qbf_By_filter = new QCheckBox(QStringLiteral("By Filter"), list);
    SELECT_GROUP = new TSlctAdo(list);
    SELECT_GROUP->setObjectName(QStringLiteral("SELECT_GROUP"));
    SELECT_GROUP->setText(QStringLiteral("0"));
    // The condition on the group number gives the select a WHERE for the locating clause to
    // continue with AND.
    SELECT_GROUP->Sel_Sql = {QStringLiteral("Select GROUPID as CODE,GROUPNAME as GROUP_NAME "),
                             QStringLiteral("FRom XQGROUPS WHERE GROUPID>-1")};
    SELECT_GROUP->Loc_Sql = QStringLiteral("AND GROUPID=");
    SELECT_GROUP->Sel_Code_FNAME = QStringLiteral("CODE");
    SELECT_GROUP->Sel_Desc_FNAME = QStringLiteral("GROUP_NAME");
    Lb_Select_Group = new QLabel(QStringLiteral("(Empty)"), list);
    Lb_Select_Group->setObjectName(QStringLiteral("Lb_Select_Group"));
    SELECT_GROUP->DLabel = Lb_Select_Group;
    SELECT_GROUP->OnDblClick = [this](QObject* s) { SELECT_GROUP->Do_Select(s); };
    SELECT_GROUP->OnExit = [this](QObject* s) { SELECT_GROUP->Do_Tran(s); };
    auto* group = new QHBoxLayout;
    group->addWidget(SELECT_GROUP);
    group->addWidget(Lb_Select_Group, 1);
    boxes->addRow(QStringLiteral("Report Name"), Ed_Report_Name);
    boxes->addRow(QStringLiteral("Description"), Ed_Range_DESCRIPTION);
    boxes->addRow(QStringLiteral("Code"), Ed_Range_Code);
    boxes->addRow(QStringLiteral("Group"), group);
    boxes->addRow(Cbx_Qbf_By_filter);
    listLay->addLayout(boxes);
    auto* listButtons = new QHBoxLayout;
    Bt_New_Range = button(list, QStringLiteral("Bt_New_Range"), QStringLiteral("New"), listButtons);
    Bt_Add_Range = button(list, QStringLiteral("Bt_Add_Range"), QStringLiteral("Add"), listButtons);
    Bt_Delete_Range = button(list, QStringLiteral("Bt_Delete_Range"), QStringLiteral("Delete"), listButtons);
    Bt_Run = button(list, QStringLiteral("Bt_Run"), QStringLiteral("Run"), listButtons);
    Bt_Check_Pers =
        button(list, QStringLiteral("Bt_Check_Pers"), QStringLiteral("Check Continuity"), listButtons);
    listLay->addLayout(listButtons);
    Pages->addTab(list, QStringLiteral("QBF List"));

    auto* fields = new QWidget;
    auto* fieldsLay = new QHBoxLayout(fields);
    Lst_Range_Fields = new QListWidget(fields);
    Lst_Range_Fields->setObjectName(QStringLiteral("Lst_Range_Fields"));
    fieldsLay->addWidget(Lst_Range_Fields);
    auto* arrows = new QVBoxLayout;
    Bt_Add = button(fields, QStringLiteral("Bt_Add"), QStringLiteral(">"), arrows);
    Bt_Sub = button(fields, QStringLiteral("Bt_Sub"), QStringLiteral("<"), arrows);
    fieldsLay->addLayout(arrows);
    auto* right = new QVBoxLayout;
    DG_QFF = new QTableWidget(0, 8, fields);
    DG_QFF->setObjectName(QStringLiteral("DG_QFF"));
    DG_QFF->setHorizontalHeaderLabels(
        {"Field", "Comp. Type", "Min", "Logical Op.", "Field", "Comp. Type", "Max", "Allow Input"});
    DG_QFF->setSelectionBehavior(QAbstractItemView::SelectRows);
    DG_QFF->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(DG_QFF);
    auto* def = new QHBoxLayout;
    const QStringList ops = {">", "<", ">=", "<=", "=", "<>"};
    Cmbx_Op1 = new QComboBox(fields);
    Cmbx_Op1->addItems(ops);
    Ed_Min = new QLineEdit(fields);
    Cmbx_MinDate = new QComboBox(fields);
    Cmbx_MinDate->addItems(translatedChoices(dateLowList));
    Cmbx_Logical_Op = new QComboBox(fields);
    Cmbx_Logical_Op->addItems({"OR", "AND"});
    Cmbx_Op2 = new QComboBox(fields);
    Cmbx_Op2->addItems(ops);
    Ed_Max = new QLineEdit(fields);
    Cmbx_MaxDate = new QComboBox(fields);
    Cmbx_MaxDate->addItems(translatedChoices(dateHighList));
    Cbx_Get_Range = new QCheckBox(QStringLiteral("Get Range"), fields);
    // The two buttons share one parent, which makes them exclude each other without a button
    // group.
    Rb_And = new QRadioButton(QStringLiteral("And"), fields);
    Rb_Or = new QRadioButton(QStringLiteral("Or"), fields);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Cmbx_Op1, Ed_Min, Cmbx_MinDate, Cmbx_Logical_Op, Cmbx_Op2, Ed_Max,
                                         Cmbx_MaxDate, Cbx_Get_Range, Rb_And, Rb_Or})
        def->addWidget(w);
    Bt_Update_Fld_Rng = button(fields, QStringLiteral("Bt_Update_Fld_Rng"), QStringLiteral("Update"), def);
    right->addLayout(def);
    fieldsLay->addLayout(right);
    Pages->addTab(fields, QStringLiteral("Range Fields"));

    auto* sort = new QWidget;
    auto* sortLay = new QHBoxLayout(sort);
    Lst_Sort_Unselected = new QListWidget(sort);
    Lst_Sort_selected = new QListWidget(sort);
    auto* sortArrows = new QVBoxLayout;
    auto* add = button(sort, QStringLiteral("Bt_Add_Sort_Field"), QStringLiteral(">"), sortArrows);
    auto* sub = button(sort, QStringLiteral("Bt_Sub_Sort_Field"), QStringLiteral("<"), sortArrows);
    auto* addAll = button(sort, QStringLiteral("Bt_Add_All"), QStringLiteral(">>"), sortArrows);
    auto* subAll = button(sort, QStringLiteral("Bt_Sub_All"), QStringLiteral("<<"), sortArrows);
    auto* up = button(sort, QStringLiteral("Bt_Ord_Up"), QStringLiteral("Up"), sortArrows);
    auto* dn = button(sort, QStringLiteral("bt_Ord_dn"), QStringLiteral("Down"), sortArrows);
    bt_Update_Sort_Ord =
        button(sort, QStringLiteral("bt_Update_Sort_Ord"), QStringLiteral("Apply"), sortArrows);
    sortLay->addWidget(Lst_Sort_Unselected);
    sortLay->addLayout(sortArrows);
    sortLay->addWidget(Lst_Sort_selected);
    Pages->addTab(sort, QStringLiteral("Sort Fields"));

    Tbs_Pers_Result = new QWidget(this); // a tab only once a check has run
    Tbs_Pers_Result->hide();
    auto* resLay = new QVBoxLayout(Tbs_Pers_Result);
    // Row 0 holds the headings and the last row is kept blank for the next result, so the table
    // starts with two rows.
    Pers_Res_Grid = new QTableWidget(2, 7, Tbs_Pers_Result);
    Pers_Res_Grid->setObjectName(QStringLiteral("Pers_Res_Grid"));
    Pers_Res_Grid->horizontalHeader()->hide();
    lbl_missing = new QLabel(QStringLiteral("Continuity Check was not Performed"), Tbs_Pers_Result);
    XQ_PRINT_STG_PERS_RESULT = new TXqPrint_Stg(Tbs_Pers_Result);
    XQ_PRINT_STG_PERS_RESULT->setObjectName(QStringLiteral("XQ_PRINT_STG_PERS_RESULT"));
    resLay->addWidget(Pers_Res_Grid);
    auto* resBottom = new QHBoxLayout;
    resBottom->addWidget(lbl_missing, 1);
    resBottom->addWidget(XQ_PRINT_STG_PERS_RESULT);
    resLay->addLayout(resBottom);

    auto* bottom = new QHBoxLayout;
    auto* viewAll = button(this, QStringLiteral("btn_view_all"), QStringLiteral("View All"), bottom);
    auto* exitBtn = button(this, QStringLiteral("btn_exit"), QStringLiteral("Exit"), bottom);
    lay->addLayout(bottom);

    // The name is captured as a bare pointer and read at each click, so it must be a string
    // literal, as in the calls below.
    auto on = [this](QPushButton* b, const char* name, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [name, f] { guarded(name, f); });
    };
    on(Bt_New_Range, "Define_Range.New", [this] { Bt_New_RangeClick(); });
    on(Bt_Add_Range, "Define_Range.Add", [this] { Bt_Add_RangeClick(); });
    on(Bt_Delete_Range, "Define_Range.Delete", [this] { Bt_Delete_RangeClick(); });
    on(Bt_Run, "Define_Range.Run", [this] { Bt_RunClick(); });
    on(Bt_Check_Pers, "Define_Range.Check", [this] { Bt_Check_PersClick(); });
    on(Bt_Add, "Define_Range.AddField", [this] { Bt_AddClick(); });
    on(Bt_Sub, "Define_Range.SubField", [this] { Bt_SubClick(); });
    on(Bt_Update_Fld_Rng, "Define_Range.UpdateField", [this] { Bt_Update_Fld_RngClick(); });
    on(add, "Define_Range.AddSort", [this] { Move_Sort(Lst_Sort_Unselected, Lst_Sort_selected, false); });
    on(sub, "Define_Range.SubSort", [this] { Move_Sort(Lst_Sort_selected, Lst_Sort_Unselected, false); });
    on(addAll, "Define_Range.AddAll", [this] { Move_Sort(Lst_Sort_Unselected, Lst_Sort_selected, true); });
    on(subAll, "Define_Range.SubAll", [this] { Move_Sort(Lst_Sort_selected, Lst_Sort_Unselected, true); });
    on(up, "Define_Range.Up", [this] { Move_Sort_Order(-1); });
    on(dn, "Define_Range.Down", [this] { Move_Sort_Order(1); });
    on(bt_Update_Sort_Ord, "Define_Range.Apply", [this] { bt_Update_Sort_OrdClick(); });
    on(viewAll, "Define_Range.ViewAll", [this] { btn_view_allClick(); });
    connect(exitBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Moving between cells of the same row must not load the definition again, because that would
    // drop sort changes not yet applied.
    connect(DG_QBF, &QTableWidget::currentCellChanged, this, [this](int row, int, int prev, int) {
        if (row != prev && row >= 0)
            guarded("Define_Range.Scroll", [this, row] { Select_Definition(row); });
    });
    connect(DG_QFF, &QTableWidget::currentCellChanged, this, [this](int row, int, int prev, int) {
        if (row != prev)
            QRY_QFFAfterScroll();
    });

    // The right to manage is read once, for the life of the dialog. The buttons for changes start
    // off and are enabled once a definition is selected or a new one begun.
    Manag_Athorization = User_Has_Right(QStringLiteral("QBF_MANAGE"));
    Bt_Add_Range->setEnabled(false);
    Bt_Delete_Range->setEnabled(false);
    Bt_Update_Fld_Rng->setEnabled(false);
    Bt_New_Range->setEnabled(Manag_Athorization);
    resize(900, 520);
    Start_Form(this);
}

void TFrm_Define_Range::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Loads once; showing the dialog again keeps the current selection and any unsaved entries.
    if (!m_shown)
        FormShow();
}

// Type "T" means the object number is a user table, so the title can carry its description; other
// types keep the general title. Loading the list also selects a definition or starts a new one.
void TFrm_Define_Range::FormShow() {
    m_shown = true;
    setWindowTitle(Translate_Word(QStringLiteral("Define QBF")));
    if (QBF_TYPE == QLatin1String("T")) {
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText(QStringLiteral("Select TABLEDESCRIPTION From XQTBLDEF Where TABLEID= :T"));
        q.ParamByName(QStringLiteral("T")).setAsInteger(QBF_OBJ_NO);
        q.Open();
        if (!q.IsEmpty())
            setWindowTitle(Translate_Word(QStringLiteral("Query By Form Definition for :")) +
                           q.FieldByName(QStringLiteral("TABLEDESCRIPTION")).AsString());
    }
    Pages->setCurrentIndex(0);
    reloadDefinitions(-1);
    XQ_PRINT_STG_PERS_RESULT->XQ_REP_STG = Pers_Res_Grid;
    XQ_PRINT_STG_PERS_RESULT->XQ_REP_OBJ_NO = QBF_OBJ_NO;
}

// Reads the definitions again and selects the one with the given number. A number that is not in
// the list, such as -1, selects the first row.
void TFrm_Define_Range::reloadDefinitions(int keepNo) {
    m_defs = Read_Qbf_Defs(QBF_TYPE, QBF_OBJ_NO);
    // Filling the table would fire the row change and load definitions midway. The signals are
    // held back and the selection is done once, by the direct call at the end.
    const QSignalBlocker block(DG_QBF);
    DG_QBF->setRowCount(int(m_defs.size()));
    int current = 0;
    for (int i = 0; i < m_defs.size(); ++i) {
        setCell(DG_QBF, i, 0, m_defs[i].description);
        setCell(DG_QBF, i, 1, m_defs[i].repName);
        setCell(DG_QBF, i, 2, QString::number(m_defs[i].resGroup));
        if (m_defs[i].no == keepNo)
            current = i;
    }
    if (!m_defs.isEmpty())
        DG_QBF->setCurrentCell(current, 0);
    Select_Definition(m_defs.isEmpty() ? -1 : current);
}

// Offers the fields that can still be added as ranges or sort fields. They come from the query
// itself, from the two fixed columns of a value list, or from the table's field definitions. Must
// run after m_fields and the selected sort list are filled, since both are subtracted here.
void TFrm_Define_Range::fillCandidates() {
    QList<Candidate> all;
    if (QBF_TYPE != QLatin1String("T")) {
        if (QBF_QRY)
            for (const FieldDef& f : QBF_QRY->fieldDefs())
                all << Candidate{f.name.toUpper(), Translate_Word(f.name), typeOfField(f.type)};
    } else {
        TQZRZQQuery t;
        t.setDatabaseNumber(0);
        t.setSqlText(QStringLiteral("Select OBJECTTYPE, TABLETYPE From XQTBLDEF Where TABLEID= :T"));
        t.ParamByName(QStringLiteral("T")).setAsInteger(QBF_OBJ_NO);
        t.Open();
        // The lines of a value list have no field definitions to read, so its two columns are
        // given here with types 1 and 4.
        if (t.FieldByName(QStringLiteral("TABLETYPE")).AsString().toUpper() == QLatin1String("TRAN TABLE")) {
            all << Candidate{"LINEID", Translate_Gen_Word(QStringLiteral("LINEID")), 1}
                << Candidate{"DESCRIPTION", Translate_Gen_Word(QStringLiteral("DESCRIPTION")), 4};
        } else {
            TQZRZQQuery k;
            k.setDatabaseNumber(0);
            k.setSqlText(QStringLiteral(
                "Select DATA_INPUT_DEF_CODE_G From XQ_OBJ_INPUT_DEF Where OBJECT_TYPE_9001= :O "
                "And MAIN_CODE=1"));
            k.ParamByName(QStringLiteral("O"))
                .setAsInteger(t.FieldByName(QStringLiteral("OBJECTTYPE")).AsInteger());
            k.Open();
            const int kind =
                k.IsEmpty() ? 0 : int(k.FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_G")).AsInteger());
            // A table without a kind offers no fields at all, not even rows stored under its own
            // number.
            if (kind > 0) {
                auto read = [&](const QString& where, int id) {
                    TQZRZQQuery d;
                    d.setDatabaseNumber(0);
                    d.setSqlText(
                        "Select FIELDNAME, FIELDDISPLAYLABEL, FIELDTYPEID From XQKNFLDDEF Where KINDID= :K " +
                        where + " And FIELDTYPEID<999 Order By FIELDDISPLAYLABEL");
                    d.ParamByName(QStringLiteral("K")).setAsInteger(id);
                    d.Open();
                    Show_Debug_Qry(&d);
                    QList<Candidate> out;
                    for (d.First(); !d.Eof(); d.Next()) {
                        const QString name = d.FieldByName(QStringLiteral("FIELDNAME")).AsString().toUpper();
                        const QString label =
                            Translate_Gen_Word(d.FieldByName(QStringLiteral("FIELDDISPLAYLABEL")).AsString());
                        // A field without a label is listed under its name, so no entry appears
                        // blank.
                        out << Candidate{name, label.isEmpty() ? name : label,
                                         int(d.FieldByName(QStringLiteral("FIELDTYPEID")).AsInteger())};
                    }
                    return out;
                };
                // The table's own rows lie under its negated number, so table 120 reads KINDID
                // -120. The rows of its kind are read when there are none, without the limit on
                // FIELDID.
                all = read(QStringLiteral("And FIELDID>0"), -QBF_OBJ_NO);
                if (all.isEmpty())
                    all = read(QString(), kind);
            }
        }
    }
    Lst_Range_Fields->clear();
    Lst_Sort_Unselected->clear();
    QStringList inDefinition, sorted;
    for (const QbfField& f : m_fields)
        inDefinition << f.label;
    // Sort fields are compared by name, whereas range fields are compared by label, the text that
    // Bt_AddClick hands over for storing.
    for (int i = 0; i < Lst_Sort_selected->count(); ++i)
        sorted << Lst_Sort_selected->item(i)->data(Qt::UserRole).toString();
    for (const Candidate& c : all) {
        // A field is offered only while the definition does not hold it.
        if (!inDefinition.contains(c.label))
            candidate(Lst_Range_Fields, c.label, c.name, c.type);
        if (!sorted.contains(c.name))
            candidate(Lst_Sort_Unselected, c.label, c.name, c.type);
    }
}

void TFrm_Define_Range::Select_Definition(int row) {
    // No valid row means there is nothing to show: the lists are emptied, every candidate is
    // offered again and the dialog goes straight into entering a new definition.
    if (row < 0 || row >= m_defs.size()) {
        m_fields.clear();
        Lst_Sort_selected->clear();
        reloadFields();
        fillCandidates();
        Bt_New_RangeClick();
        return;
    }
    const QbfDef& d = m_defs[row];
    // Changing a definition takes the right to manage and, when it belongs to a group, membership
    // of that group. Group 0 is open to all who have the right.
    Enable_Btn = Manag_Athorization && (d.resGroup == 0 || Is_User_In_Group(d.resGroup));
    // This number is the key under which the field and sort operations below store their changes,
    // so it has to follow the selected row.
    Qfs_No = d.no;
    Lst_Sort_selected->clear();
    for (const QbfSortField& s : Read_Qbf_Sort(QBF_TYPE, QBF_OBJ_NO, Qfs_No))
        candidate(Lst_Sort_selected, s.label, s.name, 0);
    m_fields = Read_Qbf_Fields(QBF_TYPE, QBF_OBJ_NO, Qfs_No);
    reloadFields();
    NewMode = false;
    Bt_New_Range->setEnabled(Manag_Athorization);
    for (QPushButton* b : {Bt_Add_Range, Bt_Delete_Range, Bt_Add, Bt_Sub, Bt_Update_Fld_Rng})
        b->setEnabled(Enable_Btn);
    Bt_Add_Range->setText(Translate_Word(QStringLiteral("Update")));
    Bt_Delete_Range->setText(Translate_Word(QStringLiteral("Delete")));
    SELECT_GROUP->setText(QString::number(d.resGroup));
    // The group's name beside its number; no group reads as a new definition's does.
    if (d.resGroup == 0)
        Lb_Select_Group->setText(Translate_Word(QStringLiteral("(Empty)")));
    else
        SELECT_GROUP->Do_Tran(SELECT_GROUP);
    Ed_Range_Code->setText(QString::number(d.no));
    Ed_Range_DESCRIPTION->setText(d.description);
    Ed_Report_Name->setText(d.repName);
    Cbx_Qbf_By_filter->setChecked(d.byFilter);
    // Comes after the fields and sort order are loaded, so that what the definition already uses
    // is not offered a second time.
    fillCandidates();
    // The order shown is now the stored one; Move_Sort and Move_Sort_Order enable the button
    // again.
    bt_Update_Sort_Ord->setEnabled(false);
}

// Shows m_fields one row each, the label standing once for each side of the comparison. Signals
// are held back while the rows change, and the edit boxes are filled once at the end.
void TFrm_Define_Range::reloadFields() {
    const QSignalBlocker block(DG_QFF);
    DG_QFF->setRowCount(int(m_fields.size()));
    for (int i = 0; i < m_fields.size(); ++i) {
        const QbfField& f = m_fields[i];
        const QStringList cells = {f.label, f.op1, f.defMin, f.logicalOp,
                                   f.label, f.op2, f.defMax, f.getRange ? "T" : "F"};
        for (int c = 0; c < cells.size(); ++c)
            setCell(DG_QFF, i, c, cells[c]);
    }
    if (!m_fields.isEmpty())
        DG_QFF->setCurrentCell(0, 0);
    QRY_QFFAfterScroll();
}

// Stores nothing yet: it prepares the boxes and a number and turns the Update and Delete buttons
// into Add and Undo. The selected definition's number stays in Qfs_No, which is why Bt_AddClick
// refuses to work in this mode.
void TFrm_Define_Range::Bt_New_RangeClick() {
    Ed_Range_Code->setText(QString::number(Get_Next_Range_Code(QBF_TYPE, QBF_OBJ_NO)));
    SELECT_GROUP->setText(QStringLiteral("0"));
    Lb_Select_Group->setText(Translate_Word(QStringLiteral("(Empty)")));
    Ed_Range_DESCRIPTION->clear();
    Ed_Report_Name->clear();
    Cbx_Qbf_By_filter->setChecked(false);
    NewMode = true;
    Bt_New_Range->setEnabled(false);
    Bt_Add_Range->setEnabled(Manag_Athorization);
    Bt_Add_Range->setText(Translate_Word(QStringLiteral("Add")));
    Bt_Delete_Range->setEnabled(Manag_Athorization);
    Bt_Delete_Range->setText(Translate_Word(QStringLiteral("Undo")));
}

// Serves as Add and as Update, depending on NewMode. The description is required. After saving,
// the list is read again and the row with the same number selected, which also brings the buttons
// back to their normal state.
void TFrm_Define_Range::Bt_Add_RangeClick() {
    if (Ed_Range_DESCRIPTION->text().isEmpty()) {
        appContext().sink().message(QStringLiteral("Please Insert Range DESCRIPTION!"));
        Ed_Range_DESCRIPTION->setFocus();
        return;
    }
    QbfDef d;
    d.type = QBF_TYPE;
    d.objNo = QBF_OBJ_NO;
    d.no = Ed_Range_Code->text().toInt();
    d.description = Ed_Range_DESCRIPTION->text();
    d.repName = Ed_Report_Name->text();
    d.resGroup = SELECT_GROUP->text().toInt(); // 0 when it is not a number
    d.byFilter = Cbx_Qbf_By_filter->isChecked();
    const bool isNew = NewMode;
    Save_Qbf_Def(d, isNew);
    NewMode = false;
    reloadDefinitions(d.no);
}

void TFrm_Define_Range::Bt_Delete_RangeClick() {
    // In new mode the button means Undo: the entered values are dropped and the row still current
    // in the list is loaded again. Nothing has been stored, so nothing is deleted.
    if (NewMode) {
        NewMode = false;
        Bt_Delete_Range->setText(Translate_Word(QStringLiteral("Delete")));
        Bt_New_Range->setEnabled(Enable_Btn);
        Bt_Add_Range->setText(Translate_Word(QStringLiteral("Update")));
        if (!m_defs.isEmpty())
            Select_Definition(DG_QBF->currentRow());
        return;
    }
    if (m_defs.isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("No Ranges To Delete")));
        return;
    }
    // Cancel is the default answer, so Enter alone does not delete the definition.
    if (appContext().sink().ask(
            Translate_Word(QStringLiteral("Are you sure you want to delete the QBF record ?")),
            MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) != MessageSink::Ok)
        return;
    Delete_Qbf_Def(QBF_TYPE, QBF_OBJ_NO, Qfs_No);
    reloadDefinitions(-1);
}

void TFrm_Define_Range::Bt_AddClick() {
    QListWidgetItem* c = Lst_Range_Fields->currentItem();
    // Fields belong to a stored definition; while a new one is being entered there is no row of
    // its own to attach them to.
    if (!c || NewMode)
        return;
    Insert_To_QFF(QBF_TYPE, QBF_OBJ_NO, Qfs_No, c->data(Qt::UserRole).toString(), c->text(),
                  c->data(Qt::UserRole + 1).toInt());
    // Deleting the item also takes it out of the list. It has to wait until its name, label and
    // type have been passed on.
    delete c;
    m_fields = Read_Qbf_Fields(QBF_TYPE, QBF_OBJ_NO, Qfs_No);
    reloadFields();
}

void TFrm_Define_Range::Bt_SubClick() {
    const int row = DG_QFF->currentRow();
    if (row < 0 || row >= m_fields.size())
        return;
    // A copy, not a reference, because m_fields is replaced below. The field goes back among the
    // candidates and is selected there, ready to be added again.
    const QbfField f = m_fields[row];
    Lst_Range_Fields->setCurrentItem(candidate(Lst_Range_Fields, f.label, f.name, f.fieldType));
    Delete_Fld_From_QFF(QBF_TYPE, QBF_OBJ_NO, Qfs_No, f.fieldNo);
    m_fields = Read_Qbf_Fields(QBF_TYPE, QBF_OBJ_NO, Qfs_No);
    reloadFields();
}

// Fills the edit boxes from the current field row. An operator that is not in a combo box gives
// position -1 and shows as no selection. Without a current row the boxes keep what they had.
void TFrm_Define_Range::QRY_QFFAfterScroll() {
    const int row = DG_QFF->currentRow();
    if (row < 0 || row >= m_fields.size())
        return;
    const QbfField& f = m_fields[row];
    Cmbx_Op1->setCurrentIndex(Cmbx_Op1->findText(f.op1));
    Cmbx_Op2->setCurrentIndex(Cmbx_Op2->findText(f.op2));
    Cmbx_Logical_Op->setCurrentIndex(Cmbx_Logical_Op->findText(f.logicalOp));
    // Calculated date fields, with types from 100 up, are edited as plain text; the date lists
    // serve the base types.
    const bool dates = Qbf_Is_Date_Like(f.fieldType) && f.fieldType < 100;
    Ed_Min->setVisible(!dates);
    Ed_Max->setVisible(!dates);
    Cmbx_MinDate->setVisible(dates);
    Cmbx_MaxDate->setVisible(dates);
    if (dates) {
        // A stored position outside the lists selects nothing.
        const int lo = f.defMin.toInt(), hi = f.defMax.toInt();
        // A stored "7" shows no selection, while an empty text converts to 0 and shows NOW.
        Cmbx_MinDate->setCurrentIndex(lo >= 0 && lo < 4 ? lo : -1);
        Cmbx_MaxDate->setCurrentIndex(hi >= 0 && hi < 4 ? hi : -1);
    } else {
        Ed_Min->setText(f.defMin);
        Ed_Max->setText(f.defMax);
    }
    Cbx_Get_Range->setChecked(f.getRange);
    (f.orGroup.value_or(false) ? Rb_Or : Rb_And)->setChecked(true);
}

void TFrm_Define_Range::Bt_Update_Fld_RngClick() {
    const int row = DG_QFF->currentRow();
    if (row < 0 || row >= m_fields.size())
        return;
    QbfField f = m_fields[row];
    f.op1 = Cmbx_Op1->currentText();
    f.op2 = Cmbx_Op2->currentText();
    f.logicalOp = Cmbx_Logical_Op->currentText();
    // QRY_QFFAfterScroll shows either the date lists or the text boxes, and what is visible tells
    // which pair holds the values. An empty selection is stored as -1 and reads back as no
    // selection.
    if (Cmbx_MinDate->isVisibleTo(this)) {
        f.defMin = QString::number(Cmbx_MinDate->currentIndex());
        f.defMax = QString::number(Cmbx_MaxDate->currentIndex());
    } else {
        f.defMin = Ed_Min->text();
        f.defMax = Ed_Max->text();
    }
    f.getRange = Cbx_Get_Range->isChecked();
    f.orGroup = Rb_Or->isChecked();
    Update_Qbf_Field(QBF_TYPE, QBF_OBJ_NO, Qfs_No, f);
    m_fields = Read_Qbf_Fields(QBF_TYPE, QBF_OBJ_NO, Qfs_No);
    reloadFields();
    // reloadFields goes to the first row, so the row just edited is made current again.
    DG_QFF->setCurrentCell(row, 0);
}

// Taking an item hands it over and adding it gives the other list ownership, with name and type
// still attached. Moving all takes from the front each time and so keeps the order.
void TFrm_Define_Range::Move_Sort(QListWidget* from, QListWidget* to, bool all) {
    if (all) {
        while (from->count() > 0)
            to->addItem(from->takeItem(0));
    } else if (from->currentRow() >= 0) {
        to->addItem(from->takeItem(from->currentRow()));
    }
    // The move is on screen only; the stored order changes with Apply, which is offered to those
    // who may change the definition.
    bt_Update_Sort_Ord->setEnabled(Enable_Btn);
}

void TFrm_Define_Range::Move_Sort_Order(int step) {
    const int row = Lst_Sort_selected->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= Lst_Sort_selected->count())
        return;
    // The item is out of the list before it goes in at its new position. Moving row 0 down in a
    // list of three takes it out, leaves two, and inserts it at 1, between them.
    Lst_Sort_selected->insertItem(to, Lst_Sort_selected->takeItem(row));
    Lst_Sort_selected->setCurrentRow(to);
    bt_Update_Sort_Ord->setEnabled(Enable_Btn);
}

void TFrm_Define_Range::bt_Update_Sort_OrdClick() {
    // The order of the list is the order of sorting, first item first, and the whole list is
    // handed over to be saved.
    QList<QbfSortField> order;
    for (int i = 0; i < Lst_Sort_selected->count(); ++i)
        order << QbfSortField{Lst_Sort_selected->item(i)->data(Qt::UserRole).toString(),
                              Lst_Sort_selected->item(i)->text()};
    Save_Qbf_Sort(QBF_TYPE, QBF_OBJ_NO, Qfs_No, order);
    bt_Update_Sort_Ord->setEnabled(false);
}

void TFrm_Define_Range::btn_view_allClick() {
    // Counts as a selection although the SQL is left as it was, so the caller goes on with all
    // rows.
    Range_was_selected = true;
    accept();
}

// The ranges of the current definition: false when the user left the range entry of a run.
bool TFrm_Define_Range::askRanges(bool forRun, QbfFilter& filter, bool& hasFields) {
    if (Cbx_Qbf_By_filter->isChecked())
        QBF_BY_FILTER = true;
    // Read from storage and not taken from m_fields, so a run uses what is saved. A definition
    // without fields succeeds with an empty filter and asks nothing.
    const QList<QbfField> fields = Read_Qbf_Fields(QBF_TYPE, QBF_OBJ_NO, Qfs_No);
    hasFields = !fields.isEmpty();
    if (!hasFields)
        return true;
    // When no field allows input there is nothing to ask, and the range dialog is confirmed unseen
    // with the stored defaults.
    const bool anyInput =
        std::any_of(fields.begin(), fields.end(), [](const QbfField& f) { return f.getRange; });
    TFrm_Select_Range range(this);
    range.QBF_OBJ_No = QBF_OBJ_NO;
    range.QBF_TYPE = QBF_TYPE;
    range.Old_Selected_Range = Qfs_No;
    range.Qbf_by_Filter = QBF_BY_FILTER;
    range.Db_Kind = QBF_QRY ? QBF_QRY->dbKind() : DbKind::SQLite;
    // Built before it is shown, because the unseen route needs the lines as well; the dialog then
    // finds itself built and does not repeat it.
    range.In_Show();
    if (anyInput)
        Show_Modal(&range);
    else
        range.Bt_GoClick();
    filter = {range.Filter_Result, range.Desc_Condition};
    // Leaving the range entry stops a run. For a continuity check the result is true even so, and
    // the filter is empty.
    return range.Qbf_was_activated || !forRun;
}

// Asks for the ranges, puts filter and order into the query's SQL, opens it if this dialog is to
// do so, and prints the report named in the definition. Nothing is changed when there is no query
// or the user leaves the range entry.
void TFrm_Define_Range::Bt_RunClick() {
    if (!QBF_QRY)
        return;
    QbfFilter filter;
    bool hasFields = false;
    if (!askRanges(true, filter, hasFields))
        return;
    const QString order = Get_OrdStr(QBF_TYPE, QBF_OBJ_NO, Qfs_No);
    // The data set has no filter of its own: "By Filter" narrows the rows by the same SQL condition.
    const QString sql =
        Qbf_Rewrite_Sql(QBF_QRY->sqlText(), {true, hasFields, filter.filter, filter.desc, order});
    Show_Debug_Msg(sql);
    // Closed before the SQL changes. With Activate_qry off the query is left closed with the new
    // SQL, for the caller to open.
    QBF_QRY->Close();
    QBF_QRY->setSqlText(sql);
    if (Activate_qry) {
        try {
            QBF_QRY->Open();
        } catch (const std::exception&) {
            // If the query cannot be opened its SQL is shown, and the run still goes on and closes
            // the dialog as selected.
            Show_Msg(sql);
        }
    }
    const auto def = Read_Qbf_Def(QBF_TYPE, QBF_OBJ_NO, Qfs_No);
    if (def && !def->repName.isEmpty() && Activate_qry)
        Report_Service().Run_Rave_Report(QBF_QRY, QBF_QRY_DET, def->repName, def->type, def->objNo, 0, 1, 1,
                                         QString());
    Range_was_selected = true;
    accept();
}

// Looks for gaps in a running number. The definition's sort order says which field is the number
// and which are the group and the date; the query is reopened in that order, its rows are copied
// out and compared, and the gaps go into the result table.
void TFrm_Define_Range::Bt_Check_PersClick() {
    if (!QBF_QRY)
        return;
    QbfFilter filter;
    bool hasFields = false;
    // The result needs no test, since askRanges returns true in each case when it is not asked for
    // a run.
    askRanges(false, filter, hasFields);
    const QString order = Get_OrdStr(QBF_TYPE, QBF_OBJ_NO, Qfs_No);
    const ContinuityRoles roles = Continuity_Roles(order);
    // Leaves before the query is touched when the order names no number field, or one of two
    // characters or fewer.
    if (roles.number.trimmed().size() <= 2)
        return;
    QBF_QRY->Close();
    QBF_QRY->setSqlText(
        Qbf_Rewrite_Sql(QBF_QRY->sqlText(), {false, hasFields, filter.filter, filter.desc, order}));
    QBF_QRY->Open();
    QString descField;
    // A group code is explained by a description column if the query has one. The name with
    // XQLookUp_ is preferred to the one with DBSELECT_; without either the column stays hidden.
    if (!roles.group.isEmpty()) {
        if (QBF_QRY->hasField("XQLookUp_" + roles.group.trimmed()))
            descField = "XQLookUp_" + roles.group.trimmed();
        else if (QBF_QRY->hasField("DBSELECT_" + roles.group.trimmed()))
            descField = "DBSELECT_" + roles.group.trimmed();
    }
    const bool hasDate = !roles.date.isEmpty();
    const QStringList headings = {roles.group,
                                  QString(),
                                  hasDate ? Translate_Word(QStringLiteral("First Date/Gap start"))
                                          : QString(),
                                  Translate_Word(QStringLiteral("First Rec./Last Rec. Nr.")),
                                  hasDate ? Translate_Word(QStringLiteral("Last Date/Gap Ended")) : QString(),
                                  Translate_Word(QStringLiteral("Last Rec./Rec. Nr. After Gap")),
                                  Translate_Word(QStringLiteral("Missing Records"))};
    // A width of 0 marks a column with nothing to show, which is hidden below. Without a group and
    // a date, the two record numbers and the missing count remain.
    const int widths[] = {roles.group.isEmpty() ? 0 : 150,
                          descField.isEmpty() ? 0 : 175,
                          hasDate ? 175 : 0,
                          175,
                          hasDate ? 175 : 0,
                          175,
                          175};
    for (int c = 0; c < 7; ++c) {
        setCell(Pers_Res_Grid, 0, c, headings[c]);
        Pers_Res_Grid->setColumnWidth(c, widths[c]);
        Pers_Res_Grid->setColumnHidden(c, widths[c] == 0);
    }
    // With two records or fewer no check is made and the results page is not opened.
    if (!QBF_QRY->Active() || QBF_QRY->RecordCount() <= 2)
        return;
    QList<ContinuityRow> rows;
    // The rows are copied out so that the comparison works on plain values, and the query goes
    // back to its first record afterwards. Group, description and date are read just when the
    // query has them.
    for (QBF_QRY->First(); !QBF_QRY->Eof(); QBF_QRY->Next()) {
        ContinuityRow r;
        if (!roles.group.isEmpty())
            r.group = QBF_QRY->FieldByName(roles.group).AsString();
        if (!descField.isEmpty())
            r.desc = QBF_QRY->FieldByName(descField).AsString();
        if (hasDate)
            r.date = QBF_QRY->FieldByName(roles.date).AsDateTime();
        r.number = QBF_QRY->FieldByName(roles.number).AsInteger();
        rows << r;
    }
    QBF_QRY->First();
    const ContinuityReport rep = Check_Continuity(rows, !roles.group.isEmpty());
    for (const ContinuityResult& r : rep.rows) {
        // Results go into the blank last row, and a new blank one is added after each. The first
        // result in a fresh table fills row 1 and the table grows from two rows to three.
        const int row = Pers_Res_Grid->rowCount() - 1;
        const QStringList cells = {r.group,
                                   r.desc,
                                   hasDate ? dateTimeText(r.firstDate) : QString(),
                                   QString::number(r.firstNumber),
                                   hasDate ? dateTimeText(r.lastDate) : QString(),
                                   QString::number(r.lastNumber),
                                   r.missing < 0   ? Translate_Word(QStringLiteral("No Missing Records"))
                                   : r.missing > 0 ? QString::number(r.missing)
                                                   : QString()};
        for (int c = 0; c < 7; ++c)
            setCell(Pers_Res_Grid, row, c, cells[c]);
        Pers_Res_Grid->setRowCount(row + 2);
    }
    lbl_missing->setText(Translate_Word(QStringLiteral("Missing Records")) + QStringLiteral(" : ") +
                         QString::number(rep.totalMissing));
    // The printout carries the SQL that gave these rows as its description.
    XQ_PRINT_STG_PERS_RESULT->XQ_REP_STG_Desc = QBF_QRY->sqlText();
    // The page becomes a tab at the first check and is reused by later ones.
    if (Pages->indexOf(Tbs_Pers_Result) < 0)
        Pages->addTab(Tbs_Pers_Result, Translate_Word(QStringLiteral("Continuity Check Results")));
    Pages->setCurrentWidget(Tbs_Pers_Result);
}

// --- the button

TXQQBF::TXQQBF(QWidget* owner) : QPushButton(owner) {
    // This is the shared settings record, not a copy, so a folder filled in here holds for the
    // rest of the program as well. Fewer than three characters cannot even name a drive's root.
    GeneralSettings& s = generalSettings();
    if (s.picDir.trimmed().size() < 3)
        s.picDir = QStringLiteral("C:\\Quenta\\pictures");
    const QString pic = Picture_File(QStringLiteral("qbf.bmp"));
    if (!pic.isEmpty())
        setIcon(QIcon(pic));
    resize(75, 25);
    setCursor(Qt::PointingHandCursor);
    setText(QStringLiteral("QBF"));
    connect(this, &QPushButton::clicked, this,
            [this] { guarded("TXQQBF.Click", [this] { XQ_QBF_Click(); }); });
}

// Opens the editor for the query set on this button. The editor works on that query through its
// pointer, so its SQL is changed when the dialog returns and there is no result to collect.
void TXQQBF::XQ_QBF_Click() {
    try {
        if (shortcutState().designMode)
            Design_Shortcut(this, QStringLiteral("XQQBF"));
        // The exception leads to the handler at the end, so a missing query and any failure in the
        // editor show the same message. A query that exists but is closed gets its own.
        if (!XQ_QBF_QRY)
            throw std::runtime_error("no query");
        if (!XQ_QBF_QRY->Active()) {
            Show_Msg(Translate_Word(QStringLiteral("Query not active")));
            return;
        }
        TFrm_Define_Range editor(window());
        editor.QBF_TYPE = XQ_QBF_TYPE;
        editor.QBF_QRY = XQ_QBF_QRY;
        editor.QBF_QRY_DET = XQ_QBF_QRY_DET;
        editor.QBF_OBJ_NO = XQ_QBF_OBJ_NO;
        editor.QBF_BY_FILTER = XQ_QBF_BY_FILTER;
        Show_Modal(&editor);
    } catch (...) {
        Show_Msg(Translate_Word(QStringLiteral("Query not Created")));
    }
}

// Connects the editor to the grid builder's step. The query is lent for the length of the call and
// stays the builder's own.
void Install_Qbf_Range_Step() {
    Qbf_Range_Step() = [](TQZRZQQuery& query, int tableId, bool skip) {
        TFrm_Define_Range editor;
        editor.QBF_TYPE = QStringLiteral("T");
        editor.QBF_OBJ_NO = tableId;
        editor.QBF_QRY = &query;
        // The editor rewrites the SQL but leaves the opening to the builder, which opens the query
        // at the end of its build.
        editor.Activate_qry = false;
        // A skipped step counts as confirmed: the editor is not shown and the query's SQL stays as
        // it was. Otherwise the answer is false when the user leaves the editor without running or
        // viewing all.
        if (skip)
            editor.Range_was_selected = true;
        else
            Show_Modal(&editor);
        return editor.Range_was_selected;
    };
}
