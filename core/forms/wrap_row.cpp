/*
 * Flows a row's widgets onto further lines when the width runs out. Wrap_Row empties the row's
 * present layout and hands its widgets to a WrapLayout, whose place() serves both measuring and
 * moving: heightForWidth runs it without applying, setGeometry with the real rectangle. As one
 * walk does both, the height promised matches the lines laid out.
 */
#include "core/forms/wrap_row.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

ItemListLayout::~ItemListLayout() {
    // The layout owns its items, not their widgets. takeAt gives null once the list is empty,
    // which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ItemListLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

namespace {

class WrapLayout : public ItemListLayout {
public:
    WrapLayout(QWidget* parent, int spacing, const QMargins& margins) : ItemListLayout(parent) {
        setSpacing(spacing);
        setContentsMargins(margins);
    }
    QSize sizeHint() const override {
        // One row while there is room for it.
        const QMargins m = contentsMargins();
        int width = 0;
        int height = 0;
        for (const QLayoutItem* item : shown()) {
            // Spacing goes between items: widths 40 and 60 with spacing 6 give 106.
            width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
            height = std::max(height, item->sizeHint().height());
        }
        return {width + m.left() + m.right(), height + m.top() + m.bottom()};
    }
    QSize minimumSize() const override {
        const QMargins m = contentsMargins();
        int widest = 0;
        int height = 0;
        for (const QLayoutItem* item : shown()) {
            widest = std::max(widest, item->sizeHint().width());
            height = std::max(height, item->sizeHint().height());
        }
        return {widest + m.left() + m.right(), height + m.top() + m.bottom()};
    }

private:
    // Items of hidden widgets count as empty and take no room, but stay in the list for when they
    // are shown again.
    QList<QLayoutItem*> shown() const {
        QList<QLayoutItem*> out;
        for (QLayoutItem* item : items())
            if (!item->isEmpty())
                out << item;
        return out;
    }
    // Lays the items out in rect (when apply), in reading order of the widget's direction, and
    // returns the height they need.
    int place(const QRect& rect, bool apply) const override {
        const QRect area = rect.marginsRemoved(contentsMargins());
        int x = area.left();
        int y = area.top();
        int rowHeight = 0;
        for (QLayoutItem* item : shown()) {
            const QSize size = item->sizeHint();
            // right() is left + width - 1, hence the + 1. In an area 100 wide from 0, with spacing
            // 6 and items 40 wide, the third would start at 92 and end at 132, so it wraps. The
            // first test keeps an item wider than the area from leaving an empty line above it.
            if (x > area.left() && x + size.width() > area.right() + 1) {
                x = area.left();
                y += rowHeight + spacing();
                rowHeight = 0;
            }
            if (apply) {
                const QRect logical(QPoint(x, y), size);
                item->setGeometry(QStyle::visualRect(parentWidget()->layoutDirection(), area, logical));
            }
            x += size.width() + spacing();
            rowHeight = std::max(rowHeight, size.height());
        }
        // The top margin is already in y; taking off rect.top() makes the height independent of
        // the row's position.
        return y + rowHeight + contentsMargins().bottom() - rect.top();
    }
};

} // namespace

void Wrap_Row(QWidget* row) {
    QLayout* old = row->layout();
    if (!old || dynamic_cast<WrapLayout*>(old))
        return;
    QList<QWidget*> widgets;
    while (QLayoutItem* item = old->takeAt(0)) {
        if (item->widget())
            widgets << item->widget();
        delete item; // spacers go: the row packs from its start
    }
    const int spacing = std::max(old->spacing(), 2);
    const QMargins margins = old->contentsMargins();
    // The old layout must go before the new one is made, as a widget holds one layout at a time;
    // its spacing and margins are read above for that reason.
    delete old;
    auto* wrap = new WrapLayout(row, spacing, margins);
    for (QWidget* w : widgets)
        wrap->addWidget(w);
    // A designed fixed height would cut the second row.
    row->setMinimumHeight(0);
    row->setMaximumHeight(QWIDGETSIZE_MAX);
    QSizePolicy policy = row->sizePolicy();
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
}
