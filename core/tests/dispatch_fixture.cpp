/*
 * Fills the dispatch tests' database with the rows each case needs and clears the dispatch caches
 * around each test. Plain rows go in through insertRow with bound values. Lines of value tables go
 * through putValueLine, which looks up or creates the table's kind, adds missing fields to it and
 * packs the values into one DATA text. SetUp and TearDown reset the same three pieces of state, so
 * settings loaded by one test do not reach the next.
 */
#include "core/tests/dispatch_fixture.h"

#include "core/dispatch_settings.h"
#include "core/time_frames.h"
#include "core/truck_status.h"
#include "core/value_readers.h"
#include "screens/definitions.h"
#include "screens/packed_record.h"

void DispatchTest::SetUp() {
    DbTest::SetUp();
    Reset_Value_Readers();
    Reset_Dm_additions();
    Reset_Dispatch_Settings();
}

void DispatchTest::TearDown() {
    Reset_Value_Readers();
    Reset_Dm_additions();
    Reset_Dispatch_Settings();
    DbTest::TearDown();
}

// Columns and values are paired by position, and the column list decides the count: three columns
// give the marks :P0, :P1, :P2. A missing value is bound as an invalid QVariant. Table and column
// names go into the statement as text, so they must be plain names.
void DispatchTest::insertRow(const QString& table, const QStringList& columns, const QVariantList& values) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral(":P%1").arg(i);
    TQZRZQQuery q;
    q.setSqlText(
        QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(", "), marks.join(", ")));
    for (int i = 0; i < columns.size(); ++i)
        q.ParamByName(QStringLiteral("P%1").arg(i)).setValue(values.value(i));
    q.ExecSQL();
}

// Writes one line of a value table. Fields already packed for that line stay unless named again,
// because the stored DATA is the starting point.
void DispatchTest::putValueLine(int table, int line, const QString& description, const ValueFields& fields) {
    int kind =
        scalar(QStringLiteral("select INPUT_TYPE_ID_D from XQTBLDEF where TABLEID = %1").arg(table)).toInt();
    // A table without a definition gets a kind of its own, 90000 plus its number, so table 3005
    // gets kind 93005.
    if (kind == 0) {
        kind = 90000 + table;
        insertRow(QStringLiteral("XQTBLDEF"), {"TABLEID", "TABLENAME", "TABLETYPE", "INPUT_TYPE_ID_D"},
                  {table, QStringLiteral("T%1").arg(table), QStringLiteral("Tran Table"), kind});
    }
    std::vector<KindFieldDef> defs = Read_Kind_Field_Defs(kind);
    QString data = scalar(QStringLiteral("select DATA from XQVALUES where TABLEID = %1 and LINEID = %2")
                              .arg(table)
                              .arg(line))
                       .toString();
    if (data.isEmpty())
        data = New_Packed_Record();
    for (const auto& [name, value] : fields) {
        const KindFieldDef* def = nullptr;
        for (const KindFieldDef& d : defs)
            if (d.FIELDNAME.compare(name, Qt::CaseInsensitive) == 0)
                def = &d;
        if (!def) {
            // Only kinds numbered from 90000 may grow new fields. A failed assertion leaves this
            // method before the line is written, but the calling test goes on.
            ASSERT_GE(kind, 90000) << "the installation's kind of table " << table << " lacks "
                                   << name.toStdString();
            // A new field starts right after the furthest end of the existing ones: the first gets
            // id 1 at position 1, the next id 2 at position 21, each 20 wide.
            int from = 1, id = 1;
            for (const KindFieldDef& d : defs) {
                from = std::max(from, d.XQDATA_FROM + d.XQDATA_SIZE);
                id = std::max(id, d.FIELDID + 1);
            }
            int type = FieldTypeCode::Text;
            if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
                type = FieldTypeCode::Integer;
            else if (value.typeId() == QMetaType::Double)
                type = FieldTypeCode::Real;
            else if (value.typeId() == QMetaType::Bool)
                type = FieldTypeCode::Logical;
            insertRow(QStringLiteral("XQKNFLDDEF"),
                      {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "XQDATA_FROM", "XQDATA_SIZE"},
                      {kind, id, name, type, from, 20});
            // Reading the definitions again replaces the vector that def points into, so the field
            // is looked up afresh.
            defs = Read_Kind_Field_Defs(kind);
            for (const KindFieldDef& d : defs)
                if (d.FIELDNAME.compare(name, Qt::CaseInsensitive) == 0)
                    def = &d;
            ASSERT_NE(def, nullptr);
        }
        QString text;
        if (value.typeId() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        else if (value.typeId() == QMetaType::Double)
            text = Packed_Number_Text(value.toDouble());
        else
            text = value.toString();
        Put_Packed_Field(data, def->XQDATA_FROM, def->XQDATA_SIZE, text);
    }
    // The old line is deleted first, so a second call replaces it rather than adding a duplicate.
    exec(QStringLiteral("delete from XQVALUES where TABLEID = %1 and LINEID = %2").arg(table).arg(line));
    insertRow(QStringLiteral("XQVALUES"), {"TABLEID", "LINEID", "DESCRIPTION", "DATA"},
              {table, line, description, data});
}

// The single frame covers every minute from 0 to 1439 (24 * 60 - 1), on all weekdays and in all
// months, between 2000 and 2100. The period number serves as both frame id and period id, which
// links it to the plant.
void DispatchTest::plantWithAllDayFrame(int plant, int periodDef) {
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_PERIOD_DEF_ID", "B_P_ZONE"}, {plant, periodDef, 1});
    insertRow("XQ_TIME_FRAMES",
              {"TFD_ID", "TFD_PRD_ID", "TFD_PERIOD_CODE", "TFD_STRAT_MONTH", "TFD_END_MONTH", "TFD_START_DAY",
               "TFD_END_DAY", "TFD_START_TIME", "TFD_END_TIME", "TFD_START_PERIOD", "TFD_END_PERIOD",
               "TFD_SUN_ACTIVE", "TFD_MON_ACTIVE", "TFD_TUE_ACTIVE", "TFD_WED_ACTIVE", "TFD_THU_ACTIVE",
               "TFD_FRI_ACTIVE", "TFD_SAT_ACTIVE"},
              {periodDef, periodDef, 0, 1, 12, 1, 31, 0, 1439, at(2000, 1, 1).days(), at(2100, 1, 1).days(),
               "T", "T", "T", "T", "T", "T", "T"});
}

DateTime DispatchTest::at(int year, int month, int day, int hour, int minute) {
    return DateTime::encode(year, month, day, hour, minute);
}
