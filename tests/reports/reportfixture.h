#pragma once

#include <QString>

class TdmData;

// The fixed data of the report tests (fixture.sql beside this file), loaded into a fresh
// database on either backend.
namespace ReportFixture {

// The statements of fixture.sql, in order.
QStringList statements();
// Runs them in one transaction; false with the failing statement's error.
bool load(TdmData &dm, QString *error);

} // namespace ReportFixture
