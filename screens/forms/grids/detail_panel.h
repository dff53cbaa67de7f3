#pragma once
// Detail panels: the controls of a kind's field definitions on a panel (the control factory), the
// further detail pages of a table's object type, and what a screen does around editing a row there:
// default values, the check of mandatory fields and the focus of the first edit. The defaults and
// mandatory controls are those the factory recorded for the last kind built (screen_registry.h).

#include "screens/forms/controls/forms_fwd.h"

#include <QVariantList>

// The controls of every field definition of the kind, by field type, on the container.
void Build_Kind_Ctrls(int kindId, TQZRZQQuery* query, bool design, bool editable, QWidget* container);
// The detail panel of an open query: its main detail kind on the panel, further kinds as pages.
void Build_Details_Panel(TQZRZQQuery* query, QWidget* panel, int tableId, QTabWidget* pages);
// Builds the table's query, opens it and builds its detail panel; false when the table has no detail
// definition or its query cannot be built.
bool Open_Tbl_With_Details(TQZRZQQuery* query, QueryTableModel* dataSource, QWidget* panel,
                           bool applyDefaults, int tableId, bool keepSql, QTabWidget* pages);
// One page per further detail definition (MAIN_CODE 2, DATA_TYPE not 0); the page control shows only
// when it has a page. With placePages the page control goes on the panel where the main detail kind's
// additional data panel numbers put it.
void Build_Detail_Pages(int objectType, TQZRZQQuery* query, QTabWidget* pages, bool design, bool editable,
                        bool placePages, int mainDetailKind, QWidget* panel);

// Fills the recorded default values ([&n] from values, [%...] variables) into their fields.
void Set_Default_Values(const QVariantList& values);
// False, with one message, at the first mandatory control left empty.
bool Check_Must_Fields();
void Focus_First_Edit_Ctrl(QWidget* panel);
// Every code-lookup edit on the container shows the description of its code.
void Select_All_Db_Selects(QWidget* container);
