#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The title rows of a table whose column titles may have two levels: a title "订货|数量" is
// drawn as "订货" over "数量", and neighbouring columns with the same upper part share one
// upper cell ("订货" over "数量" and "金额"). Titles without "|" fill both rows. Without any
// "|" there is one title row. The grid's header, grid printing and every export draw titles
// through it.
class TitleRows
{
public:
    // One title cell: its text, the row (0 upper, 1 lower) and first column it starts at, and
    // how many columns and rows it covers.
    struct Cell {
        QString text;
        int row = 0;
        int column = 0;
        int columnSpan = 1;
        int rowSpan = 1;
    };

    explicit TitleRows(const QStringList &titles);

    int rowCount() const { return m_rows; }
    // Every cell, upper row first, each row from left to right.
    const QList<Cell> &cells() const { return m_cells; }
    // The text each column shows in a title row ("" where a cell of another column covers it).
    QStringList rowTexts(int row) const;

    // Whether a title has two levels, and its parts ("订货|数量": "订货" and "数量"; a title
    // without "|": the title and nothing).
    static bool hasLevels(const QString &title);
    static QString upperPart(const QString &title);
    static QString lowerPart(const QString &title);
    // A title on one line, for files with a single title row (CSV, text): "订货|数量" ->
    // "订货数量".
    static QString flat(const QString &title);
    // Whether two neighbouring titles share their upper cell.
    static bool sameUpper(const QString &left, const QString &right);

private:
    int m_rows = 1;
    int m_columns = 0;
    QList<Cell> m_cells;
};
