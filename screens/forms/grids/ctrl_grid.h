#pragma once
// The control grid: a dataset shown as a column of equal panels, one per row. Only the current row's
// panel holds live controls (the row panel, built once from a kind and bound to the dataset); the
// other visible rows are pictures of the same controls showing their row's values, made again
// whenever the rows, the current row or the size change. A click on a picture, the arrow and page
// keys, the wheel and the scroll bar move the current row (which posts a pending edit first).
//
// Painting a panel first runs OnPaintPanel with the row that panel shows (PanelRow), then draws the
// controls over it. Showing another row in the pictures never moves the dataset's cursor.

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;
class QScrollBar;
class TQZRZQQuery;

class TDBCtrlGrid : public QWidget {
    Q_OBJECT
public:
    explicit TDBCtrlGrid(QWidget* parent = nullptr);

    void setDataSet(TQZRZQQuery* query);
    TQZRZQQuery* dataSet() const { return m_query; }
    // The container of the current row's controls.
    QWidget* Panel() const { return m_panel; }

    int RowCount() const { return m_rowCount; }
    void setRowCount(int count);
    int PanelHeight() const { return m_panelHeight; }
    void setPanelHeight(int height);
    int PanelWidth() const;
    // The panel of the current row, counted from the top one; -1 when no row is current.
    int PanelIndex() const;
    // The dataset row (0-based) a panel shows; -1 for an empty panel.
    int PanelRow(int index) const;
    int TopRow() const { return m_top; }

    // Paints a panel's background; the painter covers that panel from its top left corner.
    std::function<void(TDBCtrlGrid& grid, int index, QPainter& painter)> OnPaintPanel;

    // The texts a panel shows in its controls, in the order of the controls; for the current row the
    // live controls' own texts.
    QStringList panelTexts(int index) const;
    // Makes the pictures of the other rows again now.
    void refreshImages();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class CtrlGridRowPanel;
    void paintPanel(int index, QPainter& painter);
    void moveTo(int row);
    void currentMoved();
    void scheduleRefresh();
    void placeParts();
    QPixmap renderRow(int row, int index, QStringList& texts);
    QStringList liveTexts() const;

    QPointer<TQZRZQQuery> m_query;
    QWidget* m_panel;
    QScrollBar* m_scroll;
    int m_rowCount = 3;
    int m_panelHeight = 72;
    int m_top = 0;
    bool m_refreshPending = false;
    std::vector<QPixmap> m_images;
    std::vector<QStringList> m_texts;
    QList<QMetaObject::Connection> m_links;
};

// The field a control of a row panel shows (a check box's, choice's, mask edit's or colour panel's
// through its hidden edit); empty for a control that shows none.
QString Ctrl_Grid_Field(QWidget* control);
