#pragma once
// Sorting a grid by a clicked column title: the grid's SQL gets a new ORDER BY clause in place of the
// one it had, and the titles show the direction with a mark ("/\" ascending, "\/" descending) on the
// clicked column only. Plain text work: the grid that applies it reopens its query with the result.

#include <QList>
#include <QString>

// One column of the grid: the field it shows and its title as the user sees it.
struct Grid_Column_Title {
    QString fieldName;
    QString title;
};

// The grid's SQL sorted by column `clicked`: ascending on the first click, then toggling. The titles
// are updated in place. A column out of range leaves everything as it is and gives the SQL unchanged.
QString Sort_By_Column(const QString& sql, QList<Grid_Column_Title>& columns, int clicked);
