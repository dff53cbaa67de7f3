#!/usr/bin/env python3
"""Plants each kind of layering fault in a small tree and checks that check_layers reports it, and
that the same tree without the fault passes."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# The trees below split one logic folder, one forms folder and one folder inside a subsystem into
# sub-folders of their own.
check_layers.SUB_ORDER = {"customers": ["rows", "sites"], "customers/forms": ["sites", "quotes"],
                          "masterdata/units": ["base", "steps"]}
check_layers.RANK = check_layers.rank_table()
# Masterdata's items are written from their typed row only.
check_layers.TYPED_ROW_TABLES = {"XQ_ITEMS"}
# Core's site distances, sites and load requests too, though other ends (a form's preset fields) name
# their columns.
check_layers.WRITER_ROW_TABLES = {"XQ_SITE_DISTANCE", "XQ_SITES", "XQ_SHD_TEMP"}
# No dataset of these trees is a known exception unless a case lists it.
check_layers.UNTOLD_DATASET_SITES = {}

# A sound tree: a pair in the runtime layer, one in the db layer that uses it, and a form.
BASE = {
    "core/runtime/log.h": "#pragma once\nvoid Write_Log(int x);\n",
    "core/runtime/log.cpp": '#include "core/runtime/log.h"\nvoid Write_Log(int x) {\n}\n',
    "core/db/db.h": '#pragma once\n#include "core/runtime/log.h"\nclass Db {\npublic:\n    void open();\n};\n',
    "core/db/db.cpp": '#include "core/db/db.h"\n#include <QString>\nvoid Db::open() {\n    Write_Log(1);\n}\n',
    "core/forms/box.cpp": '#include "core/db/db.h"\n#include <QWidget>\n',
    "screens/forms/panel.cpp": '#include "core/forms/box.h"\n',
    "core/forms/box.h": "#pragma once\n",
    # Tables: core owns one, masterdata another; masterdata reads and writes its own and reads core's.
    "core/schema/counters.tbl": "TABLE XQ_COUNTERS\n  CNT_TYPE INT NOT NULL\n  KEY (CNT_TYPE)\nEND\n",
    "core/schema/sites.tbl": "TABLE XQ_SITE_DISTANCE\n  SID_CUST INT NOT NULL\n  SID_DIST_CUST REAL\n"
                             "  KEY (SID_CUST)\nEND\n"
                             "TABLE XQ_SITES\n  SITE_NUMBER INT NOT NULL\n  SITE_ZONE INT\n  KEY (SITE_NUMBER)\nEND\n",
    "core/schema/load_requests.tbl": "TABLE XQ_SHD_TEMP\n  SDT_DATE INT NOT NULL\n  SDT_QNT REAL\n"
                                     "  KEY (SDT_DATE)\nEND\n",
    "core/schema/accounts.tbl": "TABLE XQ_SUP_CUS\n  SUPPLIER_CUSTOMER_CODE INT NOT NULL\n"
                                "  KEY (SUPPLIER_CUSTOMER_CODE)\nEND\n",
    "masterdata/schema/items.tbl": "TABLE XQ_ITEMS\n  ITEM_CODE VARCHAR(16) NOT NULL\n  KEY (ITEM_CODE)\nEND\n",
    "masterdata/items/items.h": "#pragma once\nvoid Delete_Item();\n",
    "masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nvoid Delete_Item() {\n    run("delete from XQ_ITEMS "\n'
                            '        "where ITEM_CODE in (select CNT_TYPE from XQ_COUNTERS)");\n}\n',
    # Split folders: sites come after rows, quotes' forms after sites' forms.
    "customers/rows/site_row.h": '#pragma once\n#include "masterdata/items/items.h"\n',
    "customers/sites/sites.h": '#pragma once\n#include "customers/rows/site_row.h"\n',
    "customers/forms/sites/site_form.h": '#pragma once\n#include "customers/sites/sites.h"\n#include <QWidget>\n',
    "customers/forms/quotes/quote_form.h": '#pragma once\n#include "customers/forms/sites/site_form.h"\n',
    # A folder split inside masterdata: steps come after base; both include the rest of masterdata, and the
    # rest of masterdata includes them.
    "masterdata/units/base/stage.h": '#pragma once\n#include "masterdata/items/items.h"\n',
    "masterdata/units/steps/step.h": '#pragma once\n#include "masterdata/units/base/stage.h"\n',
    "masterdata/silent.h": '#pragma once\n#include "masterdata/units/steps/step.h"\n',
}

CASES = [
    # (what, files to add or replace, text the report must hold)
    ("an include up the order",
     {"core/runtime/log.cpp": '#include "core/runtime/log.h"\n#include "core/db/db.h"\nvoid Write_Log(int x) {\n}\n'},
     "comes after core/runtime"),
    ("a core entity's table written by another core folder",
     {"core/schema/sites.tbl": "TABLE XQ_SITES\n  SITE_NUMBER INT NOT NULL\n  KEY (SITE_NUMBER)\nEND\n",
      "core/sites/site_writes.cpp": 'void Write_Site() {\n    run("update XQ_SITES set SITE_NUMBER = 1");\n}\n',
      "core/accounts/accounts.cpp": 'void Delete_Account() {\n    run("delete from XQ_SITES");\n}\n'},
     "core/accounts/accounts.cpp: writes XQ_SITES, which only core/sites writes"),
    ("siblings include each other",
     {"core/money/tax.h": '#pragma once\n#include "core/dispatch/truck.h"\n', "core/dispatch/truck.h": "#pragma once\n"},
     "comes after core/money"),
    ("a logic file includes a widgets header",
     {"core/db/db.cpp": '#include "core/db/db.h"\n#include <QDialog>\nvoid Db::open() {\n}\n'},
     "widgets header <QDialog>"),
    ("a logic file includes a forms header",
     {"core/db/db.cpp": '#include "core/db/db.h"\n#include "core/forms/box.h"\nvoid Db::open() {\n}\n'},
     "includes the forms header core/forms/box.h"),
    ("the base forms include the screen engine's forms",
     {"core/forms/box.cpp": '#include "screens/forms/panel.h"\n', "screens/forms/panel.h": "#pragma once\n"},
     "through the form registry"),
    ("a file left flat in core",
     {"core/loose.h": "#pragma once\n"},
     "layer folders"),
    ("a sub-folder includes a later one",
     {"customers/rows/site_row.h": '#pragma once\n#include "customers/sites/sites.h"\n'},
     "customers/rows/site_row.h: includes customers/sites/sites.h, which comes after customers/rows"),
    ("a file left flat in a split folder",
     {"customers/loose.h": "#pragma once\n"},
     "customers/loose.h: a file of customers outside its sub-folders"),
    ("a forms sub-folder includes a later one",
     {"customers/forms/sites/site_form.h": '#pragma once\n#include "customers/forms/quotes/quote_form.h"\n#include <QWidget>\n',
      "customers/forms/quotes/quote_form.h": '#pragma once\n#include <QWidget>\n'},
     "includes customers/forms/quotes/quote_form.h, which comes after customers/forms/sites"),
    ("a forms file left flat in a split forms folder",
     {"customers/forms/loose.h": "#pragma once\n#include <QWidget>\n"},
     "customers/forms/loose.h: a file of customers/forms outside its sub-folders"),
    ("a sub-folder of a folder inside a subsystem includes a later one",
     {"masterdata/units/base/stage.h": '#pragma once\n#include "masterdata/units/steps/step.h"\n',
      "masterdata/units/steps/step.h": "#pragma once\n"},
     "masterdata/units/base/stage.h: includes masterdata/units/steps/step.h, which comes after masterdata/units/base"),
    ("a file left flat in a split folder inside a subsystem",
     {"masterdata/units/loose.h": "#pragma once\n"},
     "masterdata/units/loose.h: a file of masterdata/units outside its sub-folders"),
    ("a circle inside one folder",
     {"core/runtime/ini.h": '#pragma once\n#include "core/runtime/clock.h"\n',
      "core/runtime/clock.h": '#pragma once\n#include "core/runtime/ini.h"\n'},
     "include circle"),
    ("a routine defined beside another file's header",
     {"core/runtime/extra.cpp": '#include "core/runtime/log.h"\nvoid Write_Log(int x) {\n}\n'},
     "defines Write_Log, declared in core/runtime/log.h"),
    ("a method defined in another file's source",
     {"core/db/more.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n}\n'},
     "defines Db::open, declared in core/db/db.h"),
    ("an include up the order written with angle brackets",
     {"core/runtime/log.cpp": '#include "core/runtime/log.h"\n#include <masterdata/items/items.h>\nvoid Write_Log(int x) {\n}\n'},
     "includes masterdata/items/items.h, which comes after core/runtime"),
    ("a routine declared by a source of another folder",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Delete_Item();\nvoid Db::open() {\n    Delete_Item();\n}\n'},
     "core/db/db.cpp: declares Delete_Item itself, defined in masterdata/items/items.cpp"),
    ("a forms file without a widget",
     {"masterdata/forms/close.h": "#pragma once\nvoid Close_All();\n",
      "masterdata/forms/close.cpp": '#include "masterdata/forms/close.h"\n#include "core/forms/form_registry.h"\n'
                                    "void Close_All() {\n}\n"},
     "masterdata/forms/close: a forms file that uses no widget"),
    ("a map of a typed-row table's columns handed to its owner",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    Insert_Item({{QStringLiteral("ITEM_CODE"), '
                        'code}});\n}\n'},
     "core/db/db.cpp: maps XQ_ITEMS's columns, whose rows only masterdata writes"),
    ("a typed-row table's column put with its value",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    put("ITEM_CODE", code);\n}\n'},
     "core/db/db.cpp: maps XQ_ITEMS's columns, whose rows only masterdata writes"),
    ("a map of a writer-row table's columns handed to a writer",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nvoid Delete_Item() {\n'
                                    '    Insert_Site_Distance_Row({{QStringLiteral("SID_CUST"), code}});\n}\n'},
     "masterdata/items/items.cpp: maps XQ_SITE_DISTANCE's columns, whose rows only core writes"),
    ("a row of a writer-row table's columns named through a wrapper",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nvoid Delete_Item() {\n'
                                    '    SqlRow row{{str("SID_DIST_CUST"), d}};\n    keep(row);\n}\n'},
     "masterdata/items/items.cpp: maps XQ_SITE_DISTANCE's columns, whose rows only core writes"),
    ("a writer-row table's column appended to a row",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nvoid Delete_Item() {\n'
                                    '    row << QPair<QString, QVariant>(QStringLiteral("SID_DIST_CUST"), d);\n}\n'},
     "masterdata/items/items.cpp: maps XQ_SITE_DISTANCE's columns, whose rows only core writes"),
    ("a function returning a map of a site's columns",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\n'
                                    'SqlRow siteColumns(int zone) {\n    return {{QStringLiteral("SITE_ZONE"), zone}};\n}\n'},
     "masterdata/items/items.cpp: maps XQ_SITES's columns, whose rows only core writes"),
    ("a load request's column handed to its writer in a map",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nvoid Delete_Item() {\n'
                                    '    Insert_Load_Request({{"SDT_DATE", n}, {"SDT_QNT", q}});\n}\n'},
     "masterdata/items/items.cpp: maps XQ_SHD_TEMP's columns, whose rows only core writes"),
    ("a load request's column appended to a row as a made pair",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nvoid Delete_Item() {\n'
                                    '    row << qMakePair(QStringLiteral("SDT_QNT"), QVariant(q));\n}\n'},
     "masterdata/items/items.cpp: maps XQ_SHD_TEMP's columns, whose rows only core writes"),
    ("a write to another folder's table, split over two literals",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    run("update "\n        "XQ_ITEMS set ITEM_CODE = 1");\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a row written through the short form into another folder's table",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    Insert_Sql_Row(QStringLiteral("XQ_ITEMS"), {});\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a dataset opened on another folder's table, edited and posted",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    TQZRZQQuery q;\n'
                        '    q.setSqlText(QStringLiteral("select * from XQ_ITEMS where ITEM_CODE = :C"));\n'
                        '    q.Open();\n    q.Edit();\n    q.Post();\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a dataset opened on a shape's table joined into its text, then posted",
     {"masterdata/items/item_rows.cpp": 'const RowShape<R>& Item_Row_Shape() {\n    static const RowShape<R> shape('
                                        'QStringLiteral("XQ_ITEMS"), {});\n    return shape;\n}\n',
      "core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n'
                        '    m_row->setSqlText(QStringLiteral("select * from ") + Item_Row_Shape().table());\n}\n'
                        'void Db::save() {\n    m_row->Post();\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a dataset opened into by Open_Sql_In on another folder's table, then posted",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    TQZRZQQuery q;\n'
                        '    Open_Sql_In(q, QStringLiteral("select * from XQ_ITEMS where ITEM_CODE = :C"), {});\n'
                        '    q.Edit();\n    q.Post();\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a dataset returned by Open_Kept_Sql on another folder's table, then posted",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n'
                        '    auto q = Open_Kept_Sql(QStringLiteral("select * from ") + QLatin1String("XQ_ITEMS"));\n'
                        '    q->Edit();\n    q->Post();\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a row of another folder's table deleted through a dataset",
     {"customers/sites/sites.cpp": '#include "customers/sites/sites.h"\nvoid Drop() {\n'
                                   '    auto q = Open_Sql(QStringLiteral("select * from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 1"));\n'
                                   '    q->Delete();\n}\n'},
     "customers/sites/sites.cpp: writes XQ_SUP_CUS, which only core writes"),
    ("a dataset opened on a text held in a variable, then posted",
     {"customers/sites/sites.cpp": '#include "customers/sites/sites.h"\nvoid Save() {\n'
                                   '    const QString sql = QStringLiteral("select * from XQ_SUP_CUS");\n'
                                   '    auto q = Open_Sql(sql);\n    q->Edit();\n    q->Post();\n}\n'},
     "customers/sites/sites.cpp: writes XQ_SUP_CUS, which only core writes"),
    ("a dataset given its opening in brackets, then posted",
     {"customers/sites/sites.cpp": '#include "customers/sites/sites.h"\nvoid Save() {\n'
                                   '    std::unique_ptr<TQZRZQQuery> q(Open_Sql(QStringLiteral("select * from XQ_SUP_CUS")));\n'
                                   '    q->Edit();\n    q->Post();\n}\n'},
     "customers/sites/sites.cpp: writes XQ_SUP_CUS, which only core writes"),
    ("a dataset given its opening in braces, then posted",
     {"customers/sites/sites.cpp": '#include "customers/sites/sites.h"\nvoid Save() {\n'
                                   '    std::unique_ptr<TQZRZQQuery> q{Open_Sql(QStringLiteral("select * from XQ_SUP_CUS"))};\n'
                                   '    q->Edit();\n    q->Post();\n}\n'},
     "customers/sites/sites.cpp: writes XQ_SUP_CUS, which only core writes"),
    ("a dataset a helper of the file opens and returns, then posted",
     {"customers/sites/sites.cpp": '#include "customers/sites/sites.h"\nnamespace {\n'
                                   'std::unique_ptr<TQZRZQQuery> openCustomer(int code) {\n'
                                   '    return Open_Sql(QStringLiteral("select * from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = :C"),'
                                   ' {{"C", code}});\n}\n} // namespace\n'
                                   'void Save() {\n    auto q = openCustomer(1);\n    q->Edit();\n    q->Post();\n}\n'},
     "customers/sites/sites.cpp: writes XQ_SUP_CUS, which only core writes"),
    ("a dataset opened on a text it is handed, then posted",
     {"customers/sites/sites.cpp": '#include "customers/sites/sites.h"\nvoid Save(const QString& sql) {\n'
                                   '    auto q = Open_Sql(sql);\n    q->Edit();\n    q->Post();\n}\n'},
     "customers/sites/sites.cpp: Save writes through a dataset whose table cannot be told"),
    ("a dataset taken from another object, its row deleted",
     {"customers/sites/sites.cpp": '#include "customers/sites/sites.h"\nvoid Drop(Module* m) {\n'
                                   '    TQZRZQQuery* q = m->Qry_Customers;\n    q->Delete();\n}\n'},
     "customers/sites/sites.cpp: Drop writes through a dataset whose table cannot be told"),
    ("a dataset handed in, posted without naming its table",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nvoid Delete_Item() {\n}\n'
                                    'void Save_Row(TQZRZQQuery& row) {\n    row.Edit();\n    row.Post();\n}\n'},
     "masterdata/items/items.cpp: Save_Row posts a dataset it is handed"),
    ("a table held in a struct's member",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nstruct Tbl {\n    const char* table;\n};\n'
                                    'Tbl pick() {\n    return {"XQ_COUNTERS"};\n}\nvoid Delete_Item() {\n'
                                    '    const Tbl t = pick();\n'
                                    '    Exec_Sql(QStringLiteral("delete from %1").arg(QLatin1String(t.table)));\n}\n'},
     "masterdata/items/items.cpp: writes XQ_COUNTERS, which only core writes"),
    ("a table passed down as a parameter and joined into the text",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nnamespace {\n'
                                    'void wipe(const char* table, int key) {\n'
                                    '    Exec_Sql(QStringLiteral("delete from ") + QLatin1String(table) + QStringLiteral(" where ID = ") +\n'
                                    '             QString::number(key));\n}\n'
                                    'void wipeAll(const char* table) {\n    wipe(table, 0);\n}\n} // namespace\n'
                                    'void Delete_Item() {\n    wipeAll("XQ_COUNTERS");\n}\n'},
     "masterdata/items/items.cpp: writes XQ_COUNTERS, which only core writes"),
    ("a shape's table joined into a write statement",
     {"masterdata/items/item_rows.cpp": 'const RowShape<R>& Item_Row_Shape() {\n    static const RowShape<R> shape('
                                        'QStringLiteral("XQ_ITEMS"), {});\n    return shape;\n}\n',
      "core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    Exec_Sql(QStringLiteral("update ") + '
                        'Item_Row_Shape().table() + QStringLiteral(" set ITEM_CODE = 1"));\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a write whose table name passes through a wrapper",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    Update_Sql_Row(str("XQ_ITEMS"), {}, {});\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a row written through another folder's typed shape",
     {"masterdata/items/item_rows.cpp": 'const RowShape<R>& Item_Row_Shape() {\n    static const RowShape<R> shape('
                                        'QStringLiteral("XQ_ITEMS"), {});\n    return shape;\n}\n',
      "core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    const RowShape<R>& items = Item_Row_Shape();\n'
                        '    Insert_Typed_Row(items, row);\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a write statement whose table is filled in from a shape",
     {"masterdata/items/item_rows.cpp": 'const RowShape<R>& Item_Row_Shape() {\n    static const RowShape<R> shape('
                                        'QStringLiteral("XQ_ITEMS"), {});\n    return shape;\n}\n',
      "core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    Exec_Sql(QStringLiteral("delete "\n'
                        '        "from %1 where 1 = 1").arg(Item_Row_Shape().table()));\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a write whose table name is kept in a constant",
     {"core/db/db.cpp": '#include "core/db/db.h"\nconst QString kItems = QStringLiteral("XQ_ITEMS");\n'
                        'void Db::open() {\n    Sql_Row_Inserter insert(kItems, columns);\n}\n'},
     "core/db/db.cpp: writes XQ_ITEMS, which only masterdata writes"),
    ("a read of a table whose owner comes later",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n    run("select * from XQ_ITEMS");\n}\n'},
     "core/db/db.cpp: reads XQ_ITEMS, whose owner masterdata comes after core"),
]


# Trees that hold no fault, each with what it shows.
SOUND = [
    ("the sound tree", {}),
    # A log line that names a write statement writes nothing.
    ("a log line naming a write statement",
     {**CASES[-3][1], "core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n'
                                        '    Log(QStringLiteral("Done: delete from %1").arg(Item_Row_Shape().table()));\n}\n'}),
    # The owner posts a dataset it is handed, naming its own table; a log line joins a table onto a
    # statement's words.
    ("the owner's post of a handed dataset, a log line",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n}\n'
                        'void Save_Counter(TQZRZQQuery& row) {\n'
                        '    row.setUpdateTable(QStringLiteral("XQ_COUNTERS"), {});\n    row.Post();\n}\n',
      "masterdata/items/items.cpp": '#include "masterdata/items/items.h"\nvoid Delete_Item() {\n'
                                    '    Log(QStringLiteral("Done: delete from ") + QLatin1String(table));\n}\n'}),
    # Two functions' local datasets of one name: one reads another folder's table, the other posts its
    # own; the post writes only the table its own function opened.
    ("local datasets of one name in two functions",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\n'
                                    'void Delete_Item() {\n    auto q = Open_Sql(QStringLiteral("select * from XQ_COUNTERS"));\n'
                                    '    show(q);\n}\n'
                                    'void Save_Item() {\n    auto q = Open_Sql(QStringLiteral("select * from XQ_ITEMS"));\n'
                                    '    q.Edit();\n    q.Post();\n}\n'}),
    # The owner deletes its own rows through datasets (a text held in a constant, a helper's dataset); a
    # form's button calls the form's own Delete(), which is no dataset's.
    ("the owner's deletes through datasets, a form's own Delete",
     {"core/db/db.cpp": '#include "core/db/db.h"\n'
                        'const QString kCounters = QStringLiteral("select * from XQ_COUNTERS");\n'
                        'std::unique_ptr<TQZRZQQuery> counters() {\n    return Open_Sql(kCounters);\n}\n'
                        'void Db::open() {\n    auto q = counters();\n    q->Delete();\n'
                        '    TQZRZQQuery r;\n    Open_Sql_In(r, kCounters);\n    r.Delete();\n}\n',
      "customers/forms/sites/site_form.h": '#pragma once\n#include <QWidget>\n'
                                           'class SiteForm : public QWidget {\npublic:\n    void Delete();\n};\n',
      "customers/forms/sites/site_form.cpp": '#include "customers/forms/sites/site_form.h"\n'
                                             'void wire(QWidget* w) {\n    on(w, [](SiteForm* s) { s->Delete(); });\n}\n'}),
    # Names of a typed-row table's columns that map no values: a list of names, a grid's column with its
    # title, a field read by name; and the owner's own map.
    ("names of a typed-row table's columns without values",
     {"core/db/db.cpp": '#include "core/db/db.h"\nvoid Db::open() {\n'
                        '    sort({"ITEM_CODE", "GROUP_CODE"});\n'
                        '    grid({QStringLiteral("ITEM_CODE"), Translate_Word(QStringLiteral("Item")), 0});\n'
                        '    show(q.FieldByName("ITEM_CODE"), 1);\n}\n',
      "masterdata/items/item_writes.cpp": 'void Write_Item() {\n    put("ITEM_CODE", code);\n}\n'}),
    # A writer-row table's columns named for another end than a write: a form's preset fields.
    ("a writer-row table's columns as a form's preset fields",
     {"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\n'
                                    'void Delete_Item() {\n    Open_Form("Frm_Distance", {{QStringLiteral("SID_CUST"), code}});\n}\n'}),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def faults_of(files):
    """The faults of the base tree with the files added or replaced."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {**BASE, **files})
        return check_layers.check(root, None)


def main():
    failures = []
    for what, files, expected in CASES:
        faults = faults_of(files)
        if not any(expected in f for f in faults):
            failures.append(f"{what}: expected '{expected}', got {faults}")
    for what, files in SOUND:
        faults = faults_of(files)
        if faults:
            failures.append(f"{what}: {faults}")
    # A listed site whose table cannot be told stands; a listed one that is no longer a site is reported.
    listed = "masterdata/items/items.cpp: Save_View"
    gone = "masterdata/items/items.cpp: Save_Gone"
    check_layers.UNTOLD_DATASET_SITES = {listed: "a generic view's table", gone: "gone"}
    try:
        faults = faults_of({"masterdata/items/items.cpp": '#include "masterdata/items/items.h"\n'
                            'void Delete_Item() {\n}\nvoid Save_View(View* v) {\n    v->query->Post();\n}\n'})
    finally:
        check_layers.UNTOLD_DATASET_SITES = {}
    if any(listed in f for f in faults) or not any(gone in f and "no longer" in f for f in faults):
        failures.append(f"the known untold sites: {faults}")
    # The known list only shrinks: a line whose fault is gone is reported, a listed fault is not.
    faults = faults_of(CASES[-1][1])
    gone = "core/db/db.cpp: reads XQ_SITES, whose owner customers comes after core in the order"
    new, remaining, stale = check_layers.judge(faults, set(faults) | {gone})
    if new or not remaining or stale != [gone]:
        failures.append(f"known list: new {new}, remaining {remaining}, stale {stale}")
    for f in failures:
        print("FAIL:", f)
    print(f"{len(CASES) + len(SOUND) + 2 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
