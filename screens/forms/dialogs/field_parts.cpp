/*
 * Builds named controls and layouts for record forms and wires the code pickers. Make_Code_Picker
 * fills a picker's query settings and its two handlers, Make_Value_Code_Picker hands it the query
 * over one value table, and Picker_Row sets the finished picker beside the label made with it.
 * Pick_Then_Run replaces those handlers, so it has to come after the picker is made.
 */
#include "screens/forms/dialogs/field_parts.h"

#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

QString Translated_Caption(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

QLineEdit* Make_Named_Edit(QWidget* parent, const char* name, bool readOnly) {
    auto* e = Make_Named<QLineEdit>(parent, name);
    e->setReadOnly(readOnly);
    return e;
}

QWidget* Add_Named_Page(QTabWidget* pages, const char* name, const char* caption) {
    auto* page = Make_Named<QWidget>(pages, name);
    pages->addTab(page, Translated_Caption(caption));
    return page;
}

TSlctAdo* Make_Code_Picker(QWidget* parent, const char* name, const QString& sql, const QString& code,
                           const QString& desc) {
    auto* p = Make_Named<TSlctAdo>(parent, name);
    // The label is a sibling of the picker, not its child, so that a row or grid can place it. It
    // is in no layout until then; Picker_Row puts it in one.
    p->DLabel = new QLabel(parent);
    p->DLabel->setObjectName(QLatin1String(name) + QStringLiteral("_Desc"));
    p->Sel_Sql = {sql};
    p->Sel_Code_FNAME = code;
    p->Sel_Desc_FNAME = desc;
    // For the code LINEID this gives " and LINEID = ", left open for a value to follow. As it
    // starts with "and", it fits behind a query that already has a where clause, as the value
    // table query does.
    p->Loc_Sql = QStringLiteral(" and %1 = ").arg(code);
    p->Sel_Order_By = code;
    p->EMPTY_SELECT = Translated_Caption("(Empty)");
    p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
    return p;
}

TSlctAdo* Make_Value_Code_Picker(QWidget* parent, const char* name, int table) {
    return Make_Code_Picker(
        parent, name,
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1").arg(table),
        QStringLiteral("LINEID"), QStringLiteral("DESCRIPTION"));
}

QWidget* Widget_Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        h->addWidget(w);
    h->addStretch(1);
    return box;
}

QWidget* Picker_Row(QWidget* parent, TSlctAdo* picker) {
    return Widget_Row(parent, {picker, picker->DLabel.data()});
}

QGridLayout* Caption_Grid(QWidget* parent, const QList<QPair<const char*, QWidget*>>& fields, int columns) {
    auto* g = new QGridLayout;
    int i = 0;
    for (const auto& [caption, w] : fields) {
        // Each pair takes two grid columns. With columns = 2 the fourth field (i = 3) gets r = 1
        // and c = 2, so its caption stands in grid column 2 and its widget in 3. columns must not
        // be 0, as it is the divisor.
        const int r = i / columns, c = (i % columns) * 2;
        g->addWidget(new QLabel(Translated_Caption(caption), parent), r, c);
        g->addWidget(w, r, c + 1);
        ++i;
    }
    return g;
}

void Pick_Then_Run(TSlctAdo* picker, const char* where, std::function<void()> step) {
    picker->OnDblClick = [picker](QObject* s) { picker->Do_Select(s); };
    // Takes the place of the Do_Tran call set by Make_Code_Picker, so a step that still wants the
    // description shown has to see to it itself. where is kept as a bare pointer and must outlive
    // the picker, as a string literal does.
    picker->OnExit = [where, step = std::move(step)](QObject*) { guarded(where, step); };
}

int Confirmed_Row_To_Delete(const QTableWidget* grid) {
    const int row = grid->currentRow();
    if (row < 0) {
        Show_Msg(Translated_Caption("Can not delete the title"));
        return -1;
    }
    // Any answer but Ok keeps the line. Nothing is removed here: the caller deletes the row
    // returned.
    if (appContext().sink().ask(Translated_Caption("Delete Item ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return -1;
    return row;
}

void Make_Grid_Panel(QWidget* parent, const char* gridName, QWidget*& panel, QTableView*& grid,
                     QWidget*& bottom, const char* bottomName) {
    panel = new QWidget(parent);
    grid = Make_Named<QTableView>(panel, gridName);
    // Grid and strip are children of the panel and go with it. The panel itself is put in no
    // layout here, so the caller has to place it.
    bottom = bottomName ? Make_Named<QWidget>(panel, bottomName) : new QWidget(panel);
    auto* lay = new QVBoxLayout(panel);
    lay->addWidget(grid, 1);
    lay->addWidget(bottom);
}
