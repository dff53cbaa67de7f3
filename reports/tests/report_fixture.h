#pragma once
// The reports' test fixture: a fresh database with a report folder and a PDF folder of its own, a
// scratch table of rows to print, and readers of what the outputs wrote.

#include "core/db/db_query.h"
#include "testsupport/db_test.h"

#include <QDir>
#include <QProcess>
#include <memory>

class ReportTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        QDir().mkpath(path("rep"));
        QDir().mkpath(path("pdf"));
        useIni({});
        exec("create table R_ROWS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), AMOUNT DOUBLE "
             "PRECISION)");
        exec("insert into R_ROWS values (1, 'Alpha', 12.5)");
        exec("insert into R_ROWS values (2, 'Beta', 7)");
    }

    // The ini with the report and PDF folders and the lines given (GENERAL keys first, then sections).
    void useIni(const QByteArray& more) {
        writeDefinition(definitionLines(), "Rep_Dir=" + path("rep").toUtf8() +
                                               "\nSET_LAST_SAVE_PDF_LOCATION=" + path("pdf").toUtf8() + "\n" +
                                               more);
    }

    // A project file in the report folder holding the report elements given.
    void writeProject(const QString& fileName, const QString& reports) {
        writeFile("rep/" + fileName,
                  ("<?xml version=\"1.0\"?>\n<project>\n" + reports + "\n</project>\n").toUtf8());
    }

    std::unique_ptr<TQZRZQQuery> openQuery(const QString& sql) {
        auto q = std::make_unique<TQZRZQQuery>();
        q->setSqlText(sql);
        q->Open();
        return q;
    }

    // The texts of a PDF as pdftotext reads them.
    static QString pdfText(const QString& file) {
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// A report over R_ROWS: the description's parts in the title, the rows as columns, a sum at the end.
inline const char* const kRowsReport = R"(
<report name="XQ_T_512_1">
  <band kind="title"><text width="190" height="6">[{XQ_DESCRIPTION1}|{XQ_DESCRIPTION2}|{XQ_DESCRIPTION}]</text></band>
  <band kind="detail">
    <column field="NAME" title="Name" width="60"/>
    <column field="AMOUNT" title="Amount" width="40" align="right" format="0.00" sum="true"/>
  </band>
  <band kind="summary" columnsums="true"/>
</report>)";
