/*
 * Splits column titles at their first "|" into two levels and builds the cells of one or two title
 * rows with column and row spans, which the exporters draw as merged header cells.
 */
#include "titlerows.h"

bool TitleRows::hasLevels(const QString &title)
{
    return title.contains(QLatin1Char('|'));
}

QString TitleRows::upperPart(const QString &title)
{
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? title : title.left(bar);
}

QString TitleRows::lowerPart(const QString &title)
{
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : title.mid(bar + 1);
}

QString TitleRows::flat(const QString &title)
{
    // Only the first bar splits: "A|x|y" flattens to "Ax|y".
    return hasLevels(title) ? upperPart(title) + lowerPart(title) : title;
}

bool TitleRows::sameUpper(const QString &left, const QString &right)
{
    return hasLevels(left) && hasLevels(right) && upperPart(left) == upperPart(right);
}

TitleRows::TitleRows(const QStringList &titles) : m_columns(int(titles.size()))
{
    bool levels = false;
    for (const QString &t : titles)
        levels = levels || hasLevels(t);
    if (!levels) {
        for (int c = 0; c < titles.size(); ++c)
            m_cells << Cell{titles.at(c), 0, c, 1, 1};
        return;
    }
    m_rows = 2;
    QList<Cell> lower;
    for (int c = 0; c < titles.size();) {
        const QString &t = titles.at(c);
        if (!hasLevels(t)) {
            m_cells << Cell{t, 0, c, 1, 2};
            ++c;
            continue;
        }
        int end = c + 1;
        // Only adjacent two-level titles with the same upper part join: "A|x", "A|y", "B", "A|z"
        // give A over two columns, B over two rows, then A over one.
        while (end < titles.size() && sameUpper(t, titles.at(end)))
            ++end;
        m_cells << Cell{upperPart(t), 0, c, end - c, 1};
        for (int i = c; i < end; ++i)
            lower << Cell{lowerPart(titles.at(i)), 1, i, 1, 1};
        c = end;
    }
    // Lower cells go last so cells() lists row 0 first.
    m_cells << lower;
}

QStringList TitleRows::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < m_columns; ++c)
        texts << QString();
    for (const Cell &cell : m_cells)
        if (cell.row == row)
            texts[cell.column] = cell.text;
    return texts;
}
