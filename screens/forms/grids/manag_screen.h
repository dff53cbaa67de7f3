#pragma once
// The screen engine's hidden host form: one per program, created by the main data module once the
// connections are open and kept to the end. It owns the engine's process-wide state (registries,
// stored-SQL cache, pricing caches), installs the calculation handler of every screen query, and
// handles what the grids of built screens do: sorting by a title click (in memory when the SQL cannot
// be reordered), painting cells by the colour rules, and Ctrl+D into the designer for members of the
// table's design group. Main thread only.

#include <QString>
#include <QWidget>
#include <functional>

#include <QList>
#include <QRect>
#include <utility>

class QKeyEvent;
class QPainter;
class QTableView;
class TDBCtrlGrid;
class TDBEdit;
class TQZRZQQuery;

class TFrmManagScreen : public QWidget {
    Q_OBJECT
public:
    explicit TFrmManagScreen(QWidget* parent = nullptr);
    // Empties the registries and the stored-SQL cache.
    ~TFrmManagScreen() override;

    // Direction of the last in-memory sort, toggled by each one.
    bool FSortDesc = false;

    // Gives a built grid its title click, key handler and cell painter.
    void Attach_Grid(QTableView* grid);
    // Sorts the grid's query by the column: by SQL, else in memory.
    void DBGrid1TitleClick(QTableView* grid, int column);
    // Ctrl+D alone: into the designer (asks first); true when the key was Ctrl+D.
    bool DBGrid1KeyUp(QTableView* grid, const QKeyEvent& key);
    // Sorts the open query in memory on the field; false when it cannot.
    bool Set_Client_Sort(TQZRZQQuery& query, const QString& fieldName);
    // Opens the screen of a value-list table ("Tran Table") with this form's grid handlers; nullptr,
    // and nothing opened, for a table of another type or none.
    QWidget* Open_Tran_Table(int tableId);
    // A file-name edit's double click: the full path of the file chosen goes into the edit's field.
    void MyOnDblClick(TDBEdit* edit);
    // A control grid's panel: its row's colour, then a frame in the colour of each control's rule.
    void MyDBCtrlGridPaintPanel(TDBCtrlGrid& grid, int index, QPainter& painter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one instance, or nullptr before the main data module made it.
TFrmManagScreen* FrmManagScreen();
// Makes the instance (when the connections are open) and frees it.
void Create_Manag_Screen();
void Free_Manag_Screen();
// Registers the creation as a step of the main data module.
void Install_Manag_Screen_Step();

// The designer, installed with it: table id, its database kind and the grid's SQL.
std::function<void(int tableId, int kind, const QString& sql)>& Design_Screen_Hook();

// The field a column sorts on: its field name without a leading "XChecked", "DBSELECT_" or "SELECT_".
QString Sort_Field_Of_Column(const QString& fieldName);
// The text colour that reads on a background colour number (0x00BBGGRR): black from a sum of 300 up.
int Text_Colour_For(int colourNumber);
// The background colour of a cell by the colour rules of its query's registry entry; false when none.
bool Grid_Cell_Colour(TQZRZQQuery& query, int row, const QString& fieldName, int& colourNumber);

// The colours of one panel of a registered control grid. The row colour is set when the grid's entry
// has both a colour field and a colour table (-1 when its line has no colour: the button face); a
// frame is the rectangle of a control with a colour rule, grown by 4, and the rule's colour.
struct CtrlGridPanelColours {
    bool rowFilled = false;
    int rowColour = -1;
    QList<std::pair<QRect, int>> frames;
};
CtrlGridPanelColours Ctrl_Grid_Panel_Colours(TDBCtrlGrid& grid, int index);
