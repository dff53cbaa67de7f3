/*
 * Runs one pick from a list of candidates. The caller fills the public fields, and the first show
 * event opens the query and ties the grid's current row to the dataset's cursor, so that typing in
 * the locate edit moves both. OK, Enter or a double click copies the current row into the
 * Sel_Result_ fields and then accepts. Closing frees the model and the query, so the results must
 * be copied before that and are read from the fields afterwards.
 */
#include "screens/forms/lookup/pick_list.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/data/code_lookup.h"
#include "screens/forms/buttons/xq_buttons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

TFrmSelectFormADO::TFrmSelectFormADO(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FrmSelectFormADO"));
    setWindowTitle(QStringLiteral("Select..."));
    resize(268, 260);
    DbQrySelect = new QTableView(this);
    DbQrySelect->setObjectName(QStringLiteral("DbQrySelect"));
    DbQrySelect->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbQrySelect->setSelectionMode(QAbstractItemView::SingleSelection);
    DbQrySelect->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbQrySelect->installEventFilter(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(40);
    EdLocate = new QLineEdit(Panel1);
    EdLocate->setObjectName(QStringLiteral("EdLocate"));
    EdLocate->installEventFilter(this);
    BtOk = new TXQ_PIC_BTN(Panel1);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->Btn_Kind = QStringLiteral("OK");
    BtOk->setText(QStringLiteral("OK"));
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->addWidget(EdLocate, 1);
    bottom->addWidget(BtOk);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(DbQrySelect, 1);
    lay->addWidget(Panel1);

    // The row is taken before accept(), because accept() ends in done(), which frees the query;
    // after that takeCurrentRow() would find nothing to copy.
    BtOk->OnClick = [this](QObject*) {
        takeCurrentRow();
        accept();
    };
    connect(DbQrySelect, &QAbstractItemView::doubleClicked, this, [this] {
        guarded("FrmSelectFormADO.DblClick", [this] {
            if (QrySelect && QrySelect->Active() && !QrySelect->IsEmpty()) {
                takeCurrentRow();
                accept();
            }
        });
    });
    connect(EdLocate, &QLineEdit::textChanged, this,
            [this](const QString& text) { guarded("FrmSelectFormADO.Locate", [&] { locate(text); }); });
}

TFrmSelectFormADO::~TFrmSelectFormADO() {
    freeQuery();
}

// The flag is set after the base constructor has run, which is early enough: it is first read when
// the candidates are opened. Besides the differences in titles, width and case, it replaces the
// SQL error text by a short message.
TFrmDbSelectForm::TFrmDbSelectForm(QWidget* parent) : TFrmSelectFormADO(parent) {
    setObjectName(QStringLiteral("FrmDbSelectForm"));
    resize(294, 260);
    m_dataAware = true;
}

// The sort order, the column widths and the dialog width are not part of Code_Lookup; the edit
// sets those fields itself before showing the dialog.
void TFrmSelectFormADO::setLookup(const Code_Lookup& lookup) {
    Sel_Sql = lookup.sql;
    Loc_Sql = lookup.locSql;
    Sel_Code_FNAME = lookup.codeField;
    Sel_Desc_FNAME = lookup.descField;
    Sel_DATABaseNAME = lookup.alias;
    sel_databasenumber = lookup.databaseNumber;
    Sel_Str_Code = lookup.strCode;
}

void TFrmSelectFormADO::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Later show events, such as after a restore, must not open a second query. The flag is never
    // reset, so one dialog object serves one pick.
    if (m_opened)
        return;
    m_opened = true;
    guarded("FrmSelectFormADO.Show", [this] { openCandidates(); });
}

void TFrmSelectFormADO::openCandidates() {
    QrySelect = new TQZRZQQuery(this);
    QrySelect->setObjectName(QStringLiteral("QrySelect"));
    Bind_Lookup_Query(*QrySelect, Sel_DATABaseNAME, sel_databasenumber);
    m_model = new QueryTableModel(QrySelect, this);
    DbQrySelect->setModel(m_model);
    // The grid's current row and the dataset's cursor follow each other.
    connect(QrySelect, &TQZRZQQuery::currentRowChanged, this, [this](int row) {
        // A grid without a current index reports column -1; the max turns that into column 0, so
        // the index asked for is valid.
        if (m_model && row >= 0)
            DbQrySelect->setCurrentIndex(
                m_model->index(row, std::max(0, DbQrySelect->currentIndex().column())));
    });
    connect(DbQrySelect->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // RecNo counts from 1 and grid rows from 0, so row 4 is record 5. The comparison
                // keeps the two handlers from answering each other: once the cursor is there,
                // nothing more is set.
                if (QrySelect && current.isValid() && QrySelect->RecNo() != current.row() + 1)
                    QrySelect->setRecNo(current.row() + 1);
            });
    QrySelect->setSqlText(Pick_List_Sql(Sel_Sql, Sel_Order_By, Sel_Desc_FNAME));
    try {
        QrySelect->Open();
    } catch (const DbError& e) {
        // The dialog stays open with an inactive query. Searching, setting widths and taking a row
        // all test Active() first, so they do nothing then.
        Show_Msg(m_dataAware ? QStringLiteral("InvalID Sql Operations !")
                             : QStringLiteral("Sql Error on >") + QrySelect->sqlText() +
                                   QStringLiteral(" error:") + e.text());
        return;
    }
    if (!m_dataAware) {
        // Titles are translated before the width is fitted, since resizeColumnsToContents()
        // measures the headings as well as the cells.
        for (int i = 0; i < m_model->columnCount(); ++i)
            m_model->setHeaderData(i, Qt::Horizontal,
                                   Translate_Word(m_model->headerData(i, Qt::Horizontal).toString()));
        fitWidth();
    }
    try {
        findCurrentCode();
        EdLocate->setFocus();
    } catch (const DbError&) {
        // The plain list passes the error on to the guard in showEvent(); the data-aware one
        // reports it here and leaves the column widths as they are.
        if (!m_dataAware)
            throw;
        Show_Msg(QStringLiteral("InvalID Sql Operations !"));
        return;
    }
    applyColumnWidths();
}

// Uses the width the edit asks for, or else one derived from the columns, and then moves or
// narrows the dialog to stay within the screen's width.
void TFrmSelectFormADO::fitWidth() {
    const QRect screen = this->screen()->geometry();
    if (Sel_width != 0) {
        resize(Sel_width, height());
    } else {
        DbQrySelect->resizeColumnsToContents();
        // Value-table descriptions are long texts; a narrower column keeps the list on the screen.
        const bool values = QrySelect->sqlText().toUpper().contains(QLatin1String("XQVALUES"));
        int sum = 0;
        for (int i = 0; i < m_model->columnCount(); ++i) {
            if (values && DbQrySelect->columnWidth(i) > 200)
                DbQrySelect->setColumnWidth(i, 200);
            // Summed after the cap, so a description column cut from 600 to 200 adds only 200 to
            // the dialog's width.
            sum += DbQrySelect->columnWidth(i);
        }
        resize(Pick_List_Width(sum, screen.width()), height());
    }
    int left = x();
    int w = width();
    // On a screen 1024 wide, a dialog of 400 at 800 moves to 1024 - 400 - 20 = 604. One of 1100
    // would land at -96, so it goes to 0 and is then narrowed to 1004.
    if (left + w > screen.width())
        left = screen.width() - w - 20;
    if (left < 0)
        left = 0;
    if (left + w > screen.width())
        w = screen.width() - 20;
    move(left, y());
    resize(w, height());
}

// Starts the list at the code already in the edit and shows its description. A null from
// Typed_Code or a code not among the candidates leaves the locate edit empty.
void TFrmSelectFormADO::findCurrentCode() {
    const QVariant code = Typed_Code(Sel_Result_Code, Sel_Str_Code);
    if (!code.isNull() && QrySelect->Locate(Sel_Code_FNAME, {code}, true, true))
        EdLocate->setText(QrySelect->FieldByName(Sel_Desc_FNAME).AsString());
    else
        EdLocate->clear();
}

// Columns are looked up by name because the SQL decides their order. A width of 0 means none was
// set, and a column the query lacks is skipped.
void TFrmSelectFormADO::applyColumnWidths() {
    if (!QrySelect || !QrySelect->Active())
        return;
    const int desc = QrySelect->fieldIndex(Sel_Desc_FNAME);
    const int code = QrySelect->fieldIndex(Sel_Code_FNAME);
    if (Sel_Desc_WIDth > 0 && desc >= 0)
        DbQrySelect->setColumnWidth(desc, Sel_Desc_WIDth);
    if (Sel_Code_WIDth > 0 && code >= 0)
        DbQrySelect->setColumnWidth(code, Sel_Code_WIDth);
}

void TFrmSelectFormADO::locate(const QString& text) {
    if (!QrySelect || !QrySelect->Active())
        return;
    const int desc = QrySelect->fieldIndex(Sel_Desc_FNAME);
    if (desc < 0)
        return;
    switch (QrySelect->fieldDefs()[size_t(desc)].type) {
    case FieldType::String: {
        // Latin letters ignore case; other scripts and digits match as typed.
        const bool latin = !text.isEmpty() && text[0] >= u'A' && text[0] <= u'z';
        // Only the first character decides: "ab" ignores case, "7b" does not, unless the list is
        // data-aware.
        QrySelect->Locate(Sel_Desc_FNAME, {text}, m_dataAware || latin, true);
        break;
    }
    case FieldType::Integer:
        // The text is searched as a number. Text that is no whole number, empty text included,
        // converts to 0, so 0 is then looked for.
        QrySelect->Locate(Sel_Desc_FNAME, {text.trimmed().toLongLong()});
        break;
    default:
        break;
    }
}

// Without a current row the fields keep their values: Sel_Result_Code is still the text the edit
// passed in and the description is still empty. Accepting an empty list therefore hands the typed
// code back.
void TFrmSelectFormADO::takeCurrentRow() {
    if (!QrySelect || !QrySelect->Active() || QrySelect->IsEmpty())
        return;
    Sel_Result_DESCRIPTION = QrySelect->FieldByName(Sel_Desc_FNAME).AsString().trimmed();
    Sel_Result_Code = QrySelect->FieldByName(Sel_Code_FNAME).AsString().trimmed();
}

bool TFrmSelectFormADO::eventFilter(QObject* watched, QEvent* e) {
    if (watched == DbQrySelect && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded("FrmSelectFormADO.Enter", [this] {
                takeCurrentRow();
                accept();
            });
            // Returning true ends the key here, so the grid does not handle it as well.
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    if (watched == EdLocate && e->type() == QEvent::MouseButtonDblClick) {
        // For whoever sets an edit up: the SQL it runs.
        Show_Msg(Sel_Sql.join(QString()) + QStringLiteral(" - ") + Loc_Sql);
        return true;
    }
    return StartedForm<QDialog>::eventFilter(watched, e);
}

// accept() and reject() both end here, so the query is freed however the user leaves the list.
void TFrmSelectFormADO::done(int result) {
    StartedForm<QDialog>::done(result);
    freeQuery();
}

// The order matters: the grid lets go of the model first, then the model goes before the query it
// reads. The destructor calls this again after done(), and the null test makes that second call
// harmless.
void TFrmSelectFormADO::freeQuery() {
    if (!QrySelect)
        return;
    DbQrySelect->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    delete QrySelect;
    QrySelect = nullptr;
}
