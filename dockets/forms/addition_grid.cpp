/*
 * Edits a list of addition lines through a table and a set of entry fields below it. The lines
 * object holds the data, the current line and the new-line mode, and answers each entry with a
 * message or a result; the widgets only show its state. A change goes from the fields into lines,
 * and then the table, fields and buttons are redrawn from it. The mode decides whether the buttons
 * add and undo or update and delete.
 */
#include "dockets/forms/addition_grid.h"

#include "core/forms/form_registry.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/cell_obj.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Lets a TCell_Obj travel inside a QVariant. The macro has to stand outside any namespace and
// before the first fromValue of the type.
Q_DECLARE_METATYPE(TCell_Obj)

namespace {

QLineEdit* named(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Cells are not editable, so lines changes only through the entry fields. The payload is copied
// into the item, which is why render can pass the address of a local.
QTableWidgetItem* cell(const QString& text, const TCell_Obj* payload = nullptr) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    if (payload)
        it->setData(Qt::UserRole, QVariant::fromValue(*payload));
    return it;
}

} // namespace

AdditionGridEditor::AdditionGridEditor(const AdditionGridKind& kind, const AdditionGridNames& names,
                                       QWidget* parent)
    : QWidget(parent), lines(kind) {
    grid = new QTableWidget(0, 5, this);
    grid->setObjectName(QLatin1String(names.grid));
    grid->setHorizontalHeaderLabels(
        {Translate_Word(QStringLiteral("Line")), Translate_Word(QStringLiteral("Code")),
         Translate_Word(QStringLiteral("Product")), Translate_Word(QStringLiteral("Quantity")),
         Translate_Word(QStringLiteral("Explain"))});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    codeLabel = new QLabel(this);
    codeLabel->setObjectName(QLatin1String(names.code) + QStringLiteral("_Desc"));
    codeEdit = new TSlctAdo(this);
    codeEdit->setObjectName(QLatin1String(names.code));
    codeEdit->DLabel = codeLabel;
    codeEdit->EMPTY_SELECT = Translate_Word(QStringLiteral("(Empty)"));
    codeEdit->Sel_Sql = {QStringLiteral("Select LINEID as CODE,DESCRIPTION From XQVALUES WHERE TABLEID=%1")
                             .arg(kind.valueTable)};
    // Starts with And because Sel_Sql already has its WHERE clause.
    codeEdit->Loc_Sql = QStringLiteral(" And LINEID=");
    codeEdit->Sel_Code_FNAME = QStringLiteral("CODE");
    codeEdit->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    itemId = named(this, names.itemId);
    itemDesc = named(this, names.item);
    itemDesc->setReadOnly(true);
    qnt = named(this, names.qnt);
    explain = named(this, names.explain);
    // The temporary QByteArray lives until the end of the whole statement, so the pointer is valid
    // throughout the call.
    btnNew = Make_Named_Button(this, (QByteArray(names.grid) + "_New").constData(), "New");
    btnAdd = Make_Named_Button(this, (QByteArray(names.grid) + "_Add").constData(), "Add");
    btnDelete = Make_Named_Button(this, (QByteArray(names.grid) + "_Delete").constData(), "Delete");
    // For such a kind the item box starts disabled; codeExit decides later whether it opens.
    if (kind.itemFromCodeOnly)
        itemId->setEnabled(false);

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(codeEdit);
    codeRow->addWidget(codeLabel, 1);
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(itemId);
    itemRow->addWidget(itemDesc, 1);
    auto* form = new QFormLayout;
    form->addRow(Translate_Word(QStringLiteral("Code")), codeRow);
    form->addRow(Translate_Word(QStringLiteral("Product")), itemRow);
    form->addRow(Translate_Word(QStringLiteral("Quantity")), qnt);
    form->addRow(Translate_Word(QStringLiteral("Explain")), explain);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(form);
    layout->addLayout(Button_Row({btnNew, btnAdd, btnDelete}));

    // The returned handler outlives the constructor, so it keeps where and f by value. Callers
    // pass string literals, whose pointers stay valid.
    auto slot = [this](const char* where, void (AdditionGridEditor::*f)()) {
        return [this, where, f] { guarded(where, [&] { (this->*f)(); }); };
    };
    connect(btnNew, &QPushButton::clicked, this, slot("NewClick", &AdditionGridEditor::newClick));
    connect(btnAdd, &QPushButton::clicked, this, slot("AddClick", &AdditionGridEditor::addClick));
    connect(btnDelete, &QPushButton::clicked, this, slot("DeleteClick", &AdditionGridEditor::deleteClick));
    codeEdit->OnExit = [this](QObject*) { guarded("CodeExit", [this] { codeExit(); }); };
    codeEdit->OnDblClick = [this](QObject* sender) {
        guarded("CodeDblClick", [&] { codeEdit->Do_Select(sender); });
    };
    // QLineEdit has no double-click signal, so eventFilter watches for the event.
    itemId->installEventFilter(this);
    connect(itemId, &QLineEdit::editingFinished, this, slot("ItemExit", &AdditionGridEditor::itemExit));
    connect(qnt, &QLineEdit::editingFinished, this, slot("QntExit", &AdditionGridEditor::qntExit));
    // Table rows count from 0 and lines from 1; a current line of 0 means none.
    connect(grid, &QTableWidget::cellClicked, this,
            [this](int row, int) { guarded("GridClick", [&] { clickLine(row + 1); }); });
    // Must stay last: it fills the table, the fields and the buttons, which all have to exist by
    // then.
    load({});
}

void AdditionGridEditor::load(const QList<AdditionGridLine>& l) {
    lines.load(l);
    refresh();
}

// For changes to the list as a whole, such as a load or a removal, after which lines may be in
// either mode. In new-line mode the fields are emptied, otherwise they take the current line.
void AdditionGridEditor::refresh() {
    render();
    if (lines.newLineMode())
        newClick();
    else
        showCurrent();
    buttonsForMode();
}

void AdditionGridEditor::render() {
    grid->setRowCount(int(lines.lines().size()));
    for (int r = 0; r < lines.lines().size(); ++r) {
        const AdditionGridLine& l = lines.lines()[r];
        // The code and product cells show descriptions, while the code and the item themselves
        // ride along as payload.
        TCell_Obj code;
        code.Is_Int = true;
        code.Int_Val = l.code;
        TCell_Obj item;
        item.Str_Val = l.item;
        grid->setItem(r, 0, cell(QString::number(r + 1)));
        grid->setItem(r, 1, cell(l.codeDesc, &code));
        grid->setItem(r, 2, cell(l.itemDesc, &item));
        grid->setItem(r, 3, cell(l.qnt));
        grid->setItem(r, 4, cell(l.explain));
    }
    if (lines.current() > 0)
        grid->selectRow(lines.current() - 1);
}

void AdditionGridEditor::showCurrent() {
    // Without a current line the fields keep what they hold; nothing is cleared here.
    if (lines.current() < 1)
        return;
    const AdditionGridLine& l = lines.lines()[lines.current() - 1];
    explain->setText(l.explain);
    codeEdit->setText(QString::number(l.code));
    codeLabel->setText(l.codeDesc);
    itemId->setText(l.item);
    itemDesc->setText(l.itemDesc);
    qnt->setText(l.qnt);
}

void AdditionGridEditor::buttonsForMode() {
    const bool any = !lines.lines().isEmpty();
    if (lines.newLineMode()) {
        btnNew->setEnabled(false);
        btnAdd->setText(Translate_Word(QStringLiteral("Add")));
        btnAdd->setEnabled(true);
        btnDelete->setText(Translate_Word(QStringLiteral("Undo")));
        // Undo needs an existing line to go back to, so it is disabled while the list is empty.
        btnDelete->setEnabled(any);
    } else {
        btnNew->setEnabled(true);
        btnAdd->setText(Translate_Word(QStringLiteral("Update")));
        btnAdd->setEnabled(any);
        btnDelete->setText(Translate_Word(QStringLiteral("Delete")));
        btnDelete->setEnabled(any);
    }
}

void AdditionGridEditor::clickLine(int line) {
    // Clicks are ignored while a new line is being entered, because showing another line would
    // overwrite the typed entries.
    if (line < 1 || lines.newLineMode())
        return;
    lines.select(line);
    showCurrent();
}

void AdditionGridEditor::newClick() {
    // Comes first because buttonsForMode, further down, reads the mode that this call sets.
    lines.startNew();
    codeEdit->clear();
    codeLabel->setText(codeEdit->EMPTY_SELECT);
    explain->clear();
    qnt->clear();
    itemId->clear();
    itemDesc->clear();
    buttonsForMode();
    codeEdit->setFocus();
}

void AdditionGridEditor::addClick() {
    // The mode is read before addOrUpdate, which may end it. Afterwards it chooses the focus: the
    // New button after an added line, the code box after an update.
    const bool appending = lines.newLineMode();
    const QString message =
        lines.addOrUpdate({codeEdit->text(), itemId->text(), qnt->text(), explain->text()});
    // A refused entry stays in the fields as typed, so the user can correct it.
    if (!message.isEmpty()) {
        Show_Msg(Translate_Word(message));
        return;
    }
    render();
    showCurrent();
    buttonsForMode();
    (appending ? static_cast<QWidget*>(btnNew) : codeEdit)->setFocus();
}

void AdditionGridEditor::deleteClick() {
    // In new-line mode this button is Undo: it drops the entry without asking and shows the
    // current line again.
    if (lines.newLineMode()) {
        lines.undo();
        buttonsForMode();
        showCurrent();
        return;
    }
    if (lines.current() < 1) {
        Show_Msg(Translate_Word(QStringLiteral("Can not delete the title")));
        return;
    }
    // Cancel is the default answer, so a line goes only on an explicit OK.
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Delete Item ?!")),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    lines.removeCurrent();
    refresh();
}

void AdditionGridEditor::codeExit() {
    // There are three outcomes. A cleared code empties the box and disables the item; an unknown
    // code only resets the label; a known one either dictates the item or opens the item box for
    // typing.
    const CodeExit x = lines.codeExit(codeEdit->text());
    if (x.cleared) {
        codeEdit->clear();
        codeLabel->setText(x.codeDesc);
        itemId->setEnabled(false);
        return;
    }
    codeLabel->setText(x.found ? x.codeDesc : codeEdit->EMPTY_SELECT);
    if (!x.found)
        return;
    if (x.itemLocked) {
        itemId->setText(x.item);
        // setText does not emit editingFinished, so the description has to be looked up by a
        // direct call.
        itemExit();
        itemId->setEnabled(false);
        if (lines.newLineMode())
            qnt->setFocus();
    } else {
        itemId->setEnabled(true);
    }
}

void AdditionGridEditor::itemExit() {
    // Starts empty, so the previous product's description is not carried over.
    QString text;
    Get_Item_Desc(itemId->text().trimmed(), text);
    itemDesc->setText(text);
}

void AdditionGridEditor::itemPick() {
    const OpenedForm picker = Open_Form(
        QStringLiteral("TFRM_SELECT_ITEM"),
        {{QStringLiteral("ITEM_CODE"), QStringLiteral("0")}, {QStringLiteral("Unit_Code"), 2}}, true, this);
    // The current text is the fallback value, so a picker that returns no ITEM_CODE leaves the
    // item unchanged.
    if (picker.available)
        itemId->setText(picker.fields.value(QStringLiteral("ITEM_CODE"), itemId->text()).toString());
    itemExit();
}

void AdditionGridEditor::qntExit() {
    // quantityExit decides whether the user is held in the box; a message without keepFocus
    // informs and lets the focus go on.
    bool keepFocus = false;
    const QString message = lines.quantityExit(qnt->text(), keepFocus);
    if (message.isEmpty())
        return;
    Show_Msg(Translate_Word(message));
    if (keepFocus)
        qnt->setFocus();
}

bool AdditionGridEditor::eventFilter(QObject* watched, QEvent* e) {
    // A disabled box ignores the double click, so an item dictated by its code cannot be replaced
    // through the picker. Returning true keeps QLineEdit from also selecting the word.
    if (watched == itemId && e->type() == QEvent::MouseButtonDblClick && itemId->isEnabled()) {
        guarded("ItemDblClick", [this] { itemPick(); });
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void AdditionGridEditor::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fitColumns();
}

void AdditionGridEditor::fitColumns() {
    const int width = grid->viewport()->width();
    const QList<double>& w = lines.kind().columnWidths;
    // A width above 1 is in pixels, anything else a share of the visible width: in a 400 pixel
    // table 0.25 gives 100, while 120 stays 120. Surplus widths or columns are left alone.
    for (int c = 0; c < w.size() && c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, w[c] > 1 ? int(w[c]) : int(w[c] * width));
}
