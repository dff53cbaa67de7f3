/*
 * Thin readers that look the field up by name on every call and convert it; intOf narrows
 * AsInteger's result to int, so values beyond that range need bigintOf.
 */
#include "core/db/typed_fields.h"

int intOf(TQZRZQQuery& q, const QString& name) {
    return int(q.FieldByName(name).AsInteger());
}

qint64 bigintOf(TQZRZQQuery& q, const QString& name) {
    return q.FieldByName(name).AsInteger();
}

double realOf(TQZRZQQuery& q, const QString& name) {
    return q.FieldByName(name).AsFloat();
}

QString textOf(TQZRZQQuery& q, const QString& name) {
    return q.FieldByName(name).AsString();
}

bool flagOf(TQZRZQQuery& q, const QString& name) {
    return q.FieldByName(name).AsBoolean();
}

DateTime dateOf(TQZRZQQuery& q, const QString& name) {
    return q.FieldByName(name).AsDateTime();
}
