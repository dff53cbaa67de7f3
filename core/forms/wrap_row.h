#pragma once
// A row of buttons that goes on in a further row when the panel is too narrow for it, instead of
// cutting its captions: each button keeps the width its caption needs. The layouts that flow buttons
// so (this row, the main window's top bar) share a base that keeps their items in a list and places
// them itself: a subclass says where the items go (place) and how large it wants to be; the height
// follows the width it is given.

#include <QLayout>
#include <QList>

class QWidget;

class ItemListLayout : public QLayout {
public:
    explicit ItemListLayout(QWidget* parent) : QLayout(parent) {}
    ~ItemListLayout() override;
    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;

protected:
    // Lays the items out in rect (when apply) and returns the height they need.
    virtual int place(const QRect& rect, bool apply) const = 0;
    const QList<QLayoutItem*>& items() const { return m_items; }

private:
    QList<QLayoutItem*> m_items;
};

// Moves the widgets of row's box layout, in their order, into a wrapping layout. The row is then as
// narrow as its widest widget and as high as its rows need at the width it is given.
void Wrap_Row(QWidget* row);
