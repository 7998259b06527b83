#pragma once

#include "data/schema.h"

#include <QString>
#include <QVariant>

// What a target column accepts from a workbook: the text of a preview cell is turned into the
// column's value (a text no longer than the column, a number, a date, a flag) or refused with
// the reason.
class ImportColumnRule
{
public:
    // The rule of a column of a table of the schema; a column the schema does not know takes
    // any text.
    static ImportColumnRule of(const QString &table, const QString &field);

    // The text a workbook cell gives in the preview: numbers without exponent noise, dates as
    // "yyyy-mm-dd", flags as 1 and 0.
    static QString cellText(const QVariant &cell);

    // The value for the database (null for an empty text). False with the reason (in the
    // operator's words) when the text does not fit.
    bool convert(const QString &text, QVariant *value, QString *problem) const;
    // Only the verdict.
    QString problem(const QString &text) const;

    SqlDialect::ColType type() const { return m_type; }
    int length() const { return m_length; }

private:
    SqlDialect::ColType m_type = SqlDialect::ColType::LongText;
    int m_length = 0;
};
