/*
 * Gives a test the rows from which a screen can be built, instead of a shipped definition. SetUp
 * prepares the database, then the program context, then publishes the two data modules through
 * global setters, and TearDown undoes this in reverse. A test combines the helpers as it needs:
 * defineTable stores a table's SQL, defineObject ties its object type to kinds, field adds columns
 * to a kind, and itemTables creates the data to show. They meet only through the ids below.
 */
#pragma once
// The fixture of the screen engine's tests: a database with user tables defined only by rows (a
// table, its object type's grid and detail kinds, field definitions) and the data modules in place.

#include "core/db/sql_db_texts.h"
#include "core/runtime/app_context.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <memory>

constexpr int kTable = 9810, kObject = 9811, kGridKind = 9812, kStatusValues = 9813, kDetailKind = 9814;

class ScreenEngine : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Comes before the context is filled, so that the program kind and user set next are the
        // ones a test sees.
        restartProcessState();
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = 1;
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
    }
    void TearDown() override {
        // The globals hold plain pointers to objects this fixture owns, so they are cleared before
        // the objects are destroyed.
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        DbTest::TearDown();
    }

    void storeSql(int tableId, const QString& sql) {
        QStringList datas;
        // A failed split leaves only this helper; the calling test carries on.
        ASSERT_TRUE(Split_Sql_To_Stored_Lines(sql, datas));
        // Line codes start at 1, so a text split in two is stored under 1 and 2.
        for (int i = 0; i < datas.size(); ++i)
            Insert_Values_Line(tableId, {QString::number(i + 1), ""}, datas[i]);
    }
    void defineTable(int tableId, const QString& sql, const QString& type = "SQL Table") {
        Insert_Row("XQTBLDEF", {"TABLEID", "OBJECTTYPE", "TABLETYPE", "KINDID", "TABLEDESCRIPTION"},
                   {tableId, kObject, type, 0, "Items"});
        storeSql(tableId, sql);
    }
    void defineObject() {
        // MAIN_CODE 1 carries the grid kind and MAIN_CODE 2 the detail kind.
        Insert_Row("XQ_OBJ_INPUT_DEF",
                   {"OBJECT_TYPE_9001", "MAIN_CODE", "DATA_TYPE", "DATA_INPUT_DEF_CODE_G"},
                   {kObject, 1, 0, kGridKind});
        Insert_Row("XQ_OBJ_INPUT_DEF",
                   {"OBJECT_TYPE_9001", "MAIN_CODE", "DATA_TYPE", "DATA_INPUT_DEF_CODE_D"},
                   {kObject, 2, 0, kDetailKind});
        Insert_Row("XQKIND",
                   {"KINDID", "FORMTOP", "FORMLEFT", "FORMWIDTH", "FORMHEIGHT", "GRIDTOP", "GRIDLEFT",
                    "GRIDWIDTH", "GRIDHEIGHT", "ADDDATAPANELTOP", "ADDDATAPANELLEFT", "ADDDATAPANELWIDTH",
                    "ADDDATAPANELHEIGHT"},
                   {kGridKind, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0});
    }
    // A field definition: the given columns beside the key, name, type and grid position.
    void field(int kind, int id, const QString& name, int type, int gridp, const QStringList& columns = {},
               const QVariantList& more = {}) {
        // The extra names and values pair up by position, so both lists need the same length and
        // order.
        Insert_Row("XQKNFLDDEF",
                   QStringList{"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "GRIDP"} + columns,
                   QVariantList{kind, id, name, type, gridp} + more);
    }
    // A table of items with a value-table status and a customer looked up by SQL.
    void itemTables() {
        exec("create table T_ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), STATUS INTEGER, "
             "CUST INTEGER, DONE VARCHAR(1), NOTE VARCHAR(20))");
        // Sand has status 2 and customer 20, so its looked-up texts are Closed and Brick Ltd.
        exec("insert into T_ITEMS values (1, 'Sand', 2, 20, 'T', 'wet')");
        exec("insert into T_ITEMS values (2, 'Gravel', 1, 10, 'F', 'dry')");
        exec("create table T_CUST (CUST_NO INTEGER NOT NULL PRIMARY KEY, CUST_NAME VARCHAR(20))");
        exec("insert into T_CUST values (10, 'Acme')");
        exec("insert into T_CUST values (20, 'Brick Ltd')");
        Insert_Values_Line(kStatusValues, {"1", "Open"}, "");
        Insert_Values_Line(kStatusValues, {"2", "Closed"}, "");
    }

    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
};
