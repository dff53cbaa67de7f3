#include "plant/batchunit/base/ul_records.h"

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/db/sql_text.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/values/value_readers.h"
#include "orders/requests/load_request_plant.h"
#include "screens/data/value_tables.h"
#include "screens/query/table_sql.h"

#include <exception>

namespace {

const QString kTag = QStringLiteral("UL_LOG");
// The message mode of the value readers that drops their reports.
constexpr int kDropReports = 9;

QList<int> tableLines(int table) {
    QList<int> lines;
    auto q = Open_Sql(
        QStringLiteral("select LINEID from XQVALUES where TABLEID = :T and LINEID > 0 order by LINEID"),
        {{"T", table}});
    for (q->First(); !q->Eof(); q->Next())
        lines << int(q->FieldByName(QStringLiteral("LINEID")).AsInteger());
    return lines;
}

int valInt(int table, int line, const char* field) {
    int v = 0;
    Get_Val_Fld_Int(table, line, QLatin1String(field), v);
    return v;
}

QString valStr(int table, int line, const char* field) {
    QString v;
    Get_Val_Fld_Str(table, line, QLatin1String(field), v);
    return v;
}

QChar firstChar(const QString& text, QChar otherwise) {
    return text.isEmpty() ? otherwise : text.at(0);
}

// The queries of one list: each line names a table-view definition whose stored SQL is the query.
void loadQueries(int table, std::map<int, Tul_Qry>& queries, const char* what) {
    queries.clear();
    for (int tbl : tableLines(table)) {
        TQZRZQQuery probe;
        const bool loaded = Load_Tbl_Sql_To_Qry(tbl, probe);
        const TTbl_Sql_Info_Obj* info = Tbl_Sql_Info(tbl);
        if (!loaded || !info) {
            Show_Msg(QStringLiteral("UL %1 query %2 has no SQL").arg(QLatin1String(what)).arg(tbl));
            continue;
        }
        Tul_Qry& q = queries[tbl];
        q.Tbl_Num = tbl;
        q.Base_Sql = info->SqlText;
        q.Ul_xmt_qry->setDatabaseNumber(info->Db_Id);
    }
}

// The value of one ticket field from its query; reports and gives "" when it cannot be read.
QString queryFieldValue(TUL_Field_Set& set, const Tul_xmt_field_def& f) {
    const QString head =
        QStringLiteral("Field # ") + f.Ul_xmt_fld_num + QStringLiteral(", Field <") + f.Ul_Field_name;
    const auto it = set.Xmt_Qrys.find(f.Ul_tbl_number);
    if (it == set.Xmt_Qrys.end()) {
        Show_Msg(head + QStringLiteral("> Record not found"));
        return {};
    }
    TQZRZQQuery& q = *it->second.Ul_xmt_qry;
    const int count = it->second.Num_of_records;
    if (f.Ul_REC_NUM <= 0 ? count <= 0 : count < f.Ul_REC_NUM) {
        Show_Msg(head + QStringLiteral("> Record not found"));
        return {};
    }
    try {
        if (f.Ul_REC_NUM > 0)
            q.setRecNo(f.Ul_REC_NUM);
        if (f.Ul_Calc_result) {
            const QString part = f.Ul_Field_name.mid(1);
            for (int i = 0; i < q.FieldCount(); ++i)
                if (q.Fields(i).FieldName().contains(part, Qt::CaseInsensitive))
                    return q.Fields(i).AsString();
            Show_Msg(head + QStringLiteral("> Not Found as Result"));
            return {};
        }
        const TField field = q.FindField(f.Ul_Field_name);
        if (field.index() < 0) {
            Show_Msg(head + QStringLiteral("> Not Found"));
            return {};
        }
        return field.AsString();
    } catch (const std::exception&) {
        Show_Msg(head + QStringLiteral("> Error on reading"));
        return {};
    }
}

// Cut, copied and filled to the field's layout.
QString laidOut(const Tul_xmt_field_def& f, QString value) {
    value = value.trimmed();
    if (f.Ul_Copy_from_Pos > 0)
        value = value.mid(f.Ul_Copy_from_Pos - 1, std::max(0, f.Ul_Copy_length));
    const int len = f.Ul_Copy_length;
    if (len > 0 && !value.isEmpty()) {
        if (value.size() > len)
            value = value.left(len);
        else if (f.Ul_Justification == QLatin1Char('L'))
            value = value.leftJustified(len, f.Ul_Fill_char);
        else if (f.Ul_Justification == QLatin1Char('R'))
            value = value.rightJustified(len, f.Ul_Fill_char);
    }
    return value;
}

QString lineAt(const QStringList& lines, int number) {
    return number >= 1 && number <= lines.size() ? lines.at(number - 1) : QString();
}

QVariant resultValue(const Tul_rcv_field_def& f, const QString& line) {
    switch (f.Ul_Rcv_type.toUpper().unicode()) {
    case 'I': {
        bool ok = false;
        const int v = line.trimmed().toInt(&ok);
        return ok ? v : 0;
    }
    case 'N':
        return Str_To_Float_Def(line, 0);
    default:
        return line;
    }
}

// The raw material and silo a result line names, through its look-up query; 0 and 0 when none.
void lookUpSilo(TUL_Field_Set& set, Tul_rcv_field_def& f, const QStringList& lines, int plant, int unit) {
    f.UL_Rm_code = 0;
    f.UL_Silo_num = 0;
    const QString text = lineAt(lines, f.UL_field_num).trimmed();
    const auto it = set.Rcv_Qrys.find(f.Ul_Get_RM_Silo_Num);
    if (text.isEmpty() || it == set.Rcv_Qrys.end())
        return;
    // The controller's text is a quoted value: it can never change the look-up.
    set.Rcv_Params = {plant, unit, QStringLiteral("\"") + text};
    try {
        TQZRZQQuery& q = *it->second.Ul_xmt_qry;
        q.Close();
        q.setSqlText(Put_Sql_Params(it->second.Base_Sql, set.Rcv_Params));
        q.Open();
        if (q.IsEmpty())
            return;
        const TField rm = q.FindField(f.Ul_Get_RM_Fld_Name);
        const TField silo = q.FindField(f.Ul_Get_Silo_Num_Fld_Name);
        if (rm.index() < 0 || silo.index() < 0)
            return;
        f.UL_Rm_code = int(rm.AsInteger());
        f.UL_Silo_num = int(silo.AsInteger());
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Silo look-up failed: ") + QString::fromUtf8(e.what()), kTag);
        f.UL_Rm_code = 0;
        f.UL_Silo_num = 0;
    }
}

} // namespace

void Load_UL_Field_Set(TUL_Field_Set& set) {
    // A blank member of a definition row is its default, not a fault worth a report.
    const ValueErrMsgModeScope quiet(kDropReports);
    loadQueries(kUlXmtQueriesTable, set.Xmt_Qrys, "ticket");
    loadQueries(kUlRcvQueriesTable, set.Rcv_Qrys, "result");
    set.Xmt_Fields.clear();
    for (int line : tableLines(kUlXmtFieldsTable)) {
        Tul_xmt_field_def f;
        const int t = kUlXmtFieldsTable;
        f.Ul_xmt_fld_num = valStr(t, line, "FLD_NUM").trimmed();
        f.Ul_tbl_number = valInt(t, line, "TBL_NUM");
        f.Ul_Field_name = valStr(t, line, "FIELD_NAME").trimmed();
        f.Ul_Field_type = firstChar(valStr(t, line, "FIELD_TYPE").trimmed(), QLatin1Char(' '));
        Get_Val_Fld_Bool(t, line, QStringLiteral("CALC_RESULT"), f.Ul_Calc_result);
        f.Ul_REC_NUM = valInt(t, line, "REC_NUM");
        f.Ul_Copy_from_Pos = valInt(t, line, "COPY_FROM");
        f.Ul_Copy_length = valInt(t, line, "COPY_LENGTH");
        f.Ul_Justification = firstChar(valStr(t, line, "JUSTIFY").trimmed().toUpper(), QLatin1Char('L'));
        // A blank fill character reads back as nothing.
        f.Ul_Fill_char = firstChar(valStr(t, line, "FILL_CHAR"), QLatin1Char(' '));
        set.Xmt_Fields.push_back(f);
    }
    set.Rcv_Fields.clear();
    for (int line : tableLines(kUlRcvFieldsTable)) {
        Tul_rcv_field_def f;
        const int t = kUlRcvFieldsTable;
        f.UL_field_num = valInt(t, line, "FIELD_NUM");
        f.Ul_Rcv_type = firstChar(valStr(t, line, "RCV_TYPE").trimmed().toUpper(), QLatin1Char('A'));
        f.Ul_Rcv_Shd_temp_fld_name = valStr(t, line, "SHD_TEMP_FIELD").trimmed();
        f.Ul_Get_RM_Silo_Num = valInt(t, line, "RM_SILO_QRY");
        f.Ul_Get_RM_Fld_Name = valStr(t, line, "RM_FIELD").trimmed();
        f.Ul_Get_Silo_Num_Fld_Name = valStr(t, line, "SILO_FIELD").trimmed();
        f.Ul_actual_offset = valInt(t, line, "ACTUAL_OFFSET");
        f.Ul_Target_offset = valInt(t, line, "TARGET_OFFSET");
        f.Ul_Moisture_Offset = valInt(t, line, "MOISTURE_OFFSET");
        if (!f.Ul_Rcv_Shd_temp_fld_name.isEmpty() && !Is_Request_Column(f.Ul_Rcv_Shd_temp_fld_name)) {
            Show_Msg(QStringLiteral("UL result field %1: no load request column %2")
                         .arg(line)
                         .arg(f.Ul_Rcv_Shd_temp_fld_name));
            continue;
        }
        set.Rcv_Fields.push_back(f);
    }
}

QString Build_UL_Ticket_Data(TUL_Field_Set& set, int dispatcher, int requestNumber, int plant, int unit) {
    set.Xmt_Params = {QString::number(dispatcher), QString::number(requestNumber), QString::number(plant),
                      QString::number(unit)};
    for (auto& [tbl, q] : set.Xmt_Qrys) {
        TQZRZQQuery& query = *q.Ul_xmt_qry;
        query.Close();
        query.setSqlText(q.Base_Sql);
        q.Num_of_records = 0;
        QVariantList params = set.Xmt_Params;
        try {
            if (BuildSqlTable(query, q.Tbl_Num, true, QString(), params)) {
                query.Open();
                q.Num_of_records = query.RecordCount();
            }
        } catch (const std::exception& e) {
            Show_Msg(QStringLiteral("UL ticket query %1: ").arg(tbl) + QString::fromUtf8(e.what()));
            query.Close();
        }
    }
    QString data;
    for (const Tul_xmt_field_def& f : set.Xmt_Fields) {
        const QString value = laidOut(f, f.Ul_tbl_number <= 0 ? f.Ul_Field_name : queryFieldValue(set, f));
        if (!value.isEmpty())
            data += f.Ul_xmt_fld_num + value + QChar(13);
    }
    Write_Log(QStringLiteral("Build_XMT>") + QString(data).replace(QChar(13), QLatin1Char('+')), kTag);
    return data;
}

int Save_UL_Result_To_Shd_Temp(TUL_Field_Set& set, const QStringList& lines, int plant, int unit) {
    if (lines.size() < kUlResultMinLines)
        return 0;
    bool ok = false;
    const int ticket = lines.at(1).trimmed().toInt(&ok);
    // Without a ticket number the update would land on every request that has none.
    if (!ok || ticket <= 0) {
        Write_Log(QStringLiteral("Result refused: no physical ticket number in <") + lines.at(1) +
                      QLatin1Char('>'),
                  kTag);
        return 0;
    }
    SqlRow values;
    for (const Tul_rcv_field_def& f : set.Rcv_Fields)
        if (!f.Ul_Rcv_Shd_temp_fld_name.isEmpty())
            values.append({f.Ul_Rcv_Shd_temp_fld_name, resultValue(f, lineAt(lines, f.UL_field_num))});
    try {
        Write_Request_Result_Values(ticket, values);
    } catch (const std::exception& e) {
        // A database that did not answer is no fault of the result: the caller keeps it for later.
        if (const auto* db = dynamic_cast<const DbError*>(&e); db && db->notAnswered())
            throw;
        Write_Log(QStringLiteral("Result of ticket %1 not stored: ").arg(ticket) +
                      QString::fromUtf8(e.what()),
                  kTag);
        return 0;
    }
    for (Tul_rcv_field_def& f : set.Rcv_Fields)
        if (f.Ul_Get_RM_Silo_Num > 0)
            lookUpSilo(set, f, lines, plant, unit);
    return ticket;
}

bool Get_UL_Silo_Result(const TUL_Field_Set& set, const QStringList& lines, int silo, int rawMaterial,
                        double& actual, double& target, double& moisture) {
    actual = target = moisture = 0;
    for (auto it = set.Rcv_Fields.rbegin(); it != set.Rcv_Fields.rend(); ++it) {
        if (it->UL_Rm_code != rawMaterial || it->UL_Silo_num != silo)
            continue;
        const auto number = [&](int offset) {
            return Str_To_Float_Def(lineAt(lines, it->UL_field_num + offset), 0);
        };
        actual = number(it->Ul_actual_offset);
        if (it->Ul_Target_offset > 0)
            target = number(it->Ul_Target_offset);
        if (it->Ul_Moisture_Offset > 0)
            moisture = number(it->Ul_Moisture_Offset);
        return true;
    }
    return false;
}
