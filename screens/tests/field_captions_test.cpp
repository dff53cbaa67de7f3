// A key the database refuses as taken is named to the user by the caption the screen definitions give
// its column, or by the column's name in words; the main log keeps the driver's words without the
// statement and its values, and the error log, for errors, gets nothing.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/runtime/error_words.h"
#include "testsupport/db_test.h"

#include <QFile>

namespace field_captions_test {

class FieldCaptions : public DbTest {
protected:
    // The words the user reads for a second insert of the row.
    QString refusalOf(const QString& insert) {
        exec(insert);
        try {
            exec(insert);
        } catch (const DbError& e) {
            return User_Error_Text(e);
        }
        ADD_FAILURE() << "no refusal: " << insert.toStdString();
        return {};
    }
};
SOVRANE_DB_TEST(FieldCaptions);

TEST_P(FieldCaptions, ATakenKeyIsNamedByItsFieldsCaption) {
    const struct {
        const char* what;
        const char* definition; // a caption the definitions give, or none
        const char* insert;
        const char* words;
    } cases[] = {
        {"no caption: the column in words", nullptr,
         "insert into XQ_ITEM_GROUPS (GROUP_CODE, DESCRIPTION) values ('K1', 'Private mix')",
         "The record already exists: its Group Code is taken"},
        {"the definitions' caption",
         "insert into XQKNFLDDEF (KINDID, FIELDID, FIELDNAME, FIELDDISPLAYLABEL) "
         "values (98001, 1, 'GROUP_CODE', 'Item Group')",
         "insert into XQ_ITEM_GROUPS (GROUP_CODE, DESCRIPTION) values ('K2', 'Private mix')",
         "The record already exists: its Item Group is taken"},
        {"a key of two columns", nullptr,
         "insert into XQ_ITEMS_ASSEMBLE (ITMA_MAIN_ITEM_CODE, ITMA_ASSEMBLED_ITEM) values ('M1', 'A1')",
         "The record already exists: its Itma Main Item Code, Itma Assembled Item is taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.definition)
            exec(c.definition);
        EXPECT_EQ(refusalOf(c.insert), c.words);
    }
    // A refusal the user was told of is no error: the main log keeps the driver's words.
    const QString log = QString::fromUtf8(readBytes(path("main.log")));
    EXPECT_TRUE(log.contains("XQ_ITEM_GROUPS", Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_FALSE(log.contains("insert", Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_FALSE(log.contains("Private mix")) << log.toStdString();
    EXPECT_FALSE(QFile::exists(path("err.log"))) << readBytes(path("err.log")).toStdString();
}

} // namespace field_captions_test
