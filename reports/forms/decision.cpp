/*
 * Shows a report query as a cross table that the user can regroup without another trip to the
 * database. Activating reads the rows into m_data and rebuilds the list of values to measure;
 * Show_Pivot then groups those rows into m_table and writes that to the grid. Changing the value
 * or the dimensions only repeats the grouping step. The chosen dimensions live in rowFields and
 * colFields, and the measure lives in the combo box, whose item data holds a field name or, for
 * the count, nothing.
 */
#include "reports/forms/decision.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/error_words.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Whole values get no decimals and all others get two, so 12 shows as "12" and 12.5 as "12.50".
QString numberText(double v) {
    return QString::number(v, 'f', v == std::floor(v) ? 0 : 2);
}

// Ticks are matched without regard to case. A name in "on" that is not among the fields gets no
// item, so it is gone once the ticks are read back with checkedOf.
QListWidget* checkList(QWidget* owner, const char* name, const QStringList& fields, const QStringList& on) {
    auto* list = new QListWidget(owner);
    list->setObjectName(QString::fromLatin1(name));
    for (const QString& f : fields) {
        auto* item = new QListWidgetItem(f, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(on.contains(f, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    return list;
}

// The result follows the order of the list, which is the order of the query's fields, and not the
// order in which the user ticked them. That order decides which dimension comes first in the
// pivot's keys.
QStringList checkedOf(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

} // namespace

TFrm_Decision::TFrm_Decision(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Decision"));
    setWindowTitle(QStringLiteral("Desicion Cube"));
    Qry_desicion = new TQZRZQQuery(this);
    Qry_desicion->setObjectName(QStringLiteral("Qry_desicion"));

    Cmb_Value = new QComboBox(this);
    Cmb_Value->setObjectName(QStringLiteral("Cmb_Value"));
    // Connected while the list is empty, and the constructor adds no item to it, so Show_Pivot is
    // not called before Grid_Pivot exists.
    connect(Cmb_Value, &QComboBox::currentIndexChanged, this,
            [this] { guarded("Cmb_Value.Change", [this] { Show_Pivot(); }); });
    Grid_Pivot = new QTableWidget(this);
    Grid_Pivot->setObjectName(QStringLiteral("Grid_Pivot"));
    Grid_Pivot->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Bt_Activate = new QPushButton(QStringLiteral("Activate"), this);
    Bt_Activate->setObjectName(QStringLiteral("Bt_Activate"));
    Bt_Dimensions = new QPushButton(QStringLiteral("Dimensions"), this);
    Bt_Dimensions->setObjectName(QStringLiteral("Bt_Dimensions"));
    Bt_Exit = new QPushButton(QStringLiteral("Exit"), this);
    Bt_Exit->setObjectName(QStringLiteral("Bt_Exit"));
    connect(Bt_Activate, &QPushButton::clicked, this,
            [this] { guarded("Bt_Activate.Click", [this] { Bt_ActivateClick(); }); });
    connect(Bt_Dimensions, &QPushButton::clicked, this,
            [this] { guarded("Bt_Dimensions.Click", [this] { Bt_DimensionsClick(); }); });
    connect(Bt_Exit, &QPushButton::clicked, this, &QDialog::reject);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar->setSizeGripEnabled(false);
    m_date = new QLabel(this);
    m_time = new QLabel(this);
    StatusBar->addPermanentWidget(m_date);
    StatusBar->addPermanentWidget(m_time);
    m_clock = new QTimer(this);
    m_clock->setInterval(6000);
    connect(m_clock, &QTimer::timeout, this, [this] { updateClock(); });
    m_clock->start();
    // Fills the labels at once; otherwise they would stay blank until the timer's first tick after
    // six seconds.
    updateClock();

    auto* top = new QHBoxLayout;
    top->addWidget(Bt_Activate);
    top->addWidget(Bt_Dimensions);
    top->addWidget(new QLabel(QStringLiteral("Value"), this));
    top->addWidget(Cmb_Value, 1);
    top->addWidget(Bt_Exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid_Pivot, 1);
    layout->addWidget(StatusBar);
    resize(800, 500);
}

void TFrm_Decision::updateClock() {
    const QDateTime now = Now().toQDateTime();
    m_date->setText(Format_Short_Date(now.date()));
    m_time->setText(now.time().toString(QStringLiteral("hh:mm:ss")));
}

// The key is upper-cased because labels is filled by upper-cased name. A field without a label, or
// with an empty one, shows its own name.
QString TFrm_Decision::titleOf(const QString& field) const {
    const QString label = labels.value(field.toUpper());
    return label.isEmpty() ? field : label;
}

void TFrm_Decision::Bt_ActivateClick() {
    updateClock();
    // When the query cannot be opened the user is told and the method ends, so m_data, the value
    // list and the grid keep what the last good read gave them.
    try {
        Qry_desicion->Close();
        Qry_desicion->Open();
    } catch (const DbError& e) {
        Show_Msg(User_Error_Text(e));
        return;
    }
    m_data = Read_Pivot_Data(*Qry_desicion);
    // The choice is remembered by field name, since its position can shift when the list is
    // rebuilt from the new data.
    const QString value = Cmb_Value->currentData().toString();
    {
        // Clearing and filling the list changes its current index, and each change would run
        // Show_Pivot on a half-filled list. The block ends with these braces, and the single call
        // below draws the result.
        const QSignalBlocker block(Cmb_Value);
        Cmb_Value->clear();
        // The count carries no field name; Show_Pivot takes an empty name as the sign to count
        // rows and not to sum.
        Cmb_Value->addItem(Translate_Word(QStringLiteral("Count")), QString());
        for (const QString& f : m_data.numericFields())
            Cmb_Value->addItem(Translate_Word(QStringLiteral("Sum")) + u' ' + titleOf(f), f);
        // findData gives -1 when the column chosen before is no longer among the numeric ones; the
        // choice then falls back to the count at index 0.
        const int at = Cmb_Value->findData(value);
        Cmb_Value->setCurrentIndex(at < 0 ? 0 : at);
    }
    Show_Pivot();
}

void TFrm_Decision::Bt_DimensionsClick() {
    // The lists are made from the fields of the rows held, so the query has to be read once before
    // there is anything to choose from.
    if (m_data.fields.isEmpty())
        Bt_ActivateClick();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("Dimensions_Dialog"));
    dialog.setWindowTitle(Translate_Word(QStringLiteral("Dimensions")));
    auto* rows = checkList(&dialog, "Lst_Rows", m_data.fields, rowFields);
    auto* cols = checkList(&dialog, "Lst_Cols", m_data.fields, colFields);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(Translate_Word(QStringLiteral("Rows")), &dialog));
    left->addWidget(rows);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(Translate_Word(QStringLiteral("Columns")), &dialog));
    right->addWidget(cols);
    lists->addLayout(left);
    lists->addLayout(right);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(lists);
    layout->addWidget(buttons);
    if (Show_Modal(&dialog) != QDialog::Accepted)
        return;
    // Reached only after OK, so a cancelled dialog leaves both lists as they were. The ticks must
    // be read here, while the dialog on the stack still owns the list widgets.
    rowFields = checkedOf(rows);
    colFields = checkedOf(cols);
    Show_Pivot();
}

// Regroups m_data and redraws the whole grid: row keys on the left, one column for each column
// key, then a total column and a total row. With two row fields, four row keys and three column
// keys the grid has 4 + 1 = 5 rows and 2 + 3 + 1 = 6 columns, and the values start at column 2.
void TFrm_Decision::Show_Pivot() {
    const QString value = Cmb_Value->currentData().toString();
    m_table = Build_Pivot(m_data, rowFields, colFields, value,
                          value.isEmpty() ? PivotMeasure::Count : PivotMeasure::Sum);
    const int rowDims = int(rowFields.size());
    const int nRows = int(m_table.rowKeys.size()), nCols = int(m_table.colKeys.size());
    Grid_Pivot->clear();
    Grid_Pivot->setRowCount(nRows + 1);
    // One leading column is kept even without row fields, because the word for the total row needs
    // a place.
    Grid_Pivot->setColumnCount(std::max(rowDims, 1) + nCols + 1);
    QStringList headers;
    for (const QString& f : rowFields)
        headers << titleOf(f);
    if (rowDims == 0)
        headers << QString();
    // An empty column key has no parts to join, so its heading is the text of the chosen measure.
    for (const QStringList& key : m_table.colKeys)
        headers << (key.isEmpty() ? Cmb_Value->currentText() : key.join(QStringLiteral(" / ")));
    headers << Translate_Word(QStringLiteral("Total"));
    Grid_Pivot->setHorizontalHeaderLabels(headers);
    const int first = std::max(rowDims, 1);
    auto put = [this](int r, int c, const QString& text) {
        Grid_Pivot->setItem(r, c, new QTableWidgetItem(text));
    };
    for (int r = 0; r < nRows; ++r) {
        const QStringList& key = m_table.rowKeys.at(r);
        for (int d = 0; d < key.size(); ++d)
            put(r, d, key.at(d));
        // The test is on the count and not on the value: a sum that comes to 0 is shown as "0",
        // while a combination without rows stays blank.
        for (int c = 0; c < nCols; ++c)
            if (m_table.counts[size_t(r)][size_t(c)] > 0)
                put(r, first + c, numberText(m_table.cells[size_t(r)][size_t(c)]));
        put(r, first + nCols, numberText(m_table.rowTotals[size_t(r)]));
    }
    put(nRows, 0, Translate_Word(QStringLiteral("Total")));
    for (int c = 0; c < nCols; ++c)
        put(nRows, first + c, numberText(m_table.colTotals[size_t(c)]));
    put(nRows, first + nCols, numberText(m_table.total));
}

#include "moc_decision.cpp"
