/*
 * Appends one tab-separated line per database failure to a log file: the constructor connects
 * record to the data module's databaseError signal. Each call opens the file through PrivateFile
 * for appending and writes the time, the operator code, the shown message and the database text.
 */
#include "dberrorlog.h"

#include "session.h"
#include "tdmdata.h"

#include "platform/privatefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

DbErrorLog::DbErrorLog(TdmData &dm, const QString &fileName, QObject *parent) : QObject(parent), m_fileName(fileName)
{
    connect(&dm, &TdmData::databaseError, this, &DbErrorLog::record);
}

QString DbErrorLog::defaultFileName(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("dberror.log"));
}

bool DbErrorLog::record(const QString &text, const QString &shown)
{
    QFile file(m_fileName);
    if (!PrivateFile::open(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    // Newlines and carriage returns become spaces, so one failure takes exactly one line and the
    // tabs still split its four fields.
    auto oneLine = [](QString s) { return s.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).trimmed(); };
    const QString line = QStringLiteral("%1\t%2\t%3\t%4\n")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  Session::instance().sOperCode, oneLine(shown), oneLine(text));
    return file.write(line.toUtf8()) >= 0;
}
