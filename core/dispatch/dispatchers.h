#pragma once
// The dispatchers (value table 3208) with their master dispatchers and the destinations the
// dispatch board builds from them, customer and site names for display, and two small text checks.

#include <QList>
#include <QString>
#include <utility>

// One place a load can be sent to on the dispatch board.
class TDestination_obj {
public:
    int Dispatcher = 0;
    int Zone = 0;
    int Btt_Plant = 0;    // batch terminal's plant; -dispatcher for another dispatcher
    int Btt_terminal = 0; // -1 for another dispatcher
    QString Dest_description;
};

// Destinations under their key text (the dispatcher number), in the order added.
using DestinationList = QList<std::pair<QString, TDestination_obj>>;

inline constexpr int kDispatcherTable = 3208;

bool Is_Master_Dispatcher(int dispatcher);
// Adds one destination per dispatcher under the master (and the master itself with includeMaster),
// other than the excluded one, in the order of their names.
void Build_Dispatcher_Destinations(int master, int excluded, bool includeMaster, DestinationList& list);
// The dispatcher serving the plant (the last such line), 0 when none.
int Get_Plant_Dispatcher(int plant);

// The board's start: settles the installation's plant and branch (Settle_Installation_Plant); then the
// board's dispatcher (CONCRETE/DISPATCHER) whose line still has zone 0 and plant 0, as shipped, where no
// plant of the tree lies, takes the board's plant (CONCRETE/PLANT) and that plant's zone, so the first
// orders may name the plant. A line with either set is the installation's own and stays.
void Settle_Board_Station();

struct CustSiteNames {
    QString destName, siteName, custName, branchName;
    int branchNumber = 0;
};
// 0 when every name was found; else 21 (customer), 11 (site) or 1 (destination), and the names of the
// later steps untouched.
int Get_Cust_Site_Names(int walkin, int customer, int site, CustSiteNames& names, int destination);

// True when the text is at least as long as the mask and equals it wherever the mask has no "?".
bool Mask_Match(const QString& mask, const QString& text);
// False when the file cannot be read; else true, with ok telling whether its first line is "OK".
bool Read_OK_File(const QString& fileName, bool& ok);
