/*
 * Reads, checks, inserts and deletes the rows behind the system tree, and turns node captions into
 * numbers and back. An insert first looks for its key; codeAnswer turns the finding into a
 * CodeCheck, talking to the user where needed, and only then does a transaction open for the
 * write. Deletes of companies, plants and units go through shared cascade helpers that open no
 * transaction themselves, so the public functions wrap them in one. Single-row deletes are one
 * statement each. No state is kept between calls.
 */
#include "masterdata/plants/plant_tree.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/plants/plant_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/show_msg.h"

#include <stdexcept>

namespace {

// Tree_Node_Caption writes this separator and Tree_Node_Number searches for it, so both must use
// the same text.
const QString kDots = QStringLiteral("...");

std::vector<TreeRow> treeRows(const std::vector<PlantRow>& plants) {
    std::vector<TreeRow> rows;
    rows.reserve(plants.size());
    for (const PlantRow& p : plants)
        rows.push_back({p.number, p.name});
    return rows;
}

// The query must select the number first and the name second, as the columns are read by position.
std::vector<TreeRow> readRows(const QString& sql, SqlParams params) {
    std::vector<TreeRow> rows;
    auto q = Open_Sql(sql, params);
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({int(q->Fields(0).AsInteger()), q->Fields(1).AsString()});
    return rows;
}

// Each column name doubles as its parameter name: BUS_PLANT and BUS_NUM give "BUS_PLANT =
// :BUS_PLANT and BUS_NUM = :BUS_NUM". bindKeys relies on this naming.
QString keyCondition(const QStringList& keys) {
    QStringList parts;
    for (const QString& k : keys)
        parts << k + QStringLiteral(" = :") + k;
    return parts.join(QStringLiteral(" and "));
}

// Binds the key values by their column names (the statement helpers take a fixed list, so the
// one to three keys are bound here).
void bindKeys(TQZRZQQuery& q, const QStringList& keys, const QList<int>& values) {
    // The two lists run in parallel, so values needs at least as many entries as keys.
    for (int i = 0; i < keys.size(); ++i)
        q.ParamByName(keys[i]).setAsInteger(values[i]);
}

// What to do with a key found (or not): tell the user, or ask whether to overwrite the row.
CodeCheck codeAnswer(bool exists, const QList<int>& values, bool askOverwrite) {
    if (!exists)
        return CodeCheck::Free;
    // The first value is taken unconditionally, so the list must not be empty. Values 3 and 7 give
    // "Code 3 , 7 Exist!".
    QString list = QStringLiteral("Code ") + QString::number(values.first());
    for (int i = 1; i < values.size(); ++i)
        list += QStringLiteral(" , ") + QString::number(values[i]);
    if (!askOverwrite) {
        Show_Msg(list + QStringLiteral(" Exist!"));
        return CodeCheck::Exists;
    }
    const int answer = appContext().sink().ask(list + QStringLiteral(" Exist ! OVERWRITE ?"),
                                               MessageSink::Yes | MessageSink::Cancel, MessageSink::Cancel);
    // Every answer but Yes counts as a refusal, and the caller then writes nothing.
    return answer == MessageSink::Yes ? CodeCheck::Overwrite : CodeCheck::Exists;
}

bool keyExists(const QString& table, const QStringList& keys, const QList<int>& values) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select ") + keys.first() + QStringLiteral(" from ") + table +
                 QStringLiteral(" where ") + keyCondition(keys));
    bindKeys(q, keys, values);
    q.Open();
    return !q.IsEmpty();
}

void deleteKeys(const QString& table, const QStringList& keys, const QList<int>& values) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + keyCondition(keys));
    bindKeys(q, keys, values);
    q.ExecSQL();
}

// The write after the existence check: an overwrite deletes the old row and writes the new one
// together, so a failed write gives the old row back.
bool writeChecked(const QString& table, const QStringList& keys, const QList<int>& values, bool askOverwrite,
                  const std::function<void()>& write) {
    // The user answers before the transaction opens, so none is held open while the question
    // waits.
    const CodeCheck check = Code_Exist(table, keys, values, askOverwrite);
    if (check == CodeCheck::Exists)
        return false;
    DbTransaction t;
    // The old row has to go before write() inserts one with the same key.
    if (check == CodeCheck::Overwrite)
        deleteKeys(table, keys, values);
    write();
    t.commit();
    return true;
}

// A company or plant row is never overwritten: an existing number is only reported.
bool writeNewPlantRow(int code, const std::function<void()>& write) {
    // Companies and plants share one number space, so a single Read_Plant covers both. With
    // askOverwrite false the answer is only Free or Exists, which is why Overwrite needs no
    // branch.
    if (codeAnswer(Read_Plant(code).has_value(), {code}, false) == CodeCheck::Exists)
        return false;
    DbTransaction t;
    write();
    t.commit();
    return true;
}

// The key columns must appear in the row as well, with the same values: keys and values serve the
// check and the delete, while only row is inserted.
bool insertChecked(const QString& table, const QStringList& keys, const QList<int>& values, bool askOverwrite,
                   const SqlRow& row) {
    return writeChecked(table, keys, values, askOverwrite, [&] { Insert_Sql_Row(table, row); });
}

// A row of a plant keyed by (prefix PLANT, prefix number) with its description.
bool insertPlantRow(const QString& table, const QString& prefix, const QString& number, int plant, int code,
                    const QString& name, bool askOverwrite) {
    // Column names are built from the prefix: "BTT_" with "NUMBER" gives BTT_PLANT, BTT_NUMBER and
    // BTT_DESCRIPTION, while "PHS_" with "NUM" gives PHS_NUM.
    const QString plantCol = prefix + QStringLiteral("PLANT"), numberCol = prefix + number;
    return insertChecked(
        table, {plantCol, numberCol}, {plant, code}, askOverwrite,
        {{plantCol, plant}, {numberCol, code}, {prefix + QStringLiteral("DESCRIPTION"), name}});
}

// Opens no transaction of its own, so the caller must hold one for the silos and the unit to go
// together.
void unitCascade(int plant, int unit) {
    Exec_Sql(QStringLiteral("delete from XQ_BU_SILOS where BUS_BU_NUMBER = :u and BUS_PLANT = :p"),
             {{"u", unit}, {"p", plant}});
    Delete_Batch_Unit_Row(plant, unit);
}

void plantCascade(int plant) {
    // The units are read completely into a vector before the first delete, so the loop does not
    // walk a query whose rows are being removed.
    for (const TreeRow& unit : Read_Tree_Batch_Units(plant))
        unitCascade(plant, unit.number);
    Exec_Sql(QStringLiteral("delete from XQ_BATCH_TERMINALS where BTT_PLANT = :p"), {{"p", plant}});
    Delete_Plant_Row(plant);
}

} // namespace

bool Is_Details_Kind(int kind) {
    return kind == TreeKind::CompanyDetails || kind == TreeKind::PlantDetails ||
           kind == TreeKind::UnitDetails || kind == TreeKind::TerminalDetails;
}

// Folders, details nodes and silos give false, although silos have delete functions of their own
// below.
bool Is_Deletable_Kind(int kind) {
    return kind == TreeKind::Company || kind == TreeKind::Plant || kind == TreeKind::Unit ||
           kind == TreeKind::Terminal;
}

QString Tree_Node_Caption(int number, const QString& name) {
    return QString::number(number) + kDots + name;
}

int Tree_Node_Number(const QString& caption) {
    // The first separator ends the number: "12...Mix...B" gives 12. Text before it that is not an
    // integer gives 0, the same as a caption with no separator.
    const int dots = caption.indexOf(kDots);
    if (dots < 0)
        return 0;
    return caption.left(dots).trimmed().toInt();
}

std::vector<TreeRow> Read_Tree_Companies() {
    return treeRows(Read_Plant_Rows({.isCompany = true}));
}

std::vector<TreeRow> Read_Tree_Plants(int company) {
    return treeRows(Read_Plant_Rows({.isCompany = false, .company = company}));
}

std::vector<TreeRow> Read_Tree_Batch_Units(int plant) {
    return readRows(
        QStringLiteral("select BTU_NUMBER, BTU_DESCRIPTION from XQ_BATCH_UNITS where BTU_PLANT = :p "
                       "order by BTU_PLANT, BTU_NUMBER"),
        {{"p", plant}});
}

std::vector<TreeRow> Read_Tree_Batch_Terminals(int plant) {
    return readRows(QStringLiteral("select BTT_NUMBER, BTT_DESCRIPTION from XQ_BATCH_TERMINALS "
                                   "where BTT_PLANT = :p order by BTT_PLANT, BTT_NUMBER"),
                    {{"p", plant}});
}

int Tree_View_Tbl(const IniInt& setting) {
    const QString section = QLatin1String(setting.section), key = QLatin1String(setting.key);
    const QString value = setting.text().trimmed();
    bool ok = false;
    const int number = value.toInt(&ok);
    // Tested before ok, because an empty text or "*" also fails the conversion and would otherwise
    // be reported as not a number. So "*" throws "is not set", "abc" throws "is not a number:
    // abc", and " 12 " returns 12.
    if (value.isEmpty() || value == QLatin1String("*"))
        throw std::runtime_error((QStringLiteral("The view table [") + section + QStringLiteral("] ") + key +
                                  QStringLiteral(" is not set"))
                                     .toStdString());
    if (!ok)
        throw std::runtime_error((QStringLiteral("The view table [") + section + QStringLiteral("] ") + key +
                                  QStringLiteral(" is not a number: ") + value)
                                     .toStdString());
    return number;
}

CodeCheck Code_Exist(const QString& table, const QStringList& keys, const QList<int>& values,
                     bool askOverwrite) {
    return codeAnswer(keyExists(table, keys, values), values, askOverwrite);
}

bool Insert_Tree_Company(int code, const QString& name) {
    return writeNewPlantRow(code, [&] { Insert_Company_Row(code, name); });
}

bool Insert_Tree_Plant(int company, int code, const QString& name) {
    // Both calls sit in the one write step, so a failure in Inherit_Defaults also prevents the
    // commit of the new plant row.
    return writeNewPlantRow(code, [&] {
        Insert_Plant_Row(company, code, name);
        Inherit_Defaults(company, code);
    });
}

// A batch unit is never overwritten (its row is the plant tree's): an existing number is only reported.
bool Insert_Tree_Batch_Unit(int plant, int code, const QString& name) {
    if (Code_Exist(QStringLiteral("XQ_BATCH_UNITS"),
                   {QStringLiteral("BTU_PLANT"), QStringLiteral("BTU_NUMBER")}, {plant, code},
                   false) == CodeCheck::Exists)
        return false;
    DbTransaction t;
    Insert_Batch_Unit_Row(plant, code, name);
    t.commit();
    return true;
}

// The number only has to be free within its plant, since the key is plant and number together.
bool Insert_Tree_Batch_Terminal(int plant, int code, const QString& name) {
    return insertPlantRow(QStringLiteral("XQ_BATCH_TERMINALS"), QStringLiteral("BTT_"),
                          QStringLiteral("NUMBER"), plant, code, name, false);
}

bool Insert_Tree_Phis_Silo(int plant, int code, const QString& name) {
    return insertPlantRow(QStringLiteral("XQ_PHIS_SILOS"), QStringLiteral("PHS_"), QStringLiteral("NUM"),
                          plant, code, name, true);
}

// Each silo is checked and committed by itself, so a refusal skips only that number and a failure
// part way keeps the silos already written. From 3 to 5 with the description "Silo " writes "Silo
// 3" to "Silo 5"; if the user declines to overwrite 4, the result is 2.
int Insert_Tree_Bu_Silo_Range(int plant, int unit, int from, int to, const QString& description) {
    int written = 0;
    for (int n = from; n <= to; ++n)
        if (insertChecked(
                QStringLiteral("XQ_BU_SILOS"),
                {QStringLiteral("BUS_PLANT"), QStringLiteral("BUS_BU_NUMBER"), QStringLiteral("BUS_NUM")},
                {plant, unit, n}, true,
                {{QStringLiteral("BUS_PLANT"), plant},
                 {QStringLiteral("BUS_BU_NUMBER"), unit},
                 {QStringLiteral("BUS_NUM"), n},
                 {QStringLiteral("BUS_LOGICAL_NUM"), n},
                 {QStringLiteral("BUS_DESCRIPTION"), description + QString::number(n)},
                 {QStringLiteral("BUS_WGH_CHN_NUM"), 0}}))
            ++written;
    return written;
}

void Delete_Tree_Company(int company) {
    DbTransaction t;
    // Only the company is given as filter, and the rows are all read before the first cascade. The
    // company's own row passes through plantCascade like a plant's.
    for (const PlantRow& row : Read_Plant_Rows({.company = company}))
        plantCascade(row.number);
    t.commit();
}

void Delete_Tree_Plant(int plant) {
    DbTransaction t;
    plantCascade(plant);
    t.commit();
}

void Delete_Tree_Batch_Unit(int plant, int unit) {
    DbTransaction t;
    unitCascade(plant, unit);
    t.commit();
}

// A single statement, so no explicit transaction is needed. The plant is part of the condition
// because other plants may use the same terminal number.
void Delete_Tree_Batch_Terminal(int plant, int terminal) {
    Exec_Sql(QStringLiteral("delete from XQ_BATCH_TERMINALS where BTT_NUMBER = :t and BTT_PLANT = :p"),
             {{"t", terminal}, {"p", plant}});
}

void Delete_Tree_Phis_Silo(int plant, int silo) {
    Exec_Sql(QStringLiteral("delete from XQ_PHIS_SILOS where PHS_PLANT = :p and PHS_NUM = :s"),
             {{"p", plant}, {"s", silo}});
}

void Delete_Tree_Bu_Silo(int plant, int unit, int silo) {
    Exec_Sql(QStringLiteral(
                 "delete from XQ_BU_SILOS where BUS_PLANT = :p and BUS_BU_NUMBER = :u and BUS_NUM = :s"),
             {{"p", plant}, {"u", unit}, {"s", silo}});
}
