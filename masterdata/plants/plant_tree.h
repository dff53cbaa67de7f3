#pragma once
// The system tree's rows: companies and plants (one number space in the plant tree's table), and in each
// plant its batch units, batch terminals and physical silos, and in each unit its batch-unit silos. The
// form (masterdata/forms/plants/plant_tree_form.h) shows them as a tree; this file reads, checks, inserts
// and deletes them; company and plant rows are read through core's plant readers.
//
// Every delete cascade, and every overwrite of a silo (its delete and its insert), runs in one
// transaction, so a failure leaves the rows as they were. A question is always asked before the
// transaction begins.

#include "core/runtime/settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The kinds of the tree's nodes.
namespace TreeKind {
inline constexpr int Root = 0;
inline constexpr int Companies = 1;
inline constexpr int Company = 2;
inline constexpr int Plants = 3;
inline constexpr int Plant = 4;
inline constexpr int Units = 5;
inline constexpr int Unit = 6;
inline constexpr int PhisSilos = 7;
inline constexpr int BuSilos = 9;
inline constexpr int Terminals = 11;
// A terminal has a kind of its own, so New on the folder and Delete on a terminal act apart.
inline constexpr int Terminal = 12;
inline constexpr int CompanyDetails = 100;
inline constexpr int PlantDetails = 300;
inline constexpr int UnitDetails = 600;
inline constexpr int TerminalDetails = 1100;
} // namespace TreeKind

bool Is_Details_Kind(int kind);
// Company, plant, batch unit and batch terminal nodes can be deleted from the tree.
bool Is_Deletable_Kind(int kind);

// A node standing for a row shows number "..." name; its number is the text before the first "...",
// so a name holding "..." keeps it. A caption without a number (the root, a folder) gives 0.
QString Tree_Node_Caption(int number, const QString& name);
int Tree_Node_Number(const QString& caption);

struct TreeRow {
    int number = 0;
    QString name;
};
// In key order.
std::vector<TreeRow> Read_Tree_Companies();
std::vector<TreeRow> Read_Tree_Plants(int company);
std::vector<TreeRow> Read_Tree_Batch_Units(int plant);
std::vector<TreeRow> Read_Tree_Batch_Terminals(int plant);

// The view table of a grid or panel, from its setting. A missing or non-numeric setting throws
// std::runtime_error naming it: the action stops and the guard reports it.
int Tree_View_Tbl(const IniInt& setting);

// What the existence check of a new row found.
enum class CodeCheck {
    Free,      // no row with the key: go on
    Exists,    // a row exists and the user was told, or declined to overwrite it: insert nothing
    Overwrite, // a row exists and the user said Yes: it is replaced
};
// Looks for rows of the table whose key columns hold the values (one to three). Found without
// askOverwrite: "Code v1 , v2 , v3 Exist!" is shown. Found with askOverwrite: the user is asked
// "Code ... Exist ! OVERWRITE ?" (Yes, Cancel).
CodeCheck Code_Exist(const QString& table, const QStringList& keys, const QList<int>& values,
                     bool askOverwrite);

// Inserts of new nodes; each checks the key first and returns whether a row was written.
bool Insert_Tree_Company(int code, const QString& name);
// The plant gets zone 0 and its company's defaults (Inherit_Defaults), in the insert's transaction.
bool Insert_Tree_Plant(int company, int code, const QString& name);
bool Insert_Tree_Batch_Unit(int plant, int code, const QString& name);
bool Insert_Tree_Batch_Terminal(int plant, int code, const QString& name);
// With overwrite question: Yes replaces the silo by a row holding only the key and description.
bool Insert_Tree_Phis_Silo(int plant, int code, const QString& name);
// Batch-unit silos from..to (none when to < from), each asked on its own when it exists; a silo's
// description is the given one followed by its number. Returns how many were written.
int Insert_Tree_Bu_Silo_Range(int plant, int unit, int from, int to, const QString& description);

// The delete cascades, each in one transaction; the caller has asked the question.
// The company's own row carries its number as company code, so it goes with its plants.
void Delete_Tree_Company(int company);
// Units with their silos, terminals, then the plant's row; its physical silos stay.
void Delete_Tree_Plant(int plant);
void Delete_Tree_Batch_Unit(int plant, int unit);
void Delete_Tree_Batch_Terminal(int plant, int terminal);
void Delete_Tree_Phis_Silo(int plant, int silo);
void Delete_Tree_Bu_Silo(int plant, int unit, int silo);
