#pragma once
// A small item tree on a fresh database: groups and items written as rows, and a way to make the
// database refuse deletes from one table half-way through a write.

#include "core/runtime/translate.h"
#include "testsupport/db_test.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

class ItemTreeTest : public DbTest {
protected:
    // Screens start with the translation settings of an installation: an empty dictionary.
    void installScreens() {
        const QString tran = writeFile("ENG.txt", "");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
    }
    void group(const QString& code, const QString& father, int nextKeyLen, const QString& nextIsItem = "F",
               int objectNo = 0, int trnsC = 0, int trnsT = 0, int objectType = 0) {
        exec(QStringLiteral(
                 "insert into XQ_ITEM_GROUPS (GROUP_CODE, LOCAL_CODE, FATHER_CODE, DESCRIPTION, "
                 "NEXT_KEY_LEN, NEXT_IS_ITEM, OBJECT_NO, GRP_TRNS_GRP_C, GRP_TRNS_GRP_T, OBJECT_TYPE, "
                 "GRP_TAX_CODE, NEXT_SELECT_FROM_TAB) values ('%1', '%2', '%3', 'Group %1', %4, '%5', %6, "
                 "%7, %8, %9, 1, 0)")
                 .arg(code, code.mid(father.size()), father)
                 .arg(nextKeyLen)
                 .arg(nextIsItem)
                 .arg(objectNo)
                 .arg(trnsC)
                 .arg(trnsT)
                 .arg(objectType));
    }
    void item(const QString& code, const QString& group, const QString& description, int unit = 1,
              int objectNo = 0, int trnsC = 0, int trnsT = 0) {
        exec(QStringLiteral(
                 "insert into XQ_ITEMS (ITEM_CODE, GROUP_CODE, DESCRIPTION, ITM_UNIT_CODE, OBJECT_NO, "
                 "ITM_TRNS_GRP_C, ITM_TRNS_GRP_T) values ('%1', '%2', '%3', %4, %5, %6, %7)")
                 .arg(code, group, QString(description).replace(u'\'', QStringLiteral("''")))
                 .arg(unit)
                 .arg(objectNo)
                 .arg(trnsC)
                 .arg(trnsT));
    }
    void satellites(const QString& main, const QString& other) {
        exec(QStringLiteral("insert into XQ_ITEMS_ASSEMBLE (ITMA_MAIN_ITEM_CODE, ITMA_ASSEMBLED_ITEM, "
                            "ITMA_ASSEMBLED_QNT, ITMA_TYPE) values ('%1', '%2', 1, 'S')")
                 .arg(main, other));
        exec(QStringLiteral("insert into XQ_ITEMS_INCLUDE (ITMI_MAIN_ITEM_CODE, ITMI_INCLUDED_ITEM, "
                            "ITMI_INCLUDED_QNT, ITMI_TYPE) values ('%1', '%2', 1, 'S')")
                 .arg(main, other));
        exec(QStringLiteral("insert into XQ_ITEMS_REPLACE (ITMR_MAIN_ITEM_CODE, ITMR_REPLACED, ITMR_TYPE) "
                            "values ('%1', '%2', 'S')")
                 .arg(main, other));
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }

    // The texts a grid shows in one column, trimmed.
    static QStringList gridTexts(QTableView* grid, int column = 0) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, column).data().toString().trimmed();
        return out;
    }
    // Makes the row whose first column shows `text` current; false when there is none.
    static bool selectRow(QTableView* grid, const QString& text) {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString().trimmed() == text) {
                grid->setCurrentIndex(grid->model()->index(r, 0));
                return true;
            }
        return false;
    }

    // Every later delete from the table fails, as a lost disk or a peer's lock would make it.
    void refuseDeletesFrom(const QString& table) {
        if (isPg()) {
            exec("create function refuse() returns trigger as $$ begin raise exception 'refused'; end $$ "
                 "language plpgsql");
            exec(QStringLiteral("create trigger refuse_delete before delete on %1 for each row execute "
                                "function refuse()")
                     .arg(table));
            return;
        }
        // The statement runner splits on ";", so the trigger goes in on a connection of its own.
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw_trigger");
            raw.setDatabaseName(sqliteFile);
            ASSERT_TRUE(raw.open());
            QSqlQuery q(raw);
            ASSERT_TRUE(q.exec(QStringLiteral("create trigger refuse_delete before delete on %1 "
                                              "begin select raise(abort, 'refused'); end")
                                   .arg(table)))
                << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("raw_trigger");
    }
};
