#pragma once
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QStringList>

// The rows a statement selects, each as its fields joined by "|".
inline QStringList RowsOf(db::TDatabase& database, const QString& sql)
{
    db::TQuery query(&database);
    query.SQL = sql;
    query.Open();
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QStringList fields;
        for (int i = 0; i < query.FieldCount(); ++i)
            fields << query.Fields(i).AsString();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}
