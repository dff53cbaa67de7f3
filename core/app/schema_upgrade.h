#pragma once
// The upgrade rounds of older databases: what the table definitions mark ADDED (schema_def.h), brought
// to a database that lacks it, step by step in the round's order. The caller says how one statement
// runs and what a failure does.

#include "core/db/dialect.h"
#include "core/db/schema_def.h"

#include <functional>

class QSqlDatabase;
class TZQ_DATABASE_OBJECT;

// Runs the round's steps on the database: a step that creates a table runs when the table is missing;
// one that adds columns runs when its test column is missing, and adds that column and each other one
// still missing. `run` executes one statement; `present`, when given, is told of a column step whose
// test column is there. A DbError of the catalogue, and whatever `run` throws, reach the caller.
void Run_Upgrade_Round(
    TZQ_DATABASE_OBJECT* database, UpgradeRound round, const std::function<void(const QString& sql)>& run,
    const std::function<void(const QSqlDatabase& db, DbKind kind, const UpgradeStep& step)>& present = {});
