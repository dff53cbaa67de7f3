/*
 * Shows a window of m_rowCount dataset rows starting at m_top, with live controls on the current
 * row and pixmaps for the rest. Dataset signals and size changes lead to currentMoved or
 * scheduleRefresh; the first scrolls the window and places the live panel, the second queues one
 * rebuild of the pictures. renderRow makes a picture by briefly putting another row's values into
 * the live controls. User input goes the other way: it calls moveTo, which sets the dataset's
 * record number, and the dataset's signals then bring the grid up to date.
 */
#include "screens/forms/grids/ctrl_grid.h"

#include "core/db/db_query.h"
#include "core/forms/db_lookup_combo.h"
#include "core/runtime/guard.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/lookup/db_select.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

// The live row panel paints its row's background under its controls.
class CtrlGridRowPanel : public QWidget {
public:
    explicit CtrlGridRowPanel(TDBCtrlGrid* grid) : QWidget(grid), m_grid(grid) {
        setObjectName(QStringLiteral("CtrlGridPanel"));
        setProperty("ControlGridPanel", true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // With no current row the index is -1 and paintPanel does nothing.
        guarded("MyDBCtrlGridPaintPanel", [&] { m_grid->paintPanel(m_grid->PanelIndex(), p); });
    }

private:
    TDBCtrlGrid* m_grid;
};

namespace {
// A field value as a bound control shows it: empty for null, numbers at their shortest, no trailing blanks.
QString rowText(TQZRZQQuery& q, int row, const QString& field) {
    // Reads the cell by row number, so the dataset's cursor stays put; an unknown field gives an
    // empty text.
    const int column = q.fieldIndex(field);
    const QVariant v = column < 0 ? QVariant() : q.value(row, column);
    QString text;
    if (v.metaType().id() == QMetaType::Double)
        text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    else if (!v.isNull())
        text = v.toString();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

// A control whose Brother is not set yields an empty name, so it is treated like one without a
// field: drawn as it stands and left out of the texts.
QString Ctrl_Grid_Field(QWidget* w) {
    if (auto* c = qobject_cast<TMyCheck*>(w))
        return c->Brother ? c->Brother->fieldName() : QString();
    if (auto* r = qobject_cast<TMyRadio*>(w))
        return r->Brother ? r->Brother->fieldName() : QString();
    if (auto* m = qobject_cast<TMyMaskEdit*>(w))
        return m->Brother ? m->Brother->fieldName() : QString();
    if (auto* p = qobject_cast<TMyColorPanel*>(w))
        return p->Brother ? p->Brother->fieldName() : QString();
    if (auto* s = qobject_cast<TDbSelect*>(w))
        return s->dataField();
    if (auto* e = qobject_cast<TDBEdit*>(w))
        return e->fieldName();
    if (auto* l = qobject_cast<TDBLookupComboBox*>(w))
        return l->fieldName();
    return QString();
}

namespace {

// What a control shows: an edit's text, "T"/"F" for a check box, the chosen caption of a choice.
bool shownText(QWidget* w, QString& text) {
    if (auto* c = qobject_cast<QCheckBox*>(w))
        text = c->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
    else if (auto* r = qobject_cast<TMyRadio*>(w))
        text = r->itemIndex() < 0 ? QString() : r->findChildren<QAbstractButton*>()[r->itemIndex()]->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        text = e->text();
    else if (auto* l = qobject_cast<QComboBox*>(w))
        text = l->currentText();
    else
        return false;
    return true;
}

// Shows value in the control while draw runs, then puts back what it showed; nothing is emitted, so
// neither the dataset nor the control's hidden edit hears of it.
template <class Draw> void showingValue(QWidget* w, const QString& value, Draw&& draw) {
    // Blocks the signals of the control itself for the whole swap, including the step that puts
    // the old value back.
    const QSignalBlocker block(w);
    if (auto* c = qobject_cast<TMyCheck*>(w)) {
        const bool was = c->isChecked();
        c->setChecked(value.trimmed() == QLatin1String("T"));
        draw();
        c->setChecked(was);
    } else if (auto* r = qobject_cast<TMyRadio*>(w)) {
        const int was = r->itemIndex();
        // Item 1 stands for "T"; anything else, an empty value included, picks item 0.
        r->setItemIndex(value.trimmed() == QLatin1String("T") ? 1 : 0);
        draw();
        r->setItemIndex(was);
    } else if (auto* p = qobject_cast<TMyColorPanel*>(w)) {
        const QPalette was = p->palette();
        p->setColourNumber(value.toInt());
        draw();
        p->setPalette(was);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QString was = e->text();
        // setText clears the modified flag and moves the cursor, so both are saved; otherwise a
        // repaint would make an edit the user is typing in look untouched.
        const bool modified = e->isModified();
        const int cursor = e->cursorPosition();
        e->setText(value);
        draw();
        e->setText(was);
        e->setModified(modified);
        e->setCursorPosition(cursor);
    } else if (auto* l = qobject_cast<QComboBox*>(w)) {
        const int was = l->currentIndex();
        // A value not in the list gives index -1, which shows no choice.
        l->setCurrentIndex(l->findText(value));
        draw();
        l->setCurrentIndex(was);
    } else {
        draw();
    }
}

QList<QWidget*> panelControls(QWidget* panel) {
    QList<QWidget*> out;
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(panel))
            out << w;
    return out;
}
} // namespace

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent)
    : QWidget(parent), m_panel(new CtrlGridRowPanel(this)), m_scroll(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("DBCtrlGrid1"));
    setFocusPolicy(Qt::StrongFocus);
    m_scroll->setObjectName(QStringLiteral("CtrlGridScroll"));
    m_scroll->hide();
    // actionTriggered comes from user actions, not from setValue, and at that moment
    // sliderPosition already holds the new place while value does not.
    connect(m_scroll, &QScrollBar::actionTriggered, this,
            [this](int) { guarded("CtrlGridScroll", [this] { moveTo(m_scroll->sliderPosition()); }); });
    m_panel->hide();
}

void TDBCtrlGrid::setDataSet(TQZRZQQuery* query) {
    // Without this the previous query would go on moving the grid.
    for (const QMetaObject::Connection& c : m_links)
        disconnect(c);
    m_links.clear();
    // The query is not owned; the QPointer turns null when it is destroyed, which is why the other
    // methods test it.
    m_query = query;
    m_top = 0;
    if (query) {
        m_links << connect(query, &TQZRZQQuery::currentRowChanged, this, [this] { currentMoved(); });
        m_links << connect(query, &TQZRZQQuery::dataChanged, this, [this] { currentMoved(); });
        m_links << connect(query, &TQZRZQQuery::rowsChanged, this, [this] { scheduleRefresh(); });
        m_links << connect(query, &TQZRZQQuery::rowInserted, this, [this] { currentMoved(); });
        m_links << connect(query, &TQZRZQQuery::rowRemoved, this, [this] { currentMoved(); });
    }
    currentMoved();
}

void TDBCtrlGrid::setRowCount(int count) {
    m_rowCount = std::max(1, count);
    currentMoved();
}

void TDBCtrlGrid::setPanelHeight(int height) {
    // At least 1, because mousePressEvent divides by the height.
    m_panelHeight = std::max(1, height);
    currentMoved();
}

int TDBCtrlGrid::PanelWidth() const {
    return width() - (m_scroll->isVisibleTo(this) ? m_scroll->width() : 0);
}

int TDBCtrlGrid::PanelIndex() const {
    if (!m_query || !m_query->Active() || m_query->IsEmpty())
        return -1;
    // RecNo counts from 1 and rows from 0: with m_top 2, three panels and RecNo 4, cur is 3 and
    // the panel index is 1.
    const int cur = m_query->RecNo() - 1;
    return cur >= m_top && cur < m_top + m_rowCount ? cur - m_top : -1;
}

int TDBCtrlGrid::PanelRow(int index) const {
    if (!m_query || !m_query->Active() || index < 0 || index >= m_rowCount)
        return -1;
    // With m_top 2 and four records, panel 1 shows row 3, while panel 2 would need row 4 and gives
    // -1.
    const int row = m_top + index;
    return row < m_query->RecordCount() ? row : -1;
}

QStringList TDBCtrlGrid::panelTexts(int index) const {
    if (index == PanelIndex())
        return liveTexts();
    // A rebuild still queued is done now, so the texts returned are not stale; the queued call
    // then finds the flag cleared and does nothing.
    if (m_refreshPending)
        const_cast<TDBCtrlGrid*>(this)->refreshImages();
    return index >= 0 && size_t(index) < m_texts.size() ? m_texts[size_t(index)] : QStringList();
}

QStringList TDBCtrlGrid::liveTexts() const {
    QStringList texts;
    QString text;
    for (QWidget* w : panelControls(m_panel))
        if (!Ctrl_Grid_Field(w).isEmpty() && shownText(w, text))
            texts << text;
    return texts;
}

void TDBCtrlGrid::paintPanel(int index, QPainter& painter) {
    if (OnPaintPanel && index >= 0)
        OnPaintPanel(*this, index, painter);
}

// Draws one row that is not current, at the live panel's size and layout. It needs an active
// query, which the caller ensures by passing a row that PanelRow accepted. The texts are collected
// inside draw, because the control holds this row's value just for that time.
QPixmap TDBCtrlGrid::renderRow(int row, int index, QStringList& texts) {
    QPixmap image(std::max(1, PanelWidth()), m_panelHeight);
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);
    paintPanel(index, painter);
    for (QWidget* w : panelControls(m_panel)) {
        const QString field = Ctrl_Grid_Field(w);
        const auto draw = [&] {
            // DrawChildren without the window background flag lets the background painted by
            // OnPaintPanel show behind the control.
            w->render(&painter, w->pos(), QRegion(), QWidget::DrawChildren);
            QString text;
            if (!field.isEmpty() && shownText(w, text))
                texts << text;
        };
        if (field.isEmpty())
            draw();
        else
            showingValue(w, rowText(*m_query, row, field), draw);
    }
    return image;
}

void TDBCtrlGrid::refreshImages() {
    // Cleared first, so a change arriving during the rendering can queue another rebuild.
    m_refreshPending = false;
    // Every slot starts as a null pixmap; the live panel's and those past the last record stay
    // null, and paintEvent skips them.
    m_images.assign(size_t(m_rowCount), QPixmap());
    m_texts.assign(size_t(m_rowCount), QStringList());
    const int live = PanelIndex();
    for (int i = 0; i < m_rowCount; ++i) {
        const int row = PanelRow(i);
        if (row >= 0 && i != live)
            m_images[size_t(i)] = renderRow(row, i, m_texts[size_t(i)]);
    }
    update();
}

void TDBCtrlGrid::scheduleRefresh() {
    // Several dataset signals in a row share one rebuild, which runs when control is back in the
    // event loop.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_refreshPending)
                guarded("CtrlGridImages", [this] { refreshImages(); });
        },
        Qt::QueuedConnection);
}

void TDBCtrlGrid::currentMoved() {
    const int count = m_query && m_query->Active() ? m_query->RecordCount() : 0;
    const int cur = m_query && m_query->Active() && !m_query->IsEmpty() ? m_query->RecNo() - 1 : -1;
    // Scrolls just far enough to show the current row: with three panels and m_top 0, row 5 gives
    // 5 - 3 + 1 = 3, so rows 3 to 5 show.
    if (cur >= 0 && cur < m_top)
        m_top = cur;
    else if (cur >= m_top + m_rowCount)
        m_top = cur - m_rowCount + 1;
    // After rows are removed this pulls the window back, so no panels stay empty while earlier
    // rows could fill them; five records and three panels allow m_top up to 2.
    m_top = std::clamp(m_top, 0, std::max(0, count - m_rowCount));
    {
        // The bar's range is the records, not the window's positions, and its value follows the
        // current row; blocked so that setting it is not announced as a change.
        const QSignalBlocker block(m_scroll);
        m_scroll->setRange(0, std::max(0, count - 1));
        m_scroll->setPageStep(m_rowCount);
        m_scroll->setValue(std::max(0, cur));
    }
    // Must come before placeParts, because PanelWidth leaves room for the bar only when it is
    // shown.
    m_scroll->setVisible(count > m_rowCount);
    placeParts();
    scheduleRefresh();
}

void TDBCtrlGrid::placeParts() {
    const int sw = m_scroll->sizeHint().width();
    m_scroll->setGeometry(width() - sw, 0, sw, height());
    const int index = PanelIndex();
    // Without a current row the index is -1; the panel is then placed at the top and hidden.
    m_panel->setGeometry(0, std::max(0, index) * m_panelHeight, PanelWidth(), m_panelHeight);
    m_panel->setVisible(index >= 0);
    m_panel->update();
}

void TDBCtrlGrid::moveTo(int row) {
    if (!m_query || !m_query->Active() || m_query->RecordCount() == 0)
        return;
    // Callers may pass rows outside the dataset: Page Up from row 1 with three panels asks for -2
    // and lands on row 0.
    row = std::clamp(row, 0, m_query->RecordCount() - 1);
    // Setting the same record again is skipped, so a click on the current row does not touch the
    // dataset.
    if (row != m_query->RecNo() - 1)
        m_query->setRecNo(row + 1);
}

void TDBCtrlGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The current index is tested again, since the current row may have moved after the pictures
    // were made.
    for (int i = 0; i < m_rowCount && size_t(i) < m_images.size(); ++i)
        if (!m_images[size_t(i)].isNull() && i != PanelIndex())
            p.drawPixmap(0, i * m_panelHeight, m_images[size_t(i)]);
}

void TDBCtrlGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeParts();
    // The pictures are as wide as the panel, so a new width needs new ones.
    scheduleRefresh();
}

void TDBCtrlGrid::mousePressEvent(QMouseEvent* e) {
    // With a height of 72, a click at y 150 falls on panel 2.
    const int index = int(e->position().y()) / m_panelHeight;
    const int row = PanelRow(index);
    guarded("CtrlGridClick", [&] {
        if (row >= 0)
            moveTo(row);
    });
    // Takes the focus to the grid, so that the arrow and page keys work after a click.
    setFocus();
}

void TDBCtrlGrid::keyPressEvent(QKeyEvent* e) {
    if (!m_query || !m_query->Active() || m_query->IsEmpty())
        return QWidget::keyPressEvent(e);
    const int cur = m_query->RecNo() - 1;
    int to = cur;
    switch (e->key()) {
    case Qt::Key_Up:
        to = cur - 1;
        break;
    case Qt::Key_Down:
        to = cur + 1;
        break;
    case Qt::Key_PageUp:
        to = cur - m_rowCount;
        break;
    case Qt::Key_PageDown:
        to = cur + m_rowCount;
        break;
    default:
        // Keys not handled here go to the base class, which lets the parent have them.
        return QWidget::keyPressEvent(e);
    }
    guarded("CtrlGridKey", [&] { moveTo(to); });
}

void TDBCtrlGrid::wheelEvent(QWheelEvent* e) {
    if (!m_query || !m_query->Active() || m_query->IsEmpty())
        return;
    // One row for each wheel event, however large its delta; a purely sideways turn gives 0 and
    // moves nothing.
    const int step = e->angleDelta().y() > 0 ? -1 : e->angleDelta().y() < 0 ? 1 : 0;
    guarded("CtrlGridWheel", [&] { moveTo(m_query->RecNo() - 1 + step); });
}
