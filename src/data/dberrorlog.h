#pragma once

#include <QObject>
#include <QString>

class TdmData;

// Keeps a record of database failures: each failure a query helper meets is appended to a log
// file (in the data folder, see FileLocations) with the time, the operator, the message the
// operator saw and the database's own text. Connected once at start; lives as long as the data
// module.
class DbErrorLog : public QObject
{
    Q_OBJECT
public:
    DbErrorLog(TdmData &dm, const QString &fileName, QObject *parent = nullptr);

    // "dberror.log" in the folder.
    static QString defaultFileName(const QString &folder);
    QString fileName() const { return m_fileName; }

    // Appends one entry; false when the file cannot be written.
    bool record(const QString &text, const QString &shown);

private:
    QString m_fileName;
};
