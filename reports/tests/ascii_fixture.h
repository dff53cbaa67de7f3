#pragma once
// The exchange tests' fixture: a fresh database with a table of rows to move, definitions written
// field by field, folders for the files, and a record of the batch operations run before and after.

#include "core/db/db_query.h"
#include "reports/exchange/ascii_def.h"
#include "reports/exchange/ascii_run.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDate>
#include <QDir>

class AsciiTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec("create table X_ROWS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY DOUBLE PRECISION, "
             "DAY DOUBLE PRECISION, OK VARCHAR(1), SEQ INTEGER)");
        QDir().mkpath(path("in/TRC"));
        QDir().mkpath(path("out"));
        Set_Ascii_Operation_Runner([this](int operation, const QVariantList& params) {
            operations << QStringLiteral("%1 %2").arg(operation).arg(
                QFileInfo(params.value(0).toString()).fileName());
        });
    }

    static double day(int y, int m, int d) { return DateTime::fromDate(QDate(y, m, d)).days(); }

    struct DefRow {
        int id;
        QString table;
        QString file;
        bool delimited = false;
        QString delimiter = QStringLiteral(";");
        bool deleteFile = false;
        int before = 0;
        int after = 0;
        int tblDef = 0;
    };
    void define(const DefRow& d) {
        Insert_Row("XQASCIIDEF",
                   {"ASCII_DEF_ID", "TABLE_NAME", "TBL_DEF_NUMBER", "FILE_NAME", "DELIMITED", "DELIMITER",
                    "OS_OPER_BEFORE", "OS_OPER_AFTER", "DELETE_FILE_AFTER_INPUT"},
                   {d.id, d.table, d.tblDef, d.file, d.delimited ? "T" : "F", d.delimiter, d.before, d.after,
                    d.deleteFile ? "T" : "F"});
    }

    // A field line: its place in both layouts and any further columns.
    void field(int def, int no, const QString& name, int location, int len, int type, bool key = false,
               const QList<QPair<QString, QVariant>>& more = {}) {
        QStringList columns{"ASCII_DEF_ID", "FIELD_NO",  "FIELDNAME", "LOCATION",   "LEN",
                            "SERIAL_ASCII", "AFD_INDEX", "AFD_TYPE",  "SELECT_TYPE"};
        QVariantList values{def, no, name, location, len, no, key ? "T" : "F", type, 0};
        for (const auto& [column, value] : more) {
            const qsizetype at = columns.indexOf(column);
            if (at >= 0) {
                values[at] = value;
            } else {
                columns << column;
                values << value;
            }
        }
        Insert_Row("XQASCIIFLDDEF", columns, values);
    }

    // The rows' fields: a key, a name, a quantity with two decimals, a day and a flag.
    void standardFields(int def) {
        field(def, 1, "ID", 1, 5, AsciiType::Integer, true);
        field(def, 2, "NAME", 6, 10, AsciiType::Text);
        field(def, 3, "QTY", 16, 8, AsciiType::Real, false, {{"PICTURE", "0000.00"}});
        field(def, 4, "DAY", 24, 8, AsciiType::Date);
        field(def, 5, "OK", 32, 1, AsciiType::Boolean, false, {{"BOOLEAN_TRUE", "T"}});
    }

    void addRow(int id, const QString& name, double qty, double dayNo, const QString& ok) {
        Insert_Row("X_ROWS", {"ID", "NAME", "QTY", "DAY", "OK"}, {id, name, qty, dayNo, ok});
    }

    // The rows as "ID|NAME|QTY|DAY|OK|SEQ", by key.
    QStringList rows() {
        TQZRZQQuery q;
        q.setSqlText("select ID, NAME, QTY, DAY, OK, SEQ from X_ROWS order by ID");
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << (q.Fields(i).IsNull() ? QStringLiteral("null") : q.Fields(i).AsString());
            out << cells.join(u'|');
        }
        return out;
    }

    QStringList operations;
};
