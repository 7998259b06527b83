#pragma once

#include "sqlparams.h"

#include <QString>

// A statement, or a piece of one (a WHERE condition), together with the values of its
// placeholders. Pieces are appended with +=; two pieces in one statement need different
// placeholder names.
//
//   SqlStatement s{QStringLiteral("select F_Code from depotM where F_Flag = :flag"), {{"flag", 1}}};
//   s += DepotFilter::fromSession().docCond(QStringLiteral("F_depot"));
struct SqlStatement {
    QString sql;
    SqlParams params;

    bool isEmpty() const { return sql.isEmpty(); }
    SqlStatement &operator+=(const SqlStatement &piece)
    {
        sql += piece.sql;
        params += piece.params;
        return *this;
    }
};
