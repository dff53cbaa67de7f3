// XML exchange of user tables: the document the export writes item by item, where it is saved, the
// repair of a label that cannot name an element, round trips on both database kinds (sub-tables, a
// code page, updates by key), the stop request, and the checks that keep a received document from
// choosing what a statement or an operation does.

#include "core/db/sql_text.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "core/services/report_service.h"
#include "core/types/format_settings.h"
#include "platform/codepage.h"
#include "reports/exchange/ascii_def.h"
#include "reports/exchange/ascii_run.h"
#include "reports/exchange/xml_export.h"
#include "reports/exchange/xml_import.h"
#include "reports/forms/report_printer_host.h"
#include "screens/tests/screen_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <thread>

namespace xml_exchange_test {

// The numbers reappear in expected texts: kLines in the element name XQ_Tbl_9851, kHead in the
// label warning "Tbl : 9850" and kDef in messages such as "Table:70", so a change here must be
// made there too.
constexpr int kHead = 9850, kLines = 9851, kDef = 70;

// Builds two database tables, describes them as user tables and ties them to one exchange
// definition, so each test only adds rows and calls the export or the import. Operations are
// recorded instead of run, and both logs are files in the test's own folder, which lets a test
// check what was reported and in which order.
class XmlExchange : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        QDir().mkpath(path("out"));
        // Only ID is required, so a received row that carries just a few fields can still be
        // inserted, with null in the rest.
        exec("create table X_HEAD (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY DOUBLE PRECISION, "
             "DAY DOUBLE PRECISION, NOTE VARCHAR(20), KIND INTEGER)");
        // A line is identified by both columns together, which is why both are marked as keys
        // below. There is no foreign key, so a line may stand without its head.
        exec("create table X_LINE (HEAD_ID INTEGER NOT NULL, LINE_NO INTEGER NOT NULL, ITEM VARCHAR(20), "
             "PRIMARY KEY (HEAD_ID, LINE_NO))");
        // The fixed order by ID matters, because one test compares the whole exported text.
        userTable(kHead, "X_HEAD", "HEADS", "select * from X_HEAD order by ID");
        // The place [&0] receives the ID of the head being written. The empty element name makes
        // the export fall back to XQ_Tbl_ and the table id.
        userTable(kLines, "X_LINE", "", "select * from X_LINE where HEAD_ID = [&0] order by LINE_NO");
        fieldDef(kHead, 1, "ID", 1, "T");
        fieldDef(kHead, 2, "NAME", 4, "F");
        fieldDef(kHead, 3, "QTY", 2, "F");
        fieldDef(kHead, 4, "DAY", 10, "F");
        // The default stands in for an empty note on export: head 1 has the note "" and its
        // document says "none".
        fieldDef(kHead, 5, "NOTE", 4, "F", {"DEFAULT_VALUE"}, {"none"});
        fieldDef(kHead, 6, "KIND", 7, "F");
        // This field is no column of X_HEAD but the link to the sub-table: SELECTID names the
        // table definition and LOOKUP_SQL_1 the head field whose value fills [&0]. For head 1 the
        // select becomes HEAD_ID = 1 and yields sand and gravel.
        fieldDef(kHead, 7, "LINES", 999, "F", {"SELECTID", "LOOKUP_SQL_1"}, {kLines, "ID"});
        fieldDef(kLines, 1, "HEAD_ID", 1, "T");
        fieldDef(kLines, 2, "LINE_NO", 1, "T");
        fieldDef(kLines, 3, "ITEM", 4, "F");
        Insert_Row("XQASCIIDEF",
                   {"ASCII_DEF_ID", "TBL_DEF_NUMBER", "FILE_NAME", "OS_OPER_BEFORE", "OS_OPER_AFTER"},
                   {kDef, kHead, path("out/heads_[&0].xml"), 0, 0});
        // The operations the documents name are the installation's own.
        for (int operation : {3, 5, 6})
            Insert_Row("XQ_BATCH_OPER", {"ID", "DESCRIPTION", "BATCH_FILE"}, {operation, "exchange", "P"});
        // Each call is kept as the number, a space and the parameters joined by a bar. Without
        // parameters the space stays, so operation 5 is recorded as "5 ".
        Set_Ascii_Operation_Runner([this](int operation, const QVariantList& params) {
            QStringList texts;
            for (const QVariant& v : params)
                texts << v.toString();
            operations << QStringLiteral("%1 %2").arg(operation).arg(texts.join(u'|'));
        });
        // The stop flag is shared by the whole process. Left set by an earlier test, it would end
        // the next import early.
        Service_Flags().Kill_Server = false;
        Put_INI("GENERAL", "LOG_IMPORT_XML", path("xml.log"));
    }
    // Clears the flag again, so that a test which raised it does not stop what runs after it.
    void TearDown() override {
        Service_Flags().Kill_Server = false;
        ScreenEngine::TearDown();
    }

    // Here element goes into the TBL_SQL column, while the select itself goes to defineTable. That
    // call must come first, because the update changes the row with this TABLEID. The texts are
    // placed between quotes as they are, so they must not contain an apostrophe.
    void userTable(int id, const QString& name, const QString& element, const QString& sql) {
        defineTable(id, sql);
        exec(QString("update XQTBLDEF set TABLENAME = '%1', TBL_SQL = '%2' where TABLEID = %3")
                 .arg(name, element)
                 .arg(id));
    }
    // Field definitions are stored under the negated table id, which is why the label tests
    // address them with KINDID = -kHead. The lists columns and more are matched by position and
    // must have the same length.
    void fieldDef(int table, int id, const QString& name, int type, const QString& key,
                  const QStringList& columns = {}, const QVariantList& more = {}) {
        field(-table, id, name, type, id, QStringList{"IS_KEY"} + columns, QVariantList{key} + more);
    }
    // Sets the operations written around the table element. It must be called before the export,
    // since the numbers enter the document at that point.
    void operationsOfDefinition(int before, int after) {
        exec(QString("update XQASCIIDEF set OS_OPER_BEFORE = %1, OS_OPER_AFTER = %2 where ASCII_DEF_ID = %3")
                 .arg(before)
                 .arg(after)
                 .arg(kDef));
    }

    void head(int id, const QString& name, double qty, double day, const QString& note, int kind) {
        Insert_Row("X_HEAD", {"ID", "NAME", "QTY", "DAY", "NOTE", "KIND"}, {id, name, qty, day, note, kind});
    }
    void line(int headId, int no, const QString& item) {
        Insert_Row("X_LINE", {"HEAD_ID", "LINE_NO", "ITEM"}, {headId, no, item});
    }
    // Two heads, the first with two lines.
    void someRows() {
        // The leading blank in the name is deliberate: the export marks it with two asterisks,
        // giving "** A", and the import takes them off again. The half in 46005.5 makes the
        // decimal separator visible.
        head(1, " A", 2.5, 46005.5, "", 3);
        // Zero quantity and kind must be written as 0 and not left out. With no lines of its own,
        // this head also shows how an empty sub-table is written.
        head(2, "Bee", 0, 46006, "kept", 0);
        line(1, 1, "sand");
        line(1, 2, "gravel");
    }

    // The folder is left empty and the full path is given as the file name. A failed export is
    // recorded as a test failure, but the path is still returned and the test goes on.
    QString exportTo(const QString& file, const QVariantList& params = {}) {
        EXPECT_TRUE(Export_Xml_Def(kDef, params, QString(), path(file)));
        return path(file);
    }
    // A file that is absent or cannot be opened reads as empty, so a comparison of its content
    // fails instead of the test breaking off. A check that a text is absent from a log would pass
    // on a missing log.
    QByteArray bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Gives one string for each row, with cells joined by a bar. Null is written as "null" to tell
    // it from an empty text, for example "5|null|0|null|null|0".
    QStringList rows(const QString& sql) {
        TQZRZQQuery q;
        q.setSqlText(sql);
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
    QStringList heads() { return rows("select ID, NAME, QTY, DAY, NOTE, KIND from X_HEAD order by ID"); }
    QStringList lines() {
        return rows("select HEAD_ID, LINE_NO, ITEM from X_LINE order by HEAD_ID, LINE_NO");
    }
    // Removes the rows but keeps the definitions, so the same exchange definition can receive the
    // document just exported.
    void emptyTables() {
        exec("delete from X_LINE");
        exec("delete from X_HEAD");
    }
    // Takes a file name relative to the test folder: xml.log is the import's log set in SetUp,
    // err.log holds the errors and refusals.
    QString log(const char* name) { return QString::fromUtf8(bytes(path(name))); }

    // Filled by the runner installed in SetUp. Tests that install their own runner store the bare
    // number, without the trailing space.
    QStringList operations;
};
SOVRANE_DB_TEST(XmlExchange);

// Within a row the elements follow the type number and then the field number, not the order of the
// definition: ID (1), QTY (2), NAME and NOTE (4), KIND (7), DAY (10).
TEST_P(XmlExchange, TheDocumentIsWrittenItemByItem) {
    someRows();
    operationsOfDefinition(5, 6);
    const QString file = exportTo("out/all.xml");
    // The sub-table element is a sibling that follows its NEW_ROW and is not nested in it, so the
    // order in the file is all that binds lines to a head. Head 2 has no lines and still gets an
    // empty element.
    EXPECT_EQ(QString::fromUtf8(bytes(file)), "<?xml version='1.0'?>\n"
                                              "<QZRDb>\n"
                                              " <Exec_oper_5 Exec_oper=\"5\" No_of_params=\"0\"/>\n"
                                              " <HEADS TblName=\"X_HEAD\">\n"
                                              "  <NEW_ROW>\n"
                                              "   <ID TypeId=\"1\" IsKey=\"T\">1</ID>\n"
                                              "   <QTY TypeId=\"2\" IsKey=\"F\">2.5</QTY>\n"
                                              "   <NAME TypeId=\"4\" IsKey=\"F\">** A</NAME>\n"
                                              "   <NOTE TypeId=\"4\" IsKey=\"F\">none</NOTE>\n"
                                              "   <KIND TypeId=\"7\" IsKey=\"F\">3</KIND>\n"
                                              "   <DAY TypeId=\"10\" IsKey=\"F\">46005.5</DAY>\n"
                                              "  </NEW_ROW>\n"
                                              "  <XQ_Tbl_9851 TblName=\"X_LINE\">\n"
                                              "   <NEW_ROW>\n"
                                              "    <HEAD_ID TypeId=\"1\" IsKey=\"T\">1</HEAD_ID>\n"
                                              "    <LINE_NO TypeId=\"1\" IsKey=\"T\">1</LINE_NO>\n"
                                              "    <ITEM TypeId=\"4\" IsKey=\"F\">sand</ITEM>\n"
                                              "   </NEW_ROW>\n"
                                              "   <NEW_ROW>\n"
                                              "    <HEAD_ID TypeId=\"1\" IsKey=\"T\">1</HEAD_ID>\n"
                                              "    <LINE_NO TypeId=\"1\" IsKey=\"T\">2</LINE_NO>\n"
                                              "    <ITEM TypeId=\"4\" IsKey=\"F\">gravel</ITEM>\n"
                                              "   </NEW_ROW>\n"
                                              "  </XQ_Tbl_9851>\n"
                                              "  <NEW_ROW>\n"
                                              "   <ID TypeId=\"1\" IsKey=\"T\">2</ID>\n"
                                              "   <QTY TypeId=\"2\" IsKey=\"F\">0</QTY>\n"
                                              "   <NAME TypeId=\"4\" IsKey=\"F\">Bee</NAME>\n"
                                              "   <NOTE TypeId=\"4\" IsKey=\"F\">kept</NOTE>\n"
                                              "   <KIND TypeId=\"7\" IsKey=\"F\">0</KIND>\n"
                                              "   <DAY TypeId=\"10\" IsKey=\"F\">46006</DAY>\n"
                                              "  </NEW_ROW>\n"
                                              "  <XQ_Tbl_9851 TblName=\"X_LINE\"/>\n"
                                              " </HEADS>\n"
                                              " <Exec_oper_6 Exec_oper=\"6\" No_of_params=\"0\"/>\n"
                                              "</QZRDb>\n");
    EXPECT_TRUE(operations.isEmpty()) << "the export leaves its operations to the importing side";
}

// An encoding is declared only for UTF-8 among these settings; the value UTF gives the same
// declaration as none. A text parameter travels with a leading quote, which the document escapes
// as &quot;, while the number 7 stands bare.
TEST_P(XmlExchange, DeclarationParametersAndSeparatorFollowTheSettings) {
    someRows();
    operationsOfDefinition(5, 0);
    struct Case {
        const char* encoding; // "*": not set
        char separator;
        QVariantList params;
        const char* expected;
    } cases[] = {
        {"*", '.', {}, "<?xml version='1.0'?>"},
        {"UTF", '.', {}, "<?xml version='1.0'?>"},
        {"UTF-8", '.', {}, "<?xml version='1.0' encoding='UTF-8'?>"},
        {"*", ',', {}, ">46005,5</DAY>"},
        {"*",
         '.',
         {7, "\"x"},
         "<Exec_oper_5 Exec_oper=\"5\" No_of_params=\"2\">\n  <PARAM0 Paramid=\"0\">7</PARAM0>\n"
         "  <PARAM1 Paramid=\"1\">&quot;x</PARAM1>\n </Exec_oper_5>"},
    };
    // The cases share one file name, so each export must replace the document of the case before
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Put_INI("GENERAL", "XML_ENCODING", c.encoding);
        // The separator of the running formats also applies inside the document: with a comma,
        // 46005.5 is written as 46005,5.
        mutableFormats().decimalSeparator = QLatin1Char(c.separator);
        const QString text = QString::fromUtf8(bytes(exportTo("out/case.xml", c.params)));
        EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
    }
}

// Covers the ways to name the target: folder and file given apart, and both left empty so that the
// definition's FILE_NAME decides.
TEST_P(XmlExchange, TheDocumentIsSavedWhereTheCallerSays) {
    someRows();
    // The file already exists with other content, so the export has to replace it, and
    // temp_xml.xml must not remain beside it.
    writeFile("out/old.xml", "old");
    EXPECT_TRUE(Export_Xml_Def(kDef, {}, path("out") + "/", "old.xml"));
    EXPECT_TRUE(bytes(path("out/old.xml")).contains("<QZRDb>"));
    EXPECT_FALSE(QFile::exists(path("out/temp_xml.xml")));

    // With no folder and no name given, the pattern heads_[&0].xml and the parameter 12 give
    // heads_12.xml.
    EXPECT_TRUE(Export_Xml_Def(kDef, {"12"}, QString(), QString()));
    EXPECT_TRUE(bytes(path("out/heads_12.xml")).contains("<QZRDb>")) << "FILE_NAME with its [&0] filled";

    // A parameter may fill a name, never lead to another folder.
    EXPECT_FALSE(Export_Xml_Def(kDef, {"../../x"}, QString(), QString()));
    // A count of one also shows that the two exports before reported nothing. The assertion ends
    // the test here when the list is empty, since the next line reads its first entry.
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].startsWith("Global error on XML Export Table:70 Dir:, File: FileName:"))
        << sink->messages[0].toStdString();
}

TEST_P(XmlExchange, AMissingTableDefinitionWritesNothing) {
    // There is no where clause, which is enough because the fixture has inserted a single
    // definition for this test.
    exec("update XQASCIIDEF set TBL_DEF_NUMBER = 9999");
    // The missing table is reported as a message and not through the result: the call returns true
    // although no file is written.
    EXPECT_TRUE(Export_Xml_Def(kDef, {}, QString(), path("out/none.xml")));
    EXPECT_FALSE(QFile::exists(path("out/none.xml")));
    EXPECT_EQ(sink->messages, QStringList{"Export Table Not found (70:9999) : "});
}

TEST_P(XmlExchange, ALabelThatCannotNameAnElementIsCleared) {
    someRows();
    // The blank makes this label impossible as an element name, so the column name NAME has to
    // take its place.
    exec(QString("update XQKNFLDDEF set FIELDDISPLAYLABEL = 'Head name' where KINDID = %1 and FIELDID = 2")
             .arg(-kHead));
    exec(QString("update XQKNFLDDEF set FIELDDISPLAYLABEL = 'Amount' where KINDID = %1 and FIELDID = 3")
             .arg(-kHead));
    const QString text = QString::fromUtf8(bytes(exportTo("out/labels.xml")));
    EXPECT_TRUE(text.contains("<NAME TypeId=\"4\" IsKey=\"F\">** A</NAME>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<Amount TypeId=\"2\"")) << "a valid label names its element";
    // The repair is stored in the field definition, not just applied to this document. That is
    // also why the second row no longer meets the bad label and the warning is logged once.
    EXPECT_EQ(
        scalar(
            QString("select FIELDDISPLAYLABEL from XQKNFLDDEF where KINDID = %1 and FIELDID = 2").arg(-kHead))
            .toString(),
        "");
    EXPECT_EQ(log("err.log").count("Tbl : 9850,Field:NAME Not Defined Properely,Blanks in Lable"), 1)
        << "once, though two rows were written";

    // Without a table name the label cannot be repaired: the export fails and writes nothing.
    exec(QString("update XQKNFLDDEF set FIELDDISPLAYLABEL = 'Head name' where KINDID = %1 and FIELDID = 2")
             .arg(-kHead));
    // The label is set back first, because the export above has cleared it; then the table name
    // needed for the repair is taken away.
    exec(QString("update XQTBLDEF set TABLENAME = '' where TABLEID = %1").arg(kHead));
    EXPECT_FALSE(Export_Xml_Def(kDef, {}, QString(), path("out/unnamed.xml")));
    EXPECT_FALSE(QFile::exists(path("out/unnamed.xml")));
}

// Compares the lines with a copy taken before the export, but the heads with written-out values,
// because the empty note of head 1 comes back as "none".
TEST_P(XmlExchange, ATableWithItsSubTableComesBackIntoAnEmptyDatabase) {
    someRows();
    operationsOfDefinition(5, 6);
    const QString file = exportTo("out/round.xml");
    const QStringList linesBefore = lines();
    emptyTables();
    // The counter belongs to the application and is not reset by the import, so the test starts it
    // at zero.
    appContext().Xml_Imported_Count = 0;
    EXPECT_TRUE(Import_Xml_Def(kDef, file, true));
    // The empty note travelled as its field's default.
    EXPECT_EQ(heads(), (QStringList{"1| A|2.5|46005.5|none|3", "2|Bee|0|46006|kept|0"}));
    EXPECT_EQ(lines(), linesBefore);
    // Rows of the sub-table count as well: two heads and two lines make four.
    EXPECT_EQ(appContext().Xml_Imported_Count.load(), 4);
    // The operations named in the document run now, on the importing side, one before and one
    // after the rows.
    EXPECT_EQ(operations, (QStringList{"5 ", "6 "}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    // Sub-table rows follow the row they belong to.
    const QString xmlLog = log("xml.log");
    // The first start of X_LINE must lie between the first and the last insert of X_HEAD: head 1,
    // its lines, then head 2. A missing entry gives -1 and fails the first comparison.
    const qsizetype lineRows = xmlLog.indexOf("Start XMLrecurse: X_LINE");
    EXPECT_GT(lineRows, xmlLog.indexOf("Before Insert: X_HEAD"));
    EXPECT_LT(lineRows, xmlLog.lastIndexOf("Before Insert: X_HEAD"));
}

TEST_P(XmlExchange, AHebrewDocumentTravelsInItsCodePage) {
    head(1, QString::fromUtf8("בטון ב-30"), 1, 46005, QString::fromUtf8("שלום"), 1);
    Put_INI("GENERAL", "XML_ENCODING", "windows-1255");
    const QString file = exportTo("out/he.xml");
    const QByteArray raw = bytes(file);
    EXPECT_TRUE(raw.startsWith("<?xml version='1.0' encoding='windows-1255'?>"));
    // Checks the raw bytes: the word must be present in the declared code page and absent in
    // UTF-8. A round trip alone would also succeed if both sides ignored the declaration.
    EXPECT_TRUE(raw.contains(Encode_Code_Page(QString::fromUtf8("שלום"), "WINDOWS-1255")));
    EXPECT_FALSE(raw.contains(QString::fromUtf8("שלום").toUtf8()));
    // Neither text is empty, so no default replaces anything and the rows can be compared exactly
    // as they were.
    const QStringList before = heads();
    emptyTables();
    EXPECT_TRUE(Import_Xml_Def(kDef, file, true));
    EXPECT_EQ(heads(), before);
}

// The rows are already there, so each insert meets an existing key. With the update flag the row
// is then updated by its key fields; without it the row is left alone.
TEST_P(XmlExchange, ASecondImportUpdatesByKeysAndWithoutKeysEachRowReports) {
    someRows();
    const QString file = exportTo("out/again.xml");
    exec("update X_HEAD set NAME = 'changed', KIND = 9");
    exec("update X_LINE set ITEM = 'changed'");
    EXPECT_TRUE(Import_Xml_Def(kDef, file, true));
    EXPECT_EQ(heads()[0], "1| A|2.5|46005.5|none|3");
    EXPECT_EQ(lines()[1], "1|2|gravel");
    // A duplicate key is an expected outcome and must not reach the error log as critical, unlike
    // the refused insert tested further below.
    EXPECT_FALSE(log("err.log").contains("[CRITICAL]")) << "a key already there is no failure";

    // Without the update flag the rows stay as they are.
    exec("update X_HEAD set NAME = 'changed'");
    EXPECT_TRUE(Import_Xml_Def(kDef, file, false));
    EXPECT_EQ(heads()[0].section('|', 1, 1), "changed");

    // Without key fields each row says so, after the document's transaction has ended.
    QString text = QString::fromUtf8(bytes(file));
    // The key marks are changed in the document only, while the definition still has its keys. The
    // import therefore takes them from the received file.
    text.replace("IsKey=\"T\"", "IsKey=\"F\"");
    writeFile("out/nokeys.xml", text.toUtf8());
    EXPECT_TRUE(Import_Xml_Def(kDef, path("out/nokeys.xml"), true));
    // One report for each row, not for each table: two heads here and two lines below.
    EXPECT_EQ(sink->messages.count(
                  "Received XML file to table :X_HEAD-> No fields where defined as unique keys! : "),
              2);
    EXPECT_EQ(sink->messages.count(
                  "Received XML file to table :X_LINE-> No fields where defined as unique keys! : "),
              2);
}

// Shows how the TypeId decides what becomes of a text that does not fit: "abc" as type 2 and "x"
// as type 7 become 0, "T" as type 8 becomes null, and "soon" as type 3 ends the import. In that
// last case row 5 stays, while rows 6 and 7 are not written.
TEST_P(XmlExchange, RowsOfAReceivedDocumentAreReadAsTheyStand) {
    struct Case {
        const char* name;
        const char* rows; // inside the table element
        bool result;
        const char* heads;
    } cases[] = {
        {"a stored mark loses its asterisks",
         "<NEW_ROW><ID TypeId='1' IsKey='T'>5</ID><NAME TypeId='4' IsKey='F'>** x</NAME></NEW_ROW>", true,
         "5| x|null|null|null|null"},
        {"numbers that are none read as 0, other types as null",
         "<NEW_ROW><ID TypeId='1' IsKey='T'>5</ID><QTY TypeId='2' IsKey='F'>abc</QTY>"
         "<KIND TypeId='7' IsKey='F'>x</KIND><NOTE TypeId='8' IsKey='F'>T</NOTE></NEW_ROW>",
         true, "5|null|0|null|null|0"},
        {"a decimal comma",
         "<NEW_ROW><ID TypeId='1' IsKey='T'>5</ID><DAY TypeId='3' IsKey='F'>46005,25</DAY></NEW_ROW>", true,
         "5|null|null|46005.25|null|null"},
        {"elements without a type are not written",
         "<NEW_ROW><ID TypeId='1' IsKey='T'>5</ID><NAME>ignored</NAME></NEW_ROW>", true,
         "5|null|null|null|null|null"},
        {"a table without rows", "", true, ""},
        {"a date that is not a number ends the import, earlier rows kept",
         "<NEW_ROW><ID TypeId='1' IsKey='T'>5</ID></NEW_ROW>"
         "<NEW_ROW><ID TypeId='1' IsKey='T'>6</ID><DAY TypeId='3' IsKey='F'>soon</DAY></NEW_ROW>"
         "<NEW_ROW><ID TypeId='1' IsKey='T'>7</ID></NEW_ROW>",
         false, "5|null|null|null|null|null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the key 5. A row left behind would be updated and keep its old columns,
        // hiding the nulls that are expected.
        emptyTables();
        // The element is simply called T: the attribute TblName, not the element's name, selects
        // the table.
        writeFile("out/in.xml",
                  QByteArray("<?xml version='1.0'?><QZRDb><T TblName='X_HEAD'>") + c.rows + "</T></QZRDb>");
        EXPECT_EQ(Import_Xml_Def(kDef, path("out/in.xml"), true), c.result);
        EXPECT_EQ(heads().join('\n'), c.heads);
    }
}

TEST_P(XmlExchange, AnInsertFailingOtherwiseIsStillFollowedByTheUpdate) {
    someRows();
    const QString file = exportTo("out/refused.xml");
    exec("update X_HEAD set NAME = 'changed'");
    // Makes the insert fail for a reason other than an existing key. The rows are still there, so
    // the update by key can succeed, and the name returns to " A".
    refuseWrites("insert", "X_HEAD");
    EXPECT_TRUE(Import_Xml_Def(kDef, file, true));
    EXPECT_EQ(heads()[0].section('|', 1, 1), " A");
    // One entry for each of the two heads: the failure is logged even though the update then
    // repairs the row.
    EXPECT_EQ(log("err.log").count("[CRITICAL] Insert failed: X_HEAD | "), 2);
}

// The two outcomes are easily confused. A well-formed document with another root returns true and
// its file is deleted; one with a document type, or one that is not XML, returns false and its
// file is kept.
TEST_P(XmlExchange, ADocumentOfAnotherKindIsDeleted) {
    const struct {
        const char* name;
        const char* text;
        bool result;
        bool kept;
        const char* message;
    } cases[] = {
        {"another root", "<?xml version='1.0'?><Orders><NEW_ROW/></Orders>", true, false,
         "Unknown document type! : "},
        {"a document type", "<?xml version='1.0'?><!DOCTYPE QZRDb [<!ENTITY e 'x'>]><QZRDb/>", false, true,
         "Global error on XML Import ,Table:70,File:"},
        {"not XML", "QZRDb", false, true, "Global error on XML Import ,Table:70,File:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink->messages.clear();
        // Written anew for each case, because the import may have deleted the file of the case
        // before.
        const QString file = writeFile("out/other.xml", c.text);
        EXPECT_EQ(Import_Xml_Def(kDef, file, true), c.result);
        EXPECT_EQ(QFile::exists(file), c.kept);
        ASSERT_EQ(sink->messages.size(), 1);
        EXPECT_TRUE(sink->messages[0].startsWith(c.message)) << sink->messages[0].toStdString();
    }
}

TEST_P(XmlExchange, AStopFromAnotherThreadEndsTheImportAndKeepsTheRowsWritten) {
    for (int id = 1; id <= 5; ++id)
        head(id, "row", id, 46005, "", 0);
    // Only an operation after the rows is set, so an empty record at the end shows that the stop
    // also skipped it.
    operationsOfDefinition(0, 6);
    const QString file = exportTo("out/stop.xml");
    emptyTables();
    appContext().Xml_Imported_Count = 0;
    // The hook receives the number of rows written so far. Joining the thread means the flag is
    // set before the import goes on, so the stop falls exactly after row 2 of 5.
    Set_Xml_Import_Row_Hook([](int written) {
        if (written == 2)
            std::thread([] { Service_Flags().Kill_Server = true; }).join();
    });
    EXPECT_FALSE(Import_Xml_Def(kDef, file, true));
    // The two rows written before the stop stay in the database, and the result is still false.
    EXPECT_EQ(heads().size(), 2);
    EXPECT_EQ(appContext().Xml_Imported_Count.load(), 2);
    EXPECT_TRUE(log("xml.log").contains(QString("After Import Xml : %1(%1) : ABORTED").arg(file)));
    EXPECT_TRUE(operations.isEmpty()) << "the operation after is not run";
}

TEST_P(XmlExchange, TheInstalledServiceRunsDefinitionsForTheMenu) {
    // Must come before the calls through Report_Service(), which then have to reach the same
    // export and import as the direct calls in the other tests.
    Install_Report_Service();
    someRows();
    const QString file = path("out/menu.xml");
    EXPECT_TRUE(Report_Service().Export_Xml_Def(kDef, {}, QString(), file));
    emptyTables();
    EXPECT_TRUE(Report_Service().Import_Xml_Def(kDef, file, true));
    EXPECT_EQ(heads().size(), 2);
    EXPECT_EQ(lines().size(), 2);
}

// A refusal concerns the row and not the document: the import returns true, writes nothing for
// that row and leaves one message. Table names match regardless of case, as x_line shows.
TEST_P(XmlExchange, AReceivedDocumentWritesOnlyTheRealTablesAndColumnsOfItsDefinition) {
    // This table exists and has the column the document names, so its refusal can only come from
    // the definition not naming it.
    exec("create table X_OTHER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    // The key 9 is used by no row of the fixture, neither in the tables nor among the operations
    // 3, 5 and 6, so a row with it must come from the document.
    const QString key = "<ID TypeId='1' IsKey='T'>9</ID>";
    const struct {
        const char* name;
        const char* table;
        QString fields;
        const char* report; // empty: the row is written
    } cases[] = {
        {"the definition's table", "X_HEAD", key + "<NAME TypeId='4' IsKey='F'>x</NAME>", ""},
        {"its sub-table", "x_line",
         "<HEAD_ID TypeId='1' IsKey='T'>9</HEAD_ID><LINE_NO TypeId='1' IsKey='T'>1</LINE_NO>", ""},
        {"a table the definition does not name", "X_OTHER", key,
         "Update failed on XML Import ,Table:X_OTHER,error msg:Table X_OTHER is not one exchange definition "
         "70 receives"},
        {"the users", "XQUSERS",
         "<USERID TypeId='1' IsKey='T'>1</USERID><USERPASS TypeId='4' IsKey='F'>x</USERPASS>",
         "Update failed on XML Import ,Table:XQUSERS,error msg:Table XQUSERS is never written from an "
         "exchange file"},
        {"a batch operation", "xq_batch_oper", key,
         "Update failed on XML Import ,Table:xq_batch_oper,error msg:Table xq_batch_oper is never written"},
        {"an unknown table", "X_NOPE", key,
         "Update failed on XML Import ,Table:X_NOPE,error msg:Table X_NOPE is not one"},
        {"an unknown column", "X_HEAD", key + "<OTHER TypeId='4' IsKey='F'>x</OTHER>",
         "Update failed on XML Import ,Table:X_HEAD,error msg:Field OTHER is not a column of X_HEAD"},
        {"a statement for a table", "X_HEAD(ID) select 1 --", key,
         "Update failed on XML Import ,Table:X_HEAD(ID) select 1 --,error msg:Table"},
    };
    // The whole table is compared and not just counted, because a write to user 1 could change a
    // password without adding a row.
    const QStringList usersBefore = rows("select * from XQUSERS order by USERID");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink->messages.clear();
        emptyTables();
        writeFile("out/names.xml", QString("<QZRDb><T TblName='%1'><NEW_ROW>%2</NEW_ROW></T></QZRDb>")
                                       .arg(c.table, c.fields)
                                       .toUtf8());
        EXPECT_TRUE(Import_Xml_Def(kDef, path("out/names.xml"), true));
        // Sums up the three tables a case could reach, so a row that lands in the wrong one is
        // noticed too.
        const qsizetype written = heads().size() + lines().size() + rows("select ID from X_OTHER").size();
        if (*c.report) {
            EXPECT_EQ(written, 0);
            ASSERT_EQ(sink->messages.size(), 1);
            EXPECT_TRUE(sink->messages[0].startsWith(c.report)) << sink->messages[0].toStdString();
        } else {
            EXPECT_EQ(written, 1);
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
        }
    }
    EXPECT_EQ(rows("select * from XQUSERS order by USERID"), usersBefore);
    EXPECT_TRUE(rows("select ID from XQ_BATCH_OPER where ID = 9").isEmpty());
}

// The refusal comes before anything else in the document takes effect: operation 5, which stands
// ahead of the rows, is not run either. The file stays where it is.
TEST_P(XmlExchange, ADocumentWithoutADefinitionThatNamesATableIsRefusedWhole) {
    const QByteArray doc = "<QZRDb><Exec_oper_5 Exec_oper='5' No_of_params='0'/>"
                           "<T TblName='X_HEAD'><NEW_ROW><ID TypeId='1' IsKey='T'>9</ID></NEW_ROW></T>"
                           "<Exec_oper_6 Exec_oper='6' No_of_params='0'/></QZRDb>";
    // Definition 71 has no table number, and 72 names table 9999, which has no definition. Both
    // must end like a definition that does not exist.
    Insert_Row("XQASCIIDEF", {"ASCII_DEF_ID", "TBL_DEF_NUMBER", "FILE_NAME"}, {71, 0, ""});
    Insert_Row("XQASCIIDEF", {"ASCII_DEF_ID", "TBL_DEF_NUMBER", "FILE_NAME"}, {72, 9999, ""});
    const struct {
        const char* name;
        int definition;
    } cases[] = {
        {"definition 0", 0}, {"no definition row", 99}, {"no user table", 71}, {"a missing one", 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink->messages.clear();
        const QString file = writeFile("out/none.xml", doc);
        EXPECT_FALSE(Import_Xml_Def(c.definition, file, true));
        EXPECT_TRUE(heads().isEmpty());
        EXPECT_TRUE(operations.isEmpty());
        EXPECT_TRUE(QFile::exists(file));
        ASSERT_EQ(sink->messages.size(), 1);
        EXPECT_TRUE(sink->messages[0].contains(
            QString("Exchange definition %1 names no table to receive: the document is refused")
                .arg(c.definition)))
            << sink->messages[0].toStdString();
    }
}

// The operations that may run are those present before the document starts. Operation 8 exists by
// the time it is named, because operation 5 has just inserted it, and is still not run.
TEST_P(XmlExchange, OnlyAnOperationTheInstallationHadBeforeTheDocumentRuns) {
    // The operation before makes operation 8 (as an installation's own step might); the document's
    // operation after names it, and also one that never was.
    Set_Ascii_Operation_Runner([this](int operation, const QVariantList&) {
        operations << QString::number(operation);
        if (operation == 5)
            Insert_Row("XQ_BATCH_OPER", {"ID", "DESCRIPTION", "BATCH_FILE"}, {8, "new", "P"});
    });
    for (int after : {8, 77, 6}) {
        SCOPED_TRACE(after);
        operations.clear();
        // Operation 5 adds number 8 in every pass. Without this delete it would already exist
        // before the next document and no longer be new.
        exec("delete from XQ_BATCH_OPER where ID = 8");
        writeFile("out/ops.xml",
                  QString("<QZRDb><Exec_oper_5 Exec_oper='5' No_of_params='0'/><T TblName='X_HEAD'/>"
                          "<Exec_oper_%1 Exec_oper='%1' No_of_params='0'/></QZRDb>")
                      .arg(after)
                      .toUtf8());
        // A skipped operation goes to the error log only; the import itself still returns true.
        EXPECT_TRUE(Import_Xml_Def(kDef, path("out/ops.xml"), true));
        EXPECT_EQ(operations, after == 6 ? QStringList({"5", "6"}) : QStringList{"5"});
    }
    // Three documents are imported, but 8 and 77 are each named by one of them, so each has one
    // entry.
    EXPECT_EQ(log("err.log").count("the installation had no operation 8 before the document"), 1);
    EXPECT_EQ(log("err.log").count("the installation had no operation 77 before the document"), 1);
}

// A bare parameter must be a plain number, and a text must begin with a double quote. So 42 and
// -1.5 pass, while 1,5 and 'x' do not. The quote alone is not enough: the text with a path in it
// is refused as well.
TEST_P(XmlExchange, OperationsRunOnlyWithNumbersAndQuotedTexts) {
    exec("create table X_NOTES (TEXT VARCHAR(40))");
    // A batch step as the batch operations run one: the parameters fill the [&n] places of its SQL.
    Set_Ascii_Operation_Runner([this](int operation, const QVariantList& params) {
        operations << QString::number(operation);
        // The parameter is placed into the statement's text, which is why its form matters before
        // this point. The name O'Brien has to arrive with its apostrophe intact.
        exec(Put_Sql_Params("insert into X_NOTES (TEXT) values ([&0])", params));
    });
    const struct {
        const char* param;
        bool runs;
    } cases[] = {
        {"42", true},        {"-1.5", true},
        {"\"O'Brien", true}, {"1); delete from X_HEAD; --", false},
        {"1,5", false},      {"\"../etc/passwd", false},
        {"'x'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        operations.clear();
        // The parameter is escaped for the document, so the import reads exactly the characters
        // listed above, quotes included.
        QString doc =
            QString("<QZRDb><Exec_oper_3 Exec_oper='3' No_of_params='1'><PARAM0 Paramid='0'>%1</PARAM0>"
                    "</Exec_oper_3><T TblName='X_HEAD'/></QZRDb>")
                .arg(QString(c.param).toHtmlEscaped());
        writeFile("out/op.xml", doc.toUtf8());
        EXPECT_TRUE(Import_Xml_Def(kDef, path("out/op.xml"), true));
        EXPECT_EQ(operations.size(), c.runs ? 1 : 0);
    }
    // Three rows for the three cases that run, in text order: the minus sign sorts before the
    // digit and the digit before the letter.
    EXPECT_EQ(rows("select TEXT from X_NOTES order by TEXT"), (QStringList{"-1.5", "42", "O'Brien"}));
    // The log is not cleared between the cases, so the count covers the whole loop: seven cases
    // less the three that run leave four.
    EXPECT_EQ(log("err.log").count("Operation Exec_oper_3 not run: parameter 0"), 4);
}

} // namespace xml_exchange_test
