/*
 * Answers questions about dispatchers: who is a master, which destinations a master's board
 * offers, which dispatcher serves a plant. The line numbers come from XQVALUES by SQL, while the
 * fields of a line go through the value readers. Other routines look up customer, site and
 * destination names, match masks and read a file's OK line. At a board's start one more step fills
 * in the zone and plant of a dispatcher that has neither.
 */
#include "core/dispatch/dispatchers.h"

#include "core/db/db_statements.h"
#include "core/plants/installation_plant.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/values/value_field_writes.h"
#include "core/values/value_readers.h"

#include <QFile>
#include <QTextStream>

namespace {

int dispatcherField(int dispatcher, const char* field) {
    int v = 0;
    Get_Val_Fld_Int(kDispatcherTable, dispatcher, QString::fromLatin1(field), v);
    return v;
}

QString notFound() {
    return Translate_Word(QStringLiteral("Not found"));
}

} // namespace

// A master is a line whose MASTER_DISPATCHER field names the line itself: 12 is a master when its
// field holds 12.
bool Is_Master_Dispatcher(int dispatcher) {
    return dispatcherField(dispatcher, "MASTER_DISPATCHER") == dispatcher;
}

void Build_Dispatcher_Destinations(int master, int excluded, bool includeMaster, DestinationList& list) {
    auto q = Open_Sql(
        QStringLiteral(
            "select LINEID, DESCRIPTION from XQVALUES where TABLEID = :T order by DESCRIPTION, LINEID"),
        {{"T", kDispatcherTable}});
    for (q->First(); !q->Eof(); q->Next()) {
        const int d = int(q->FieldByName(QStringLiteral("LINEID")).AsInteger());
        // includeMaster adds the master even when its own field names another line. The excluded
        // number is tested afterwards and wins over both conditions.
        const bool under =
            dispatcherField(d, "MASTER_DISPATCHER") == master || (includeMaster && d == master);
        if (!under || d == excluded)
            continue;
        TDestination_obj o;
        o.Dispatcher = d;
        o.Zone = dispatcherField(d, "ZONE");
        o.Dest_description = q->FieldByName(QStringLiteral("DESCRIPTION")).AsString();
        // The minus sign keeps a dispatcher apart from a real plant: dispatcher 12 gets key "12",
        // Btt_Plant -12 and terminal -1.
        o.Btt_Plant = -d;
        o.Btt_terminal = -1;
        list.append({QString::number(d), o});
    }
}

int Get_Plant_Dispatcher(int plant) {
    auto q = Open_Sql(QStringLiteral("select LINEID from XQVALUES where TABLEID = :T order by LINEID"),
                      {{"T", kDispatcherTable}});
    int found = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const int d = int(q->Fields(0).AsInteger());
        if (dispatcherField(d, "Plant") == plant)
            found = d;
    }
    return found;
}

// Works in the order customer, site, destination and returns at the first miss, so the code tells
// which step failed. A walkin other than 0 takes the customer name from the walk-in table, and 0
// takes it from XQ_SUP_CUS by customer.
int Get_Cust_Site_Names(int walkin, int customer, int site, CustSiteNames& names, int destination) {
    if (walkin != 0) {
        // The left join keeps a walk-in customer without a matching branch row, so the customer
        // name is still found.
        auto q = Open_Sql(QStringLiteral("select CUSTOMER_NAME, B_P_NAME, B_P_NUM from XQ_WALKIN_CUST"
                                         " left join XQ_BR_PL on B_P_NUM = BRANCH_NO where CUSTOMER_NO = :W"),
                          {{"W", walkin}});
        if (q->Eof()) {
            names.custName = notFound();
            names.branchNumber = 0;
            return 21;
        }
        names.custName = q->FieldByName(QStringLiteral("CUSTOMER_NAME")).AsString();
        names.branchName = q->FieldByName(QStringLiteral("B_P_NAME")).AsString();
        names.branchNumber = int(q->FieldByName(QStringLiteral("B_P_NUM")).AsInteger());
    } else {
        auto q = Open_Sql(QStringLiteral("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = :C"),
                          {{"C", customer}});
        if (q->Eof()) {
            names.custName = notFound();
            names.branchNumber = 0;
            return 21;
        }
        names.custName = q->Fields(0).AsString();
        names.branchName.clear();
    }
    // The site key holds both numbers; for a regular customer the walk-in part is 0.
    auto s = Open_Sql(QStringLiteral("select SITE_DESCRIPTION from XQ_SITES where SITE_ACC_BRANCH = :W"
                                     " and SITE_ACCOUNT_NO = :C and SITE_NUMBER = :S"),
                      {{"W", walkin}, {"C", customer}, {"S", site}});
    if (s->Eof()) {
        names.siteName = notFound();
        return 11;
    }
    names.siteName = s->Fields(0).AsString();
    // A destination of 0 or less asks for none: destName keeps what the caller had in it and the
    // result is 0.
    if (destination > 0) {
        auto d = Open_Sql(
            QStringLiteral("select DEST_DESCRIPTION from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = :W"
                           " and DEST_ACCOUNT_NUM = :C and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
            {{"W", walkin}, {"C", customer}, {"S", site}, {"D", destination}});
        if (d->Eof()) {
            names.destName = notFound();
            return 1;
        }
        names.destName = d->Fields(0).AsString();
    }
    return 0;
}

// Only the length of the mask is compared, so the text may go on after it: "A?C" matches "ABCD"
// but not "AB", and an empty mask matches every text. The length test comes first because it keeps
// text[i] within range.
bool Mask_Match(const QString& mask, const QString& text) {
    if (text.size() < mask.size())
        return false;
    for (int i = 0; i < mask.size(); ++i)
        if (mask[i] != QLatin1Char('?') && mask[i] != text[i])
            return false;
    return true;
}

bool Read_OK_File(const QString& fileName, bool& ok) {
    ok = false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    // The comparison is exact, so "ok" or "OK " leaves ok false. An empty file gives an empty
    // line: the function returns true, with ok false.
    QString line = in.readLine();
    ok = line == QLatin1String("OK");
    return true;
}

namespace {

// A field of the dispatcher's line read without a report: -1 when missing or not a number.
int quietField(int dispatcher, const char* field) {
    const int pos = Find_Val_Fld(kDispatcherTable, dispatcher, QLatin1String(field));
    bool ok = false;
    const int value = pos < 0 ? -1 : Val_Fld_At(pos).FieldVal.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

void Settle_Board_Station() {
    Settle_Installation_Plant();
    const int plant = ini::concrete::plant();
    const int dispatcher = ini::concrete::dispatcher();
    if (plant <= 0 || dispatcher <= 0)
        return;
    int zone = 0;
    // Company rows are passed over, so a company with the same number cannot supply the zone.
    // Without a matching plant row the zone stays 0 and nothing is written.
    for (const PlantRow& row : Read_Plant_Rows({}))
        if (row.number == plant && !row.isCompany)
            zone = row.zone;
    // quietField gives -1 for a missing line or a text that is no number, and -1 differs from 0
    // too. So only a line whose two fields both read as 0 is filled in.
    if (zone <= 0 || quietField(dispatcher, "ZONE") != 0 || quietField(dispatcher, "Plant") != 0)
        return;
    if (Put_Val_Fld(kDispatcherTable, dispatcher, QStringLiteral("ZONE"), QString::number(zone)) &&
        Put_Val_Fld(kDispatcherTable, dispatcher, QStringLiteral("Plant"), QString::number(plant)))
        Write_Log(QStringLiteral(
                      "Dispatcher %1 had no zone or plant: the installation's plant %2 (zone %3) is taken")
                      .arg(dispatcher)
                      .arg(plant)
                      .arg(zone));
}
