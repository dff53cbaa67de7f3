/*
 * Fills the calculated columns of a query's current row by decoding each column's name: the prefix
 * picks the kind of calculation and the pieces between "_X_" marks are its arguments.
 * MyRealCalcFields walks the columns and hands them to helpers, which read their source fields
 * from the same row, run further SQL where needed and store the result in the column. Queries
 * opened for user tables sit in a list that lives for one row. Pricing columns go through
 * Calc_Pricing_Type to the C_ functions, which share the caches and the average truck size of
 * screenPricing(). Load_Screen_Pricing has to run first, or C_404 and C_405 give 0.
 */
#include "screens/query/calc_handler.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/db/sql_text.h"
#include "core/dispatch/trip_times.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/engine_services.h"
#include "core/trucks/truck_rows.h"
#include "core/values/value_readers.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/query/field_params.h"
#include "screens/query/screen_registry.h"

namespace {
// Splits the arguments inside a column name. The split is case-sensitive, unlike the prefix tests
// of hasPrefix.
const QString kX = QStringLiteral("_X_");

bool hasPrefix(const QString& name, const char* prefix) {
    return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The leading double quote marks the value as text for Put_Sql_Params; Fields_To_Params puts the
// same mark before a text field.
QString quoted(const QString& text) {
    return Put_Sql_Params(QStringLiteral("[&0]"), {QStringLiteral("\"") + text});
}

// The SQL text of one field of the current row; false when the query has no such field.
bool fieldSqlText(TQZRZQQuery& q, const QString& name, int tableId, QString& text) {
    // A calculated column registered for the table under this name wins over a plain field of the
    // same name.
    const QString mapped = Get_Calc_Fld_Name(tableId, name);
    const TField f = q.FindField(mapped.isEmpty() ? name : mapped);
    if (f.index() < 0)
        return false;
    QVariantList values;
    // The name is already mapped at this point, so table id 0 goes in instead of the real one.
    Fields_To_Params(f.FieldName(), 0, q, values);
    // A field of another kind (a logical one) goes in as its quoted text.
    text = values.value(0).isValid() ? Put_Sql_Params(QStringLiteral("[&0]"), values) : quoted(f.AsString());
    return true;
}

// Replaces every [NAME] of the text; a missing field is reported and becomes '0'. A "[" without "]"
// takes the rest of the text as its name. Inserted text is not scanned again.
QString replaceFieldRefs(TQZRZQQuery& q, const QString& text, int tableId,
                         const std::function<void(const QString&)>& reportMissing) {
    // With QTY = 5 in the row, "A = [QTY] and B = [&0]" becomes "A = 5 and B = [&0]": the field
    // reference is filled and the placeholder is copied through unchanged.
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        int close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            close = int(text.size());
        const QString name = text.mid(open + 1, close - open - 1);
        if (name.startsWith(QLatin1Char('&')) || name.startsWith(QLatin1Char('%'))) {
            out += text.mid(open, close - open + 1); // placeholders and macros have their own fillers
        } else {
            QString value;
            // Blanks around the name are ignored for the search, but the message shows the name as
            // it was written.
            if (!fieldSqlText(q, name.trimmed(), tableId, value)) {
                reportMissing(name);
                value = QStringLiteral("'0'");
            }
            out += value;
        }
        // For an unclosed "[" close is the text's length, so i lands past the end and the loop
        // stops.
        i = close + 1;
    }
    return out;
}

// Gives a column whose calculation failed an empty value of its own type. Types not listed keep
// the result that Calc_Result left, which is 0 on its failure paths.
QVariant fallbackValue(FieldType type, const QVariant& result) {
    switch (type) {
    case FieldType::String:
        return QString();
    case FieldType::Integer:
        return 0;
    case FieldType::Boolean:
        return false;
    case FieldType::Float:
        return 0.0;
    default:
        return result;
    }
}

// After the nine characters of "Calc_300_" the name needs four parts: part 1 is a number, part 2
// names the row field that holds the line, and part 3 is passed on as text. With
// "Calc_300_A_X_12_X_LINE_X_B" the lookup gets 12, the value of LINE and "B". When the lookup
// returns false the column is not set.
void calcValueLine(TQZRZQQuery& q, const TField& f, FieldType type) {
    const QStringList parts = f.FieldName().mid(9).split(kX);
    if (parts.size() < 4)
        return;
    // The scope object lives until the function returns, so its mode covers the lookup below.
    ValueErrMsgModeScope mode(1);
    QVariant value;
    const int line = int(q.FieldByName(parts[2]).AsInteger());
    if (Get_Val_Fld_Variant(parts[1].toInt(), line, parts[3], value, type))
        f.setValue(value);
}

// Skips 13 characters, three more than the "TRLRSELECT" prefix has, and then needs three parts;
// part 2 names the row field whose number identifies the trailer text's owner.
void calcTrailer(TQZRZQQuery& q, const TField& f) {
    const QStringList parts = f.FieldName().mid(13).split(kX);
    if (parts.size() < 3)
        return;
    TQZRZQQuery* def = Dm_Values() ? Dm_Values()->QryTblDef : nullptr;
    // Both stay 0 when the table definition query is absent, closed or empty; the trailer text is
    // still asked for with those zeros.
    int objectType = 0, branch = 0;
    if (def && def->Active() && !def->IsEmpty()) {
        objectType = int(def->FieldByName(QStringLiteral("OBJECTTYPE")).AsInteger());
        // The definition supplies just the name of the branch field; the branch number itself is
        // read from the row being calculated.
        const QString branchField =
            def->FieldByName(QStringLiteral("OBJECT_BRANCH_FIELD")).AsString().trimmed();
        if (!branchField.isEmpty())
            branch = int(q.FieldByName(branchField).AsInteger());
    }
    QString text;
    Get_Trlr_Text(int(q.FieldByName(parts[2]).AsInteger()), objectType, parts[1].toInt(), text, parts[0],
                  branch, 0);
    f.setValue(text);
}

// An unregistered field gives an empty text. Calc_Result takes that as the sign to fill [NAME]
// references instead, and calcPricing as an empty value list.
QString lookupSql1(int tableId, const QString& fieldName) {
    const TMyTrn_Calc_Fld_Obj* calc = Find_Calc_Fld(tableId, fieldName);
    return calc ? calc->Lookup_Sql_1 : QString();
}

// Part 0 names the calculated field whose Lookup_Sql_1 lists the input items, and part 1 is the
// pricing type. "Calc_400_COST_X_415" with items worth 2 and 3.5 ends in the summing type and
// gives 5.5.
void calcPricing(TQZRZQQuery& q, const TField& f, int tableId) {
    const QStringList parts = f.FieldName().mid(9).split(kX);
    if (parts.size() < 2)
        return;
    ValueErrMsgModeScope mode(1);
    QVariantList values;
    int count = 0;
    const QString vars = lookupSql1(tableId, parts[0]);
    if (!vars.trimmed().isEmpty())
        Fields_To_Params_N(vars, tableId, q, values, count);
    f.setValue(Calc_Pricing_Type(parts[1].toInt(), values, count));
}

// Advances the running job by one per calculated row, provided the job belongs to this table. A
// row that is calculated again is counted again.
void countProgress(int tableId, TQZRZQQuery& q) {
    ProgressState& p = Engine_Services().progress();
    if (!p.running || p.jobId != tableId)
        return;
    ++p.done;
    // The total is taken from the query while it is still unset; a total set beforehand stays.
    if (p.total <= 0)
        p.total = q.RecordCount();
}

// Plant 0 means that none was given.
int plantOrDefault(int plant) {
    return plant != 0 ? plant : ini::concrete::plant();
}

// Contract 0 falls back to the plant's walk-in price list, or to 0 when the plant has no row. The
// plant must already have gone through plantOrDefault, because its row is read here.
int contractOrWalkIn(int contract, int plant) {
    if (contract != 0)
        return contract;
    const std::optional<PlantRow> row = Read_Plant(plant);
    return row ? row->walkinPriceList : 0;
}

double siteDistance(int plant, int walkin, int customer, int site, int dest, int mirrorSite, DateTime date) {
    SiteDistance d;
    // A mirror site replaces the whole key: walk-in, customer and destination are then sent as 0,
    // so the distance belongs to the mirror site alone.
    const TripKey key =
        mirrorSite != 0 ? TripKey{0, 0, mirrorSite, 0} : TripKey{walkin, customer, site, dest};
    // Status 1 counts as distance 0; with other statuses the customer distance is used.
    if (Get_Site_Distance(plant, key, date, d) == 1)
        return 0;
    return d.customerDistance;
}

int itemTransGroup(const QString& itemCode) {
    const std::optional<ItemRow> row = Lookup_Item_Code(itemCode);
    return row ? row->transportGroupC : 0;
}

// Takes the request by value, so the fields filled in here do not reach the caller's copy. The
// callers set distance, contract, plant, date and item group; truck size and price date are added
// here for both of them.
double transPrice(TransPriceRequest r) {
    ScreenPricing& p = screenPricing();
    // Ends here when no truck size is loaded, since the last line divides by it.
    if (p.avg_truck_size == 0)
        return 0;
    r.averageTruckSize = p.avg_truck_size;
    r.priceDate = r.date;
    QList<double> prices, costs;
    if (!Engine_Services().Calc_Trans_Price_Cost(r, p.Gen_contracts.get(), p.gen_trans_contracts.get(),
                                                 prices, costs) ||
        prices.isEmpty())
        return 0;
    // The engine's first price is for a whole average truck, so it is spread over the truck's
    // quantity: 450 with a truck of 9 gives 50.
    return prices[0] / p.avg_truck_size;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

// One instance serves the whole program, created at the first call. Its cache pointers are null
// until Load_Screen_Pricing has run.
ScreenPricing& screenPricing() {
    static ScreenPricing pricing;
    return pricing;
}

void Load_Screen_Pricing() {
    ScreenPricing& p = screenPricing();
    // The reset comes first so that nothing of an earlier load survives. Otherwise an old truck
    // size would remain when row 0 cannot be read, and the ini default at the end would not apply.
    p = ScreenPricing();
    p.Gen_contracts = Engine_Services().Create_Contract_Cache();
    p.gen_trans_contracts = Engine_Services().Create_Trans_Contract_Cache();
    try {
        if (const std::optional<TruckRow> generic = Read_Truck(0)) {
            p.avg_truck_size = generic->netQnt;
            p.gen_truck_type = generic->type;
            p.gen_trans_contract = generic->transportContract;
        }
    } catch (const DbError&) {
        // The generic truck is optional: the ini default below stands in for it.
    }
    // This also covers a generic truck whose row exists but has a net quantity of 0.
    if (p.avg_truck_size == 0)
        p.avg_truck_size = ini::concrete::avarageTruckSize.whole();
}

void MyRealCalcFields(TQZRZQQuery& q) {
    Show_Debug_Qry(&q);
    // Declared outside the loop so that later columns find the queries opened for earlier ones. It
    // must not outlive the row, because the SQL of those queries holds values taken from it.
    OpenQueryList open;
    // The query's Tag links it to its registered table; a query without an entry is calculated
    // with table id 0.
    const TTblObject* entry = Find_Tbl_Object(q.Tag);
    const int tableId = entry ? entry->Tbl_Id : 0;
    countProgress(tableId, q);
    for (int i = 0; i < q.FieldCount(); ++i) {
        const FieldDef& def = q.fieldDefs()[size_t(i)];
        if (def.kind != FieldKind::Calculated)
            continue;
        const TField f = q.Fields(i);
        const QString name = def.name;
        // The longer prefixes have to be tested before plain "Calc", which would match them too.
        // "Calc_200" is left to that branch on purpose and told apart there.
        if (hasPrefix(name, "Calc_400")) {
            calcPricing(q, f, tableId);
        } else if (hasPrefix(name, "Calc_300")) {
            calcValueLine(q, f, def.type);
        } else if (hasPrefix(name, "Calc")) {
            // "Calc_200_AMT_X_31_X_TOTAL" reads column TOTAL of user table 31 and takes its
            // variables from the Lookup_Sql_1 of AMT. Other "Calc" names lose six characters
            // instead of nine and have no variables text, so their SQL is filled through [NAME]
            // references.
            const bool numbered = hasPrefix(name, "Calc_200");
            const QStringList parts = name.mid(numbered ? 9 : 6).split(kX);
            if (parts.size() < 3)
                continue;
            QVariant result;
            const QString vars = numbered ? lookupSql1(tableId, parts[0]) : QString();
            if (Calc_Result(tableId, q, parts[1].toInt(), parts[2], open, vars, result))
                f.setValue(result);
            else
                f.setValue(fallbackValue(def.type, result));
        } else if (hasPrefix(name, "DBSELECT")) {
            f.setValue(Calc_Dbselect(q, name.mid(9)));
        } else if (hasPrefix(name, "XChecked")) {
            // The field name follows the prefix directly: "XCheckedPAID" shows "X" when PAID holds
            // "T" and stays empty for other values.
            f.setValue(q.FieldByName(name.mid(8)).AsString().trimmed() == QLatin1String("T")
                           ? QStringLiteral("X")
                           : QString());
        } else if (hasPrefix(name, "XRadio")) {
            // The name carries both captions and the field. In "XRadio_1_Open_F_Closed_N_STATE"
            // the marks are found at 13 and 22, so "Open" is shown when STATE is "T" and "Closed"
            // otherwise. If either mark is missing the column is left alone.
            const int fPos = name.indexOf(QLatin1String("_F_"), 9),
                      nPos = name.indexOf(QLatin1String("_N_"), 9);
            if (fPos < 0 || nPos < 0)
                continue;
            const bool yes = q.FieldByName(name.mid(nPos + 3)).AsString().trimmed() == QLatin1String("T");
            f.setValue(yes ? name.mid(9, fPos - 9) : name.mid(fPos + 3, nPos - fPos - 3));
        } else if (hasPrefix(name, "TRLRSELECT")) {
            calcTrailer(q, f);
        } else if (hasPrefix(name, "Disp_999")) {
            // The text to show is the rest of the name itself.
            f.setValue(name.mid(9));
        }
    }
}

bool Calc_Result(int sendTblId, TQZRZQQuery& sendQry, int userTblId, const QString& resultColumn,
                 OpenQueryList& openQueries, const QString& varsText, QVariant& result) {
    // The result column is not part of the key, so two columns that read different results of the
    // same table and variables share one query.
    const QString key = QString::number(userTblId) + varsText;
    // Goes back to the first row each time, as the query may have been used for another column
    // before.
    auto firstRow = [&](TQZRZQQuery& q) {
        if (q.IsEmpty()) {
            result = 0;
            return false;
        }
        q.First();
        result = q.FieldByName(resultColumn).Value();
        return true;
    };
    // A query found here is used as it stands, without filling its SQL again. That holds because
    // the sending query stays on one row as long as the list lives.
    if (auto it = openQueries.find(key); it != openQueries.end())
        return firstRow(*it->second);
    auto q = std::make_unique<TQZRZQQuery>();
    if (!Load_Tbl_Sql_To_Qry(userTblId, *q)) {
        result = 0;
        return false;
    }
    QVariantList values;
    QString sql = q->sqlText();
    try {
        // There are two ways to fill the SQL. Here the values are collected for the placeholders;
        // in the other branch the [NAME] references are replaced at once and Put_Sql_Params gets
        // an empty value list.
        if (!varsText.isEmpty()) {
            Fields_To_Params(varsText, sendTblId, sendQry, values);
        } else {
            sql = replaceFieldRefs(sendQry, sql, sendTblId, [&](const QString& name) {
                Show_Msg(Translate_Word(QStringLiteral("Table #")) + QString::number(userTblId) +
                         Translate_Word(QStringLiteral(" Parameter # ")) + name +
                         Translate_Word(QStringLiteral(" : Field Does not exist ")));
            });
        }
        sql = Put_Sql_Params(sql, values);
        q->setSqlText(sql);
        q->Open();
    } catch (const std::exception&) {
        // Shows the statement as far as it was filled: if collecting the values throws, that is
        // still the unfilled text.
        Show_Msg(QStringLiteral("Error on Qry:") + sql);
        result = 0;
        return false;
    }
    Show_Debug_Qry(q.get());
    // Has to be read before the move below, which leaves q empty.
    const bool found = firstRow(*q);
    // A query without rows is kept as well, so further columns get their 0 without running it
    // again. A query that failed is not kept.
    openQueries[key] = std::move(q);
    return found;
}

QString Fill_Field_Refs(TQZRZQQuery& query, const QString& text) {
    return replaceFieldRefs(query, text, 0, [](const QString& name) {
        Show_Msg(name + Translate_Word(QStringLiteral(" : Field Does not exist ")));
    });
}

QString Calc_Dbselect(TQZRZQQuery& query, const QString& fieldName) {
    TTblObject* entry = Find_Tbl_Object(query.Tag);
    // The registry key is the upper-cased field name with "DBSELECT_" in front; a field without an
    // entry has an empty description.
    const TDbSelectField_Obj* sel =
        entry ? entry->DbSelect_Lst.find(QStringLiteral("DBSELECT_") + fieldName.toUpper()) : nullptr;
    if (!sel)
        return QString();
    const TField code = query.FindField(fieldName);
    // The code is appended to the end of the SQL, so Loc_sql must end where a value can follow.
    // "select NAME from T" and "where CODE =" with code 7 give "select NAME from T where CODE =7".
    // A missing code field counts as 0.
    const QString value = code.index() < 0 ? QStringLiteral("0")
                          : sel->Str_Code  ? quoted(code.AsString())
                                           : QString::number(code.AsInteger());
    const QString sql = Fill_Field_Refs(query, sel->SqlText) + QStringLiteral(" ") +
                        Fill_Field_Refs(query, sel->Loc_sql) + value;
    try {
        TQZRZQQuery q;
        // The lookup runs on the database named by its own definition, whichever one the calling
        // query uses.
        q.setDatabaseNumber(sel->DbNumber);
        q.setSqlText(sql);
        q.Open();
        return q.IsEmpty() ? QString() : q.FieldByName(sel->Desc_fName).AsString();
    } catch (const std::exception&) {
        Show_Msg(QStringLiteral("Error on SQL (select FLD=") + fieldName + QStringLiteral("):") + sql);
        return QStringLiteral("Error on SQL");
    }
}

QString Get_Var_Str(int tableId, const QString& fieldName) {
    // The table's own fields are stored under its negated id, so table 31 is looked up with KINDID
    // -31.
    auto q =
        Open_Sql(QStringLiteral("select LOOKUP_SQL_1 from XQKNFLDDEF where KINDID = :K and FIELDNAME = :F"),
                 {{"K", -tableId}, {"F", fieldName}});
    return q->IsEmpty() ? QString() : Put_Sql_No_Params(q->Fields(0).AsString());
}

QString Eval_Sys_Var(const QString& text) {
    // Text around the variable is not kept: "No [%YEAR]" gives the year alone.
    const int start = text.indexOf(QLatin1String("[%"));
    if (start < 0)
        return text;
    const int end = text.indexOf(QLatin1Char(']'), start);
    // Without a closing bracket the rest of the text is the name. The upper-casing also reaches
    // the ini section and key and the result column.
    const QString name = text.mid(start + 2, end < 0 ? -1 : end - start - 2).toUpper();
    const QDateTime now = appContext().clock().now();
    if (name == QLatin1String("USER"))
        return QString::number(Current_User_Id());
    if (name == QLatin1String("YEAR"))
        return QString::number(now.date().year());
    if (name == QLatin1String("MONTH"))
        return twoDigits(now.date().month());
    if (name == QLatin1String("DAY"))
        return twoDigits(now.date().day());
    if (name == QLatin1String("HOUR"))
        return twoDigits(now.time().hour());
    if (name == QLatin1String("MINUTE"))
        return twoDigits(now.time().minute());
    // The longer forms have three parts: "[%INI/SECTION/KEY]" reads a setting, and
    // "[%TBL/31/NAME]" reads column NAME in the first row of user table 31.
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() >= 3 && parts[0] == QLatin1String("INI"))
        return Get_INI(parts[1], parts[2]);
    if (parts.size() >= 3 && parts[0] == QLatin1String("TBL")) {
        const int tableId = parts[1].toInt();
        // A table part that is not a number converts to 0 and ends here too.
        if (tableId <= 0)
            return QString();
        TQZRZQQuery q;
        if (!Load_Tbl_Sql_To_Qry(tableId, q))
            return QString();
        try {
            // There is no sending row in this place, so the placeholders are filled with nothing.
            q.setSqlText(Put_Sql_No_Params(q.sqlText()));
            q.Open();
        } catch (const std::exception&) {
            Show_Msg(QStringLiteral("Error on Qry:") + q.sqlText());
            return QString();
        }
        return q.IsEmpty() ? QString() : q.FieldByName(parts[2]).AsString();
    }
    // An unknown variable gives an empty text, not the text it came in.
    return QString();
}

double C_401(const QString& itemCode, int plant, int batchBook, DateTime date) {
    return Engine_Services().Get_Item_Mat_Cost(itemCode, plant, batchBook, date);
}

double C_402_3(const QString& itemCode, int plant, int contract, int customer, int walkin, int site,
               DateTime date, bool withIndex) {
    // The plant must be settled first, because the next line may read the price list from that
    // plant's row.
    plant = plantOrDefault(plant);
    contract = contractOrWalkIn(contract, plant);
    ContractPriceRequest r;
    r.walkinBranch = walkin;
    r.customer = customer;
    r.site = site;
    r.withIndex = withIndex;
    r.date = date;
    r.itemCode = itemCode;
    r.plant = plant;
    double price = 0;
    const int status =
        Engine_Services().Get_Contract_Item_Price(r, screenPricing().Gen_contracts.get(), contract, price);
    // A status above 10 means no usable price; up to 10 the price is taken as the engine left it,
    // starting from 0.
    return status > 10 ? 0 : price;
}

double C_404(const QString& itemCode, int plant, int contract, int customer, int walkin, int site, int dest,
             int mirrorSite, DateTime date) {
    plant = plantOrDefault(plant);
    contract = contractOrWalkIn(contract, plant);
    const double distance = siteDistance(plant, walkin, customer, site, dest, mirrorSite, date);
    EngineServices& engines = Engine_Services();
    // The slot for this contract and date is opened before the contract is asked for its transport
    // contract below; without a slot there is no price.
    if (engines.Open_Contract_Slot(screenPricing().Gen_contracts.get(), contract, date) == 0)
        return 0;
    TransPriceRequest r;
    r.distance = distance;
    r.transContract = engines.Contract_Trans_contract_no(contract);
    r.plant = plant;
    r.date = date;
    r.contract = contract;
    r.itemTransGroup = itemTransGroup(itemCode);
    return transPrice(r);
}

// Works like C_404, but the transport contract comes from the caller, so neither a price contract
// nor its slot is needed.
double C_405(const QString& itemCode, int plant, int transContract, int customer, int walkin, int site,
             int dest, int mirrorSite, DateTime date) {
    plant = plantOrDefault(plant);
    TransPriceRequest r;
    r.distance = siteDistance(plant, walkin, customer, site, dest, mirrorSite, date);
    r.transContract = transContract;
    r.plant = plant;
    r.date = date;
    r.itemTransGroup = itemTransGroup(itemCode);
    return transPrice(r);
}

// Passes the plant on as given, without a default for 0, and returns the engine's cost without
// dividing it by the truck size.
double C_414(const QString& itemCode, int plant, int transContract, double localDistance, DateTime date) {
    ScreenPricing& p = screenPricing();
    ItemTransCostRequest r;
    r.itemCode = itemCode;
    r.plant = plant;
    r.transContract = transContract;
    r.averageTruckSize = p.avg_truck_size;
    r.date = date;
    r.localDistance = localDistance;
    return Engine_Services().Get_Item_Trans_Cost(r, p.Gen_contracts.get(), p.gen_trans_contracts.get());
}

double Calc_Pricing_Type(int type, const QVariantList& values, int count) {
    // The readers below accept positions past the end: a missing text is empty, a missing number 0
    // and a missing date the current moment. A short item list therefore shifts nothing and simply
    // leaves the later arguments at their defaults.
    auto text = [&](int i) { return i < count ? values.value(i).toString() : QString(); };
    // Numbers are read as floats and then cut, so "12.7" becomes 12.
    auto integer = [&](int i) { return i < count ? int(Str_To_Float_Def(text(i), 0)) : 0; };
    auto real = [&](int i) { return i < count ? Str_To_Float_Def(text(i), 0) : 0.0; };
    // Dates come as day numbers on our own base, so they take no correction.
    auto date = [&](int i) { return i < count ? DateTime(real(i)) : Now(); };
    switch (type) {
    case 401:
        return C_401(text(0), integer(1), integer(2), date(3));
    case 402:
    case 403:
        // The two types differ in one thing: 402 prices with the index and 403 without it.
        return C_402_3(text(0), integer(1), integer(2), integer(3), integer(4), integer(5), date(6),
                       type == 402);
    case 404:
        return C_404(text(0), integer(1), integer(2), integer(3), integer(4), integer(5), integer(6),
                     integer(7), date(8));
    case 405:
        return C_405(text(0), integer(1), integer(2), integer(3), integer(4), integer(5), integer(6),
                     integer(7), date(8));
    case 414:
        // The distance is the fifth value, so a shorter list cannot be priced. Position 2 is not
        // read, as the transport contract comes from the settings.
        if (count < 5)
            return 0;
        // The calculated field's own default transport contract (100); the transport forms take 1.
        return C_414(text(0), integer(1), ini::general::defTransContract.valueOr(100), real(4), date(3));
    case 415: {
        // Adds up the first ten values at most; text that is not a number counts as 0.
        double sum = 0;
        for (int i = 0; i < count && i < 10; ++i)
            sum += real(i);
        return sum;
    }
    default:
        return 0;
    }
}
