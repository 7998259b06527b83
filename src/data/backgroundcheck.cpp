/*
 * Runs TdmData::checkIntegrity on a read-only SQLite connection opened on a worker thread, and
 * reports the outcome on the owner's thread through finished. The worker publishes the native
 * handle, the stop flag and the results under m_mutex. The destructor sets m_stopped and
 * interrupts the handle so a long check ends early, then waits for the thread. finished is emitted
 * only when the check completed and was not stopped.
 */
#include "backgroundcheck.h"

#include "sqldialect.h"
#include "tdmdata.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

BackgroundCheck::BackgroundCheck(const QString &databaseFile, QObject *parent) : QObject(parent), m_file(databaseFile) {}

BackgroundCheck::~BackgroundCheck()
{
    if (!m_thread)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        if (m_handle)
            sqlite3_interrupt(m_handle);
    }
    m_thread->wait();
}

void BackgroundCheck::start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    // The QThread object lives on this object's thread, so this lambda runs there after run has
    // returned, reading the results under the lock.
    connect(m_thread.get(), &QThread::finished, this, [this] {
        bool done = false, passed = false;
        QString problem;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            done = m_completed && !m_stopped;
            passed = m_passed;
            problem = m_problem;
        }
        if (done)
            emit finished(passed, problem);
    });
    m_thread->start(QThread::LowPriority);
}

bool BackgroundCheck::running() const { return m_thread && m_thread->isRunning(); }

void BackgroundCheck::run()
{
    const QString name = QStringLiteral("backgroundcheck_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect::driverName(SqlDialect::Backend::SQLite), name);
        db.setDatabaseName(m_file);
        // The busy timeout lets the check wait up to ten seconds for another connection's writes.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        bool opened = db.open();
        QString problem = opened ? QString() : db.lastError().text();
        if (opened) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handle = static_cast<sqlite3 *>(SqlDialect::nativeFileDatabaseHandle(db));
            // The handle is published before the stop test, so a stop that comes after can
            // interrupt the running check; a stop that came before skips it.
            opened = !m_stopped;
        }
        const bool passed = opened && TdmData::checkIntegrity(db, &problem);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handle = nullptr;
            // completed stays false when the open failed or the check was skipped, so no signal
            // follows; an interrupted check counts as completed but m_stopped still suppresses the
            // signal.
            m_completed = opened;
            m_passed = passed;
            m_problem = problem;
        }
        db.close();
    }
    // The connection can only be removed once the QSqlDatabase in the inner block has gone out of
    // scope.
    QSqlDatabase::removeDatabase(name);
}
