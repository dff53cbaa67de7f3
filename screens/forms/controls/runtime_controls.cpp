/*
 * Builds the controls of a data-entry screen from field definitions and ties them to the fields of
 * a query. Some are bound to their field directly; check boxes, radio groups, masks, pickers and
 * colour panels instead work through a hidden data edit, whose text changes repaint them and whose
 * writeField stores what the user enters. The factories share an order: create the control, bind
 * it, run common() for name, place and font, then attrs(), which may hide or lock it and adds its
 * default and mandatory entries to the shared screen build state. The Sync functions read the row
 * into the controls again without writing to it, and Free_Child_Ctrls ends the life of a
 * container's controls.
 */
#include "screens/forms/controls/runtime_controls.h"

#include "core/db/sql_text.h"
#include "core/forms/db_lookup_combo.h"
#include "screens/forms/controls/font_targets.h"
#include "screens/forms/lookup/db_select.h"

#include "core/db/db_query.h"
#include "core/forms/db_edit_binding.h"
#include "core/forms/modal.h"
#include "core/runtime/guard.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/datetime.h"
#include "core/values/definition_reads.h"
#include "core/values/value_readers.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/dialogs/column_entry.h"
#include "screens/query/calc_fields.h"
#include "screens/query/calc_handler.h"
#include "screens/query/screen_registry.h"

#include <QColorDialog>
#include <QDateEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <limits>

namespace {
// Dynamic property of a visible control that points to its hidden data edit. It also serves
// controls reached without a Brother member, such as the date-and-time one.
const char* const kBrother = "DataEdit";
constexpr int kWhite = 0xFFFFFF;

// The "X" keeps the two numbers apart: kind 12 with field 5 gives "VAL_12X5", kind 1 with field 25
// gives "VAL_1X25".
QString ctrlName(const QString& prefix, const KindFieldDef& def) {
    return prefix + QString::number(def.KINDID) + QLatin1Char('X') + QString::number(def.FIELDID);
}

// A container that never had the property set gives an invalid QVariant, which reads as false, so
// only a panel marked on purpose counts. A null container counts as unmarked.
bool onControlGridPanel(const QWidget* container) {
    return container && container->property("ControlGridPanel").toBool();
}

// Says which rectangle of the definition a control takes. DataAtSelectLeft is the data rectangle
// moved to the left edge of the description one.
enum class Place { Data, Select, Label, SelectLabel, DataAtSelectLeft };

void place(QWidget* c, const KindFieldDef& d, Place p) {
    switch (p) {
    case Place::Data:
        c->setGeometry(d.DATALEFT, d.DATATOP, d.DATAWIDTH, d.DATAHEIGHT);
        break;
    case Place::DataAtSelectLeft:
        c->setGeometry(d.SELECTLEFT, d.DATATOP, d.DATAWIDTH, d.DATAHEIGHT);
        break;
    case Place::Select:
        c->setGeometry(d.SELECTLEFT, d.SELECTTOP, d.SELECTWIDTH, d.SELECTHEIGHT);
        break;
    case Place::Label:
        // The height in the definition is only a lower bound: with LABELHEIGHT 10 and a size hint
        // of 16 the label gets 16.
        c->setGeometry(d.LABELLEFT, d.LABELTOP, d.LABELWIDTH,
                       std::max(d.LABELHEIGHT, c->sizeHint().height()));
        break;
    case Place::SelectLabel:
        c->setGeometry(d.SELECTLABELLEFT, d.SELECTLABELTOP, d.SELECTLABELWIDTH,
                       std::max(d.SELECTLABELHEIGHT, c->sizeHint().height()));
        break;
    }
}

// The font number of a member placed by its data, description or caption numbers.
int placeFont(const KindFieldDef& d, Place p) {
    switch (p) {
    case Place::Data:
    case Place::DataAtSelectLeft:
        return d.DATACFONT;
    case Place::Select:
        return d.SELECTCFONT;
    case Place::Label:
        return d.LABELCFONT;
    case Place::SelectLabel:
        return d.SELECTCLABELFONT;
    }
    // Reached only by a value outside the enum; a negative number keeps the control's own font.
    return -1;
}
// Means "take the font of the place". It can't be -1, because -1 is itself a valid argument: the
// colour panel passes it to keep its own font.
constexpr int kFontByPlace = std::numeric_limits<int>::min();

// Name, parent, direction, place, font and hint, the steps every member takes. A font number the
// program's font list lacks (or a negative one) keeps the control's own font.
void common(QWidget* c, QWidget* container, const KindFieldDef& d, const QString& prefix, Place p,
            int font = kFontByPlace) {
    c->setParent(container);
    c->setObjectName(ctrlName(prefix, d));
    bool fromParent = true;
    // The direction is set only when the definition or a grid panel decides it. A control without
    // a direction of its own goes on following its parent, also when the parent's direction
    // changes later.
    const Qt::LayoutDirection dir = Bidi_From_Attr(container, d.HEBREW_ENABLED, fromParent);
    if (!fromParent)
        c->setLayoutDirection(dir);
    place(c, d, p);
    Apply_Font_Number(c, font == kFontByPlace ? placeFont(d, p) : font);
    // A blank HINT falls back to the field name, so a control with hints enabled shows at least
    // that.
    const QString hint = Translate_Gen_Word(d.HINT.trimmed().isEmpty() ? Trim_Right(d.FIELDNAME) : d.HINT);
    if (d.ENABLEHINT.trimmed() == QLatin1String("T"))
        c->setToolTip(hint);
    // Qt doesn't show a child added to a parent that is already on screen until it is told to.
    // This must run before attrs(), or it would bring a HIDDEN control back.
    c->setVisible(true);
}

// Paints the background a colour rule gives for the field. Controls on a grid panel keep their own
// palette, and so does a control whose colour number gives no valid colour.
void colour(QWidget* c, QWidget* container, TQZRZQQuery* q, const QString& field) {
    if (onControlGridPanel(container))
        return;
    const QColor col = Color_From_Number(Get_Field_Color(q, field));
    if (!col.isValid())
        return;
    QPalette pal = c->palette();
    pal.setColor(QPalette::Base, col);
    c->setPalette(pal);
}

// Call this after common(), which makes the control visible, and once per control, since each call
// can append to the default and mandatory lists.
void attrs(QWidget* c, const KindFieldDef& d) {
    Set_Field_Attr(c, d.BEHAVE, d.DEFAULT_VALUE, d.FIELDDISPLAYLABEL);
}

// The hidden data edit of a visible control; the control shows the row now and after each change.
TMyDbEdit* hiddenEdit(QWidget* container, TQZRZQQuery* q, const KindFieldDef& d, QWidget* visible,
                      std::function<void(TMyDbEdit*)> sync) {
    // The edit is a sibling of the visible control, not its child, and each holds a pointer to the
    // other.
    auto* e = new TMyDbEdit(container, q, Trim_Right(d.FIELDNAME));
    e->setObjectName(ctrlName(QStringLiteral("DbEdit_"), d));
    e->setVisible(false);
    e->Brother = visible;
    visible->setProperty(kBrother, QVariant::fromValue<QObject*>(e));
    // textChanged also fires when the program sets the text, so a change of row reaches the
    // control. With visible as the context object Qt drops the connection when that control is
    // destroyed, and sync can't run on a dead one.
    QObject::connect(e, &QLineEdit::textChanged, visible,
                     [sync, e] { guarded("Brother", [&] { sync(e); }); });
    // The first showing can't wait for a signal, as the edit may already hold its text. sync is
    // handed the edit because the callers assign their control's Brother only after this function
    // returns.
    sync(e);
    return e;
}

// Gives null when the property is missing or holds an object of another class.
template <class T> T* brotherOf(QObject* visible) {
    return qobject_cast<T*>(visible->property(kBrother).value<QObject*>());
}

// A yes/no control writes "T" or "F" through its data edit.
void writeLogical(TMyDbEdit* e, bool on, const char* where) {
    guarded(where, [e, on] {
        if (e)
            e->writeField(on ? QStringLiteral("T") : QStringLiteral("F"));
    });
}

// The row's date-time in a picker or a date-and-time control.
template <class Picker> void showDateTime(Picker* p, TMyDbEdit* e) {
    // With a closed or empty query, or a field the query lacks, the control keeps what it shows.
    TQZRZQQuery* q = e->query();
    if (!q || !q->Active() || q->IsEmpty() || q->FindField(e->fieldName()).index() < 0)
        return;
    const DateTime v = q->FindField(e->fieldName()).AsDateTime();
    // The date-and-time control takes the program's own DateTime, the Qt pickers a QDateTime.
    if constexpr (std::is_same_v<Picker, TXQ_DATETIMEPICKER>)
        p->setdateandtime(v);
    else
        p->setDateTime(v.toQDateTime());
}

// Direct children only: the two buttons inside a TMyRadio, for example, must not be handled as
// controls in their own right.
QList<QWidget*> childrenOf(QWidget* container) {
    return container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}
} // namespace

// ----------------------------------------------------------------------------------------------
// Classes

TDBEdit::TDBEdit(QWidget* parent, TQZRZQQuery* query, const QString& fieldName)
    : QLineEdit(parent), m_query(query), m_field(fieldName),
      m_binding(new DbEditBinding(this, query, fieldName)) {}

QString TDBEdit::fieldText() const {
    // Having no row and having no such field both read as an empty string, which the yes/no
    // controls show as "F" and the colour panel reads as 0.
    if (!m_query || !m_query->Active() || m_query->IsEmpty())
        return QString();
    const TField f = m_query->FindField(m_field);
    return f.index() < 0 ? QString() : f.AsString();
}

// Writes on a closed query are dropped. A query in Browse state is put into edit first; one
// already editing or inserting stays in its state, so several writes land in the same pending row.
void TDBEdit::writeField(const QVariant& value) {
    if (!m_query || !m_query->Active())
        return;
    if (m_query->state() == TQZRZQQuery::State::Browse)
        m_query->Edit();
    m_query->FieldByName(m_field).setValue(value);
    m_binding->refresh();
}

void TDBEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    if (OnDblClick)
        guarded("DBEdit.DblClick", [this] { OnDblClick(this); });
}

// Qt handles the loss of focus first, then exited lets Make_Check_Ctrl store the state of the box.
void TMyCheck::focusOutEvent(QFocusEvent* e) {
    QCheckBox::focusOutEvent(e);
    emit exited();
}

// The mouse button isn't looked at, so releasing any of them counts.
void TMyColorPanel::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    emit released();
}

TMyRadio::TMyRadio(QWidget* parent) : QGroupBox(parent) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 2; ++i) {
        m_items[i] = new QRadioButton(this);
        layout->addWidget(m_items[i]);
        // clicked fires for the user's choice and not for setChecked, so setItemIndex can show a
        // row without itemChosen writing it back.
        connect(m_items[i], &QRadioButton::clicked, this, [this, i] { emit itemChosen(i); });
    }
}

void TMyRadio::setItems(const QString& falseCaption, const QString& trueCaption) {
    m_items[0]->setText(falseCaption);
    m_items[1]->setText(trueCaption);
}

// Gives 1 for the true choice, 0 for the false one and -1 while neither is chosen.
int TMyRadio::itemIndex() const {
    return m_items[1]->isChecked() ? 1 : m_items[0]->isChecked() ? 0 : -1;
}

void TMyRadio::setItemIndex(int index) {
    // Any other index is ignored and the present choice stays; -1 doesn't clear the group.
    if (index >= 0 && index < 2)
        m_items[index]->setChecked(true);
}

void TMyColorPanel::setColourNumber(int number) {
    const QColor c = Color_From_Number(number);
    QPalette p = palette();
    p.setColor(QPalette::Window, c.isValid() ? c : QColor(Qt::white));
    setPalette(p);
    // Without this a plain child frame would not paint its Window colour and the number would have
    // no visible effect.
    setAutoFillBackground(true);
}

TPn_Tbl::TPn_Tbl(QWidget* parent) : QFrame(parent), Pnl_Qry(new TQZRZQQuery(this)) {}
TPn_Tbl::~TPn_Tbl() = default;

TMyDbEdit* Date_And_Time_Brother(const TXQ_DATETIMEPICKER* control) {
    // brotherOf takes a plain QObject but only reads a property, so casting the const away changes
    // nothing in the control.
    return brotherOf<TMyDbEdit>(const_cast<TXQ_DATETIMEPICKER*>(control));
}

// ----------------------------------------------------------------------------------------------
// Rules

Qt::LayoutDirection Bidi_From_Attr(const QWidget* container, const QString& hebrewEnabled, bool& fromParent) {
    // The order of the tests matters: on a grid panel even "T" gives left to right. Only a value
    // that is neither "T" nor "F", off a grid panel, sets fromParent and returns the container's
    // direction.
    const QString h = hebrewEnabled.trimmed();
    fromParent = false;
    if (h == QLatin1String("F") || onControlGridPanel(container))
        return Qt::LeftToRight;
    if (h == QLatin1String("T"))
        return Qt::RightToLeft;
    fromParent = true;
    return container ? container->layoutDirection() : Qt::LeftToRight;
}

void Set_Field_Attr(QWidget* c, const QString& behave, const QString& defaultValue,
                    const QString& displayLabel) {
    // Works on the one control it is given. BEHAVE holds a single word, so HIDDEN, VIEW and MUST
    // exclude each other; case and outer blanks don't matter. VIEW leaves a label as it is.
    const QString b = behave.trimmed().toUpper();
    const bool hidden = b == QLatin1String("HIDDEN"), view = b == QLatin1String("VIEW");
    if (hidden || view) {
        if (qobject_cast<QLabel*>(c)) {
            if (hidden)
                c->setVisible(false);
        } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
            // VIEW makes an edit read-only rather than disabled, so its text can still be selected
            // and copied. Check boxes and radio groups have no such mode here and are disabled.
            hidden ? e->setVisible(false) : e->setReadOnly(true);
        } else if (qobject_cast<TMyCheck*>(c) || qobject_cast<TMyRadio*>(c)) {
            hidden ? c->setVisible(false) : c->setEnabled(false);
        } else if (qobject_cast<QDateTimeEdit*>(c)) {
            // A hidden picker is disabled too, so that the tab order skips it.
            c->setEnabled(false);
            if (hidden)
                c->setVisible(false);
        } else if (auto* dt = qobject_cast<TXQ_DATETIMEPICKER*>(c)) {
            // The state goes on the two parts and not on the control around them, so whoever
            // enables the control again has to enable the parts as well.
            for (QWidget* part :
                 {static_cast<QWidget*>(dt->Date_Part), static_cast<QWidget*>(dt->Time_Part)}) {
                part->setEnabled(false);
                if (hidden)
                    part->setVisible(false);
            }
        }
    }
    // The lists are shared by the whole screen being built and hold one entry per control, not per
    // field: the label factories come through here too, so a MUST field with a label adds both. A
    // default is recorded whatever BEHAVE says, even for a hidden control.
    ScreenBuildState& s = screenBuildState();
    if (!defaultValue.isEmpty())
        s.defaults.append({defaultValue, c});
    if (b == QLatin1String("MUST"))
        s.mandatory.append({displayLabel, c});
}

int Get_Field_Color(TQZRZQQuery* query, const QString& fieldName) {
    // The query's Tag leads to its table entry, whose colour list is searched by field name. No
    // query, entry or rule means white.
    TTblObject* entry = query ? Find_Tbl_Object(query->Tag) : nullptr;
    TMyColor_Obj* rule = entry ? entry->Color_Lst.find(fieldName.trimmed()) : nullptr;
    if (!rule)
        return kWhite;
    int line = rule->Color_num;
    try {
        if (line < 0) {
            const TField f = query->FieldByName(rule->Color_Fld);
            line = rule->Is_Boolean ? (f.AsString().trimmed() == QLatin1String("T") ? 1 : 0)
                                    : int(f.AsInteger());
        }
        int colourValue = kWhite;
        return Get_Val_Fld_Int(rule->Color_Tbl, line, QStringLiteral("COLOR"), colourValue) ? colourValue
                                                                                            : kWhite;
    } catch (const std::exception&) {
        return kWhite; // a rule over a missing field paints nothing
    }
}

// ----------------------------------------------------------------------------------------------
// Factory

namespace {
// An edit of a field of the query's own table takes what its column holds, and is named by its label.
void fitToColumn(QLineEdit* e, const TQZRZQQuery* query, const QString& field, const KindFieldDef& d) {
    if (query)
        Fit_Edit_To_Column(e, query->updateTable(), field, Translate_Word(d.FIELDDISPLAYLABEL.trimmed()));
}
} // namespace

TDBEdit* Make_Data_Edit_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d) {
    const QString calc = Calc_Field_Name(d);
    const int t = d.FIELDTYPEID;
    // The detail edit binds codes 200 to its calculated column, but 300 and 400 to FIELDNAME.
    const bool calcBound = !calc.isEmpty() && !(t == 300 || t == 400);
    auto* e = new TDBEdit(container, query, calcBound ? calc : Trim_Right(d.FIELDNAME));
    common(e, container, d, QStringLiteral("VAL_"), Place::Data);
    attrs(e, d);
    // Colour and column width are asked for under the name the edit is bound to, so an edit on a
    // calculated column follows that column and not FIELDNAME.
    colour(e, container, query, e->fieldName());
    fitToColumn(e, query, e->fieldName(), d);
    return e;
}

TMyMaskEdit* Make_Mask_Edit_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d) {
    // The visible control has to exist before hiddenEdit, which fills it at once.
    auto* m = new TMyMaskEdit(container);
    TMyDbEdit* e =
        hiddenEdit(container, query, d, m, [m](TMyDbEdit* e) { m->setText(Trim_Right(e->fieldText())); });
    m->Brother = e;
    // The prefix is "Val_" here but "VAL_" on the plain data edit. Qt compares object names by
    // case, so a search by name must use the right spelling for the kind of control.
    common(m, container, d, QStringLiteral("Val_"), Place::Data);
    m->setInputMask(Qt_Input_Mask(Field_Format(d)));
    QObject::connect(m, &QLineEdit::editingFinished, m, [m] {
        guarded("MaskEdit", [m] {
            // setText clears the modified flag and typing sets it, so merely passing through the
            // field writes nothing and doesn't put the query into edit.
            if (m->Brother && m->isModified())
                m->Brother->writeField(m->text());
        });
    });
    // hiddenEdit filled the control before it had its mask; the value is set again so that it is
    // laid out by the mask.
    m->setText(Trim_Right(e->fieldText()));
    attrs(m, d);
    colour(m, container, query, Trim_Right(d.FIELDNAME));
    fitToColumn(m, query, Trim_Right(d.FIELDNAME), d);
    return m;
}

TMyCheck* Make_Check_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d) {
    auto* c = new TMyCheck(container);
    c->Brother = hiddenEdit(container, query, d, c, [c](TMyDbEdit* e) {
        c->setChecked(e->fieldText().trimmed() == QLatin1String("T"));
    });
    common(c, container, d, QStringLiteral("Val_"), Place::Data);
    c->setText(Translate_Word(d.FIELDDISPLAYLABEL.trimmed()));
    // clicked comes from the user only. setChecked in the sync above doesn't raise it, so showing
    // a row never writes to it.
    QObject::connect(c, &QCheckBox::clicked, c, [c](bool on) { writeLogical(c->Brother, on, "MyCheck"); });
    // Leaving the box writes it again, so that a box left untouched still stores "F"; not when read-only.
    QObject::connect(c, &TMyCheck::exited, c, [c] {
        TMyDbEdit* e = c->Brother;
        if (e && e->query() && e->query()->Active() && !e->isReadOnly())
            writeLogical(e, c->isChecked(), "MyCheck_onexit");
    });
    attrs(c, d);
    colour(c, container, query, Trim_Right(d.FIELDNAME));
    return c;
}

TMyRadio* Make_Radio_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d) {
    auto* r = new TMyRadio(container);
    r->Brother = hiddenEdit(container, query, d, r, [r](TMyDbEdit* e) {
        // Anything but "T", an empty field included, shows the false choice.
        r->setItemIndex(e->fieldText().trimmed() == QLatin1String("T") ? 1 : 0);
    });
    common(r, container, d, QStringLiteral("Val_"), Place::Data);
    // The first caption belongs to index 0, which is stored as "F", the second to index 1, stored
    // as "T". Swapping them would turn the stored values round.
    r->setItems(Translate_Word(d.FALSEVALUE), Translate_Word(d.TRUEVALUE));
    QObject::connect(r, &TMyRadio::itemChosen, r,
                     [r](int i) { writeLogical(r->Brother, i == 1, "MyRadio"); });
    attrs(r, d);
    colour(r, container, query, Trim_Right(d.FIELDNAME));
    return r;
}

TMyDate_Or_Time* Make_Date_Or_Time_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d,
                                        bool date) {
    auto* p = new TMyDate_Or_Time(container);
    p->setDisplayFormat(date ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("HH:mm:ss"));
    if (date) {
        // Day 0 is a date never entered: it shows empty, as the date-and-time panel's does.
        p->setMinimumDate(DateTime(0).toQDateTime().date());
        // Qt shows this text whenever the picker stands at its minimum. It is a blank and not an
        // empty string, because an empty special text switches the feature off.
        p->setSpecialValueText(QStringLiteral(" "));
        p->setDate(p->minimumDate());
    }
    // Comes after the minimum is set: if there is no row to show, the picker stays at day 0 and
    // looks empty.
    p->Brother = hiddenEdit(container, query, d, p, [p](TMyDbEdit* e) { showDateTime(p, e); });
    common(p, container, d, QStringLiteral("Val_"), Place::Data);
    QObject::connect(p, &QDateTimeEdit::editingFinished, p, [p, date] {
        guarded("MyDate_Or_Time", [p, date] {
            if (!p->Brother)
                return;
            const DateTime v = DateTime::fromQDateTime(p->dateTime());
            // Date-times count in days, with the time as the fraction. From 45000.75 a date picker
            // stores 45000 and a time picker 0.75, which is 18:00.
            p->Brother->writeField(date ? std::floor(v.days()) : v.timeFraction());
        });
    });
    attrs(p, d);
    colour(p, container, query, Trim_Right(d.FIELDNAME));
    return p;
}

TXQ_DATETIMEPICKER* Make_Date_And_Time_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d) {
    auto* p = new TXQ_DATETIMEPICKER(container);
    // The returned edit isn't kept in a member; Date_And_Time_Brother finds it again through the
    // property set by hiddenEdit.
    hiddenEdit(container, query, d, p, [p](TMyDbEdit* e) { showDateTime(p, e); });
    common(p, container, d, QStringLiteral("Val_"), Place::Data);
    QObject::connect(p, &TXQ_DATETIMEPICKER::Click, p, [p] {
        guarded("MyDate_and_Time", [p] {
            // Day and time are written together as one number, unlike the single pickers, which
            // store only their half.
            if (TMyDbEdit* e = Date_And_Time_Brother(p))
                e->writeField(p->Date_And_Time.days());
        });
    });
    attrs(p, d);
    colour(p, container, query, Trim_Right(d.FIELDNAME));
    return p;
}

TDbSelect* Make_Db_Select_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d, bool editable) {
    auto* s = new TDbSelect(container);
    // The list and locate SQL take the current row's field references; the list SQL again on each entry.
    const auto filled = [query](const QString& sql) {
        // Without an open query and a current row the SQL is passed on with its field references
        // still in it.
        return query && query->Active() && !query->IsEmpty() ? Fill_Field_Refs(*query, sql) : sql;
    };
    // The source keeps its references unfilled. Each entry fills a fresh copy from it; filling the
    // already filled text again would tie the list to the first row.
    s->DbSel_Sql_source = QStringList{Put_Sql_No_Params(d.LOOKUP_SQL_1)};
    s->DbSel_Sql = QStringList{filled(s->DbSel_Sql_source.join(QLatin1Char('\n')))};
    s->DbSel_Loc_Sql = filled(Put_Sql_No_Params(d.LOOKUP_SQL_2));
    // The lambda holds the plain query pointer, so the query must stay alive as long as the
    // control can be entered.
    s->OnEnter = [s, filled](QObject*) {
        s->DbSel_Sql = QStringList{filled(s->DbSel_Sql_source.join(QLatin1Char('\n')))};
    };
    s->OnDblClick = [s](QObject* sender) { s->Db_Do_Select(sender); };
    s->OnExit = [s](QObject* sender) { s->Db_Do_Tran(sender); };
    s->OnChange = [s](QObject* sender) { s->Db_Do_Change(sender); };
    s->DbSel_Code_FNAME = d.LOOKUPBYFIELD.trimmed();
    s->DbSel_Desc_FNAME = d.LOOKUPRESULTBYFIELD.trimmed();
    s->DbSel_Str_Code = d.LOOKUP_STR_CODE.trimmed() == QLatin1String("T");
    s->Sel_DataBaseNumber = d.SELECTID;
    s->setDataField(query, Trim_Right(d.FIELDNAME));
    common(s, container, d, QStringLiteral("VAL_"), Place::Data);
    // Must stand before attrs(), which only ever sets read-only: a VIEW field then stays locked
    // even when editable is true.
    s->setReadOnly(!editable);
    attrs(s, d);
    colour(s, container, query, Trim_Right(d.FIELDNAME));
    return s;
}

TMyColorPanel* Make_Color_Panel_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d) {
    auto* p = new TMyColorPanel(container);
    p->Brother =
        hiddenEdit(container, query, d, p, [p](TMyDbEdit* e) { p->setColourNumber(e->fieldText().toInt()); });
    common(p, container, d, QStringLiteral("VAL_"), Place::Data, -1);
    QObject::connect(p, &TMyColorPanel::released, p, [p] {
        guarded("MyMouseUp", [p] {
            if (!p->Brother)
                return;
            // The dialog opens on the stored colour; text that is no number counts as 0.
            QColorDialog dialog(Color_From_Number(p->Brother->fieldText().toInt()));
            dialog.setObjectName(QStringLiteral("Clg_Select_Color"));
            if (Show_Modal(&dialog) != QDialog::Accepted)
                return;
            // Falls back to the colour the dialog is standing on when it reports no selected one.
            const QColor colour =
                dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
            // Red goes in the lowest byte, then green, then blue: red 255, green 128, blue 0 give
            // 255 + 128 * 256 = 33023. QColor::rgb() has red and blue the other way round and
            // can't be used in its place.
            const int number = colour.red() | colour.green() << 8 | colour.blue() << 16;
            p->setColourNumber(number);
            p->Brother->writeField(number);
        });
    });
    attrs(p, d);
    return p;
}

QPushButton* Make_Button_Ctrl(QWidget* container, const KindFieldDef& d) {
    auto* b = new QPushButton(container);
    common(b, container, d, QStringLiteral("BTN_"), Place::Data);
    // REPORTP travels with the button as a dynamic property, so a click handler can read it from
    // the sender. A value above 0 also marks the caption: "Print" becomes "X Print".
    b->setProperty("Tag", d.REPORTP);
    const QString caption = Translate_Word(d.FIELDDISPLAYLABEL.trimmed());
    b->setText(d.REPORTP > 0 ? QStringLiteral("X ") + caption : caption);
    return b;
}

QLabel* Make_Field_Label(QWidget* container, const KindFieldDef& d) {
    auto* l = new QLabel(container);
    common(l, container, d, QStringLiteral("LB_"), Place::Label);
    l->setText(Translate_Word(d.FIELDDISPLAYLABEL.trimmed()));
    // common() may have given the label the field's hint; here it is taken off again.
    l->setToolTip(QString());
    bool fromParent = true;
    const Qt::LayoutDirection dir = Bidi_From_Attr(container, d.HEBREW_ENABLED, fromParent);
    // Left alignment is used only when the definition itself asks for right to left. A direction
    // taken from the parent gives right alignment, whichever way the parent runs.
    l->setAlignment(fromParent || dir == Qt::LeftToRight ? Qt::AlignRight | Qt::AlignVCenter
                                                         : Qt::AlignLeft | Qt::AlignVCenter);
    attrs(l, d);
    return l;
}

QLabel* Make_Select_Label(QWidget* container, const KindFieldDef& d) {
    auto* l = new QLabel(container);
    common(l, container, d, QStringLiteral("SLB_"), Place::SelectLabel);
    l->setText(Translate_Word(d.SELECTFIELDDISPLAYLABEL.trimmed()));
    bool fromParent = true;
    const Qt::LayoutDirection dir = Bidi_From_Attr(container, d.HEBREW_ENABLED, fromParent);
    // Unlike the field label, this one keeps Qt's default alignment when the direction comes from
    // the parent.
    if (!fromParent)
        l->setAlignment(dir == Qt::LeftToRight ? Qt::AlignRight | Qt::AlignVCenter
                                               : Qt::AlignLeft | Qt::AlignVCenter);
    attrs(l, d);
    return l;
}

namespace {
// Shared by both kinds of description edit. attrs() is left out, so a description adds nothing to
// the default and mandatory lists.
TDBEdit* descEdit(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d, const QString& field) {
    auto* e = new TDBEdit(container, query, field);
    common(e, container, d, QStringLiteral("SVAL_"), Place::Select);
    colour(e, container, query, field);
    return e;
}
} // namespace

TDBEdit* Make_Select_Desc_Edit(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d) {
    TDBEdit* e = descEdit(container, query, d, Description_Field(d));
    // Replaces the hint from common(): a HINT of the definition is shown as written, and only the
    // field name standing in for it is translated.
    if (d.ENABLEHINT.trimmed() == QLatin1String("T"))
        e->setToolTip(d.HINT.trimmed().isEmpty() ? Translate_Gen_Word(Trim_Right(d.FIELDNAME)) : d.HINT);
    return e;
}

TDBEdit* Make_Db_Select_Desc_Edit(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d) {
    // The query has to deliver a column of this name: field CITY is described by DBSELECT_CITY. If
    // it doesn't, fieldText gives an empty string.
    return descEdit(container, query, d, QStringLiteral("DBSELECT_") + Trim_Right(d.FIELDNAME));
}

TDBEdit* Make_Value_Desc_Edit(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d,
                              const QString& prefix) {
    // The parts spell the column's name in the query. Prefix "P", result field NAME, SELECTID 12
    // and key field CODE give "P_X_NAME_X_12_X_CODE"; changing the order or the separator here
    // alone would break the match with the query.
    const QString x = QStringLiteral("_X_");
    auto* e = new TDBEdit(container, query,
                          prefix + x + d.LOOKUPRESULTBYFIELD.trimmed() + x + QString::number(d.SELECTID) + x +
                              d.LOOKUPBYFIELD.trimmed());
    common(e, container, d, QStringLiteral("VAL_"), Place::DataAtSelectLeft);
    colour(e, container, query, e->fieldName());
    return e;
}

TDBLookupComboBox* Make_Lookup_Combo_Ctrl(QWidget* container, TQZRZQQuery* query, const KindFieldDef& d,
                                          const QString& prefix) {
    // The combo is bound to the prefixed column, such as "P_CITY" for prefix "P" and field CITY,
    // not to the field itself.
    const QString field = prefix + QLatin1Char('_') + Trim_Right(d.FIELDNAME);
    auto* c = new TDBLookupComboBox(container, query, field);
    common(c, container, d, QStringLiteral("SVAL_"), Place::Select);
    colour(c, container, query, field);
    attrs(c, d);
    return c;
}

TPn_Tbl* Make_Sub_Table_Panel(QWidget* container, const KindFieldDef& d) {
    auto* p = new TPn_Tbl(container);
    // The panel sits in the description rectangle but takes the data font, hence the explicit font
    // number.
    common(p, container, d, QStringLiteral("Pn_Tbl"), Place::Select, d.DATACFONT);
    // Replaces the hint from common(): a blank HINT gives no tooltip here, where common() would
    // show the field name.
    p->setToolTip(d.ENABLEHINT.trimmed() == QLatin1String("T") ? d.HINT : QString());
    p->Information.Tableid = d.SELECTID;
    TblDef sub;
    // A table whose definition can't be read gets a refresh rate of 0.
    p->Information.Refresh_Rate = Read_Tbl_Def(d.SELECTID, sub) ? sub.TBL_REFRESH_RATE : 0;
    p->Information.KindId = d.KINDID;
    p->Information.FieldId = d.FIELDID;
    p->Information.Vars = d.LOOKUP_SQL_1;
    return p;
}

// ----------------------------------------------------------------------------------------------
// Refreshing

void Sync_Check_Radio_Ctrls(QWidget* container) {
    // Reads the field itself and not the hidden edit's text, so it also puts right a control that
    // drifted while that text stayed the same and raised no textChanged.
    for (QWidget* w : childrenOf(container)) {
        if (auto* c = qobject_cast<TMyCheck*>(w); c && c->Brother)
            c->setChecked(c->Brother->fieldText().trimmed() == QLatin1String("T"));
        else if (auto* r = qobject_cast<TMyRadio*>(w); r && r->Brother)
            r->setItemIndex(r->Brother->fieldText().trimmed() == QLatin1String("T") ? 1 : 0);
    }
}

void Sync_Color_Panels(QWidget* container) {
    for (QWidget* w : childrenOf(container))
        if (auto* p = qobject_cast<TMyColorPanel*>(w); p && p->Brother)
            p->setColourNumber(p->Brother->fieldText().toInt());
}

void Sync_Date_Pickers(QWidget* container) {
    for (QWidget* w : childrenOf(container))
        if (auto* p = qobject_cast<TMyDate_Or_Time*>(w); p && p->Brother)
            showDateTime(p, p->Brother.data());
}

void Sync_DateTime_Mask_Ctrls(QWidget* container) {
    for (QWidget* w : childrenOf(container)) {
        if (auto* p = qobject_cast<TXQ_DATETIMEPICKER*>(w)) {
            if (TMyDbEdit* e = Date_And_Time_Brother(p))
                showDateTime(p, e);
        } else if (auto* m = qobject_cast<TMyMaskEdit*>(w); m && m->Brother) {
            // setText also clears the modified flag, so typing not yet written is replaced by the
            // row's value and won't be stored when the field is left.
            m->setText(Trim_Right(m->Brother->fieldText()));
        }
    }
}

// Labels, buttons and colour panels match none of these classes and keep their state.
void Enable_Data_Ctrls(QWidget* container, bool enabled) {
    for (QWidget* w : childrenOf(container)) {
        if (qobject_cast<TMyCheck*>(w) || qobject_cast<TMyRadio*>(w) || qobject_cast<TDBEdit*>(w) ||
            qobject_cast<TMyMaskEdit*>(w) || qobject_cast<QDateTimeEdit*>(w)) {
            w->setEnabled(enabled);
        } else if (auto* p = qobject_cast<TXQ_DATETIMEPICKER*>(w)) {
            p->setEnabled(enabled);
            // Enabling the control isn't enough: Qt leaves a child disabled if it was disabled on
            // its own, as Set_Field_Attr does with these parts.
            p->Date_Part->setEnabled(enabled);
            p->Time_Part->setEnabled(enabled);
        }
    }
}

void Refresh_Data_Ctrls(QWidget* container, bool enabled) {
    // Date-and-time and mask controls are enabled or disabled below but not read again here;
    // Sync_DateTime_Mask_Ctrls does that and has to be called separately.
    Sync_Date_Pickers(container);
    Sync_Check_Radio_Ctrls(container);
    Sync_Color_Panels(container);
    Enable_Data_Ctrls(container, enabled);
}

namespace {
constexpr const char* kKeepThroughFree = "KeepThroughFree";
}

// A marked control is only hidden by Free_Child_Ctrls and stays a child of the container, so
// whoever marks it must show it again when it is needed.
void Keep_Through_Free(QWidget* w) {
    w->setProperty(kKeepThroughFree, true);
}

void Free_Child_Ctrls(QWidget* container) {
    // Works on a list taken beforehand, since deleting changes the container's own. Going
    // backwards, later controls go first, so a hidden edit is normally deleted before the control
    // it serves. The delete is immediate: don't call this from a signal handler of one of these
    // children.
    const QList<QWidget*> kids = childrenOf(container);
    for (auto it = kids.crbegin(); it != kids.crend(); ++it)
        if ((*it)->property(kKeepThroughFree).toBool())
            (*it)->hide();
        else
            delete *it;
}

// Both rectangles are relative to the parent, so the two must be siblings. Touching edges don't
// count: left 0 with width 10 and left 10 don't overlap. Visibility isn't looked at.
bool Ctrls_Overlap(const QWidget* a, const QWidget* b) {
    return a->geometry().intersects(b->geometry());
}
