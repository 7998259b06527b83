#pragma once

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The designed column layouts of the program's grids, written into cfg_Grid when a database
// is created and, at every start, for the layouts a database still lacks (a database made
// before a window existed). The program otherwise only reads and updates those rows. Each
// window's layout is a block of the table in gridlayoutseed.cpp.
struct GridSeedColumn {
    const char *layout;       // layout name, lower case
    const char *field;
    const char *caption;
    int width;
    bool visible;
    bool readOnly;
    int alignment;            // 0 left, 1 centre, 2 right
    const char *displayFormat;
    const char *footerValue;
    int footerType;           // 0 none, 1 fixed text, 2 sum
};

const QList<GridSeedColumn> &gridLayoutSeeds();

// The layout names of the table, lower case, in table order.
QStringList gridLayoutNames();

// Inserts the rows of every layout whose lower-case name is not in `skip`. Runs inside the
// caller's transaction, if any.
bool writeGridLayoutSeeds(QSqlDatabase db, const QSet<QString> &skip, int *written, QString *error);

// Writes the layouts that have no row at all in cfg_Grid, in one transaction. A layout with
// rows (seeded earlier or saved by the operator) is never touched, so running it again
// changes nothing.
bool fillMissingGridLayouts(QSqlDatabase db, int *written = nullptr, QString *error = nullptr);

// Adds the seed rows of `fields` to a layout that the database already holds but that lacks
// them (a layout stored before the columns existed): each goes in after the column that
// precedes it in the seed (at the end when that one is not stored either), the columns behind
// it moving one place on. A layout without rows, or with the fields, is left alone. Runs
// inside the caller's transaction.
bool addSeededColumns(QSqlDatabase db, const QString &layout, const QStringList &fields, QString *error);
