#pragma once

#include <QString>

class TdmData;

// The fixed data of the report tests (fixture.sql beside this file), loaded into a fresh
// database on either backend.
namespace ReportFixture {

// The statements of fixture.sql (or of another file beside it), in order.
QStringList statements(const QString &file = QStringLiteral("fixture.sql"));
// Runs them in one transaction; false with the failing statement's error. `extra` names
// files beside fixture.sql (separated by blanks) whose rows are added after it, in that order
// (empty: none).
bool load(TdmData &dm, QString *error, const QString &extra = QString());

} // namespace ReportFixture
