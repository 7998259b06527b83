/*
 * Holds the program's database connection: opening it from the configuration file, checking and
 * upgrading the database, running statements for the windows, and closing it again.
 * DataModuleCreate() reads the settings and calls open(), which delegates to openConnection() and
 * undoes a half-made connection on failure; close() tears the connection down in a fixed order.
 * run() is the one place statements execute. exec() turns a failure of run() into a DbError, while
 * the upper-case methods report failures to the operator through showFailure(). Program-scope
 * instances form a stack reached through instance(), and DbTransaction wraps a transaction on one
 * instance's connection.
 */
#include "tdmdata.h"

#include "backgroundcheck.h"
#include "dberror.h"
#include "pinyinkeys.h"
#include "schema.h"
#include "session.h"
#include "sessionmark.h"

#include "platform/inifile.h"
#include "platform/showmess.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>

// The connection name of the first program-scope instance; the others derive theirs from it.
const QString TdmData::ConnectionName = QStringLiteral("ADOcnn");
const QString TdmData::MsgOperationFailed = QStringLiteral("操作失败，请检查数据连接... ");
const QString TdmData::MsgOpenFailed = QStringLiteral("打开操作失败，请检查数据连接... ");
const QString TdmData::MsgDeleteFailed = QStringLiteral("删除操作失败，请检查数据连接... ");
const QString TdmData::MsgConnectionLost =
    QStringLiteral("与数据库的连接已断开（数据库可能刚被恢复，或服务器已重新启动）。\n"
                   "是否重新连接数据库？打开的窗口请关闭后重新打开。");
const QString TdmData::MsgDatabaseDamaged =
    QStringLiteral("数据库文件已损坏，程序不会写入它。请从备份恢复数据库，或请专业人员修复。");

namespace {
// The newest live program-scope instance, returned by instance(); each instance remembers the one
// made before it.
TdmData *g_instance = nullptr;
// Counts the program-scope instances made in the run and never goes down, so a name is not reused.
int g_serial = 0;
}

TdmData::TdmData(QObject *parent, Scope scope) : QObject(parent), m_scope(scope)
{
    if (scope == Scope::Private) {
        // Made on any thread: a name of its own and no part in instance().
        static std::atomic<int> privateSerial{0};
        // The first private instance is named "ADOcnn_private_1"; the atomic counter keeps names
        // distinct when two threads make one at the same time.
        m_connName = QStringLiteral("%1_private_%2").arg(ConnectionName).arg(++privateSerial);
        return;
    }
    m_previous = g_instance;
    // The first data module of the run uses the connection name the program knows; further
    // ones (a second client in a test) get a name of their own.
    m_connName = g_serial++ == 0 ? ConnectionName : QStringLiteral("%1_%2").arg(ConnectionName).arg(g_serial);
    g_instance = this;
}

TdmData::~TdmData()
{
    close();
    // The previous instance is restored only while this one is still current; an instance
    // destroyed out of order leaves instance() at the newer one.
    if (m_scope == Scope::Program && g_instance == this)
        g_instance = m_previous;
}

TdmData *TdmData::instance() { return g_instance; }

QString TdmData::appDir()
{
    // Without an application object, the current directory is used instead.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// Looks the connection up by name without opening it, so after close() this gives an invalid
// handle rather than reconnecting.
QSqlDatabase TdmData::db() const { return QSqlDatabase::database(m_connName, false); }

QSqlQuery TdmData::newQuery() const { return QSqlQuery(db()); }

TdmData::CreateResult TdmData::DataModuleCreate(const QString &configDir, const std::function<void(const QString &)> &status)
{
    // Configuration and data share one directory in this form.
    return DataModuleCreate(configDir, configDir, status);
}

TdmData::CreateResult TdmData::DataModuleCreate(const QString &configDir, const QString &dataDir,
                                                const std::function<void(const QString &)> &status)
{
    // status may be empty, so every progress message goes through this guard.
    auto say = [&](const QString &text) {
        if (status)
            status(text);
    };
    Session &s = Session::instance();
    const QString iniPath = QDir(configDir).filePath(QStringLiteral("Config.ini"));
    s.iniFile = std::make_unique<IniFile>(iniPath);
    // A missing file is not an error here; only a file that exists and fails to load stops the
    // start.
    if (s.iniFile->exists() && !s.iniFile->load()) {
        m_lastError = s.iniFile->errorString();
        return CreateResult::ConfigError;
    }
    ConnectionSettings settings;
    QString why;
    if (!ConnectionSettings::read(*s.iniFile, &settings, &why)) {
        m_lastError = why;
        return CreateResult::ConfigError;
    }
    // A file written with a password by an earlier version may still be readable by others.
    if (!s.iniFile->restrictAccess())
        qWarning("Config.ini holds a password but cannot be made private: %s", qPrintable(s.iniFile->errorString()));
    s.sDBName = settings.database;
    m_settings = settings;
    // An empty text clears any earlier status before connecting.
    say(QString());

    // This instance's earlier connection is closed first, so a failed start leaves none open.
    close();
    if (settings.database.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("配置文件没有填写数据库（Database）。");
        return CreateResult::ConnectionFailed;
    }

    say(QStringLiteral("正在连接数据库 ....."));
    if (!open(settings, dataDir))
        return m_damaged ? CreateResult::DatabaseDamaged
            : m_schemaRefused ? CreateResult::SchemaRefused
                              : CreateResult::ConnectionFailed;
    // Without Config.ini the defaults worked: when the program later writes the file (the last
    // operator, say) it holds them, so that the next start does not meet a file without its
    // [DBconn] section.
    if (!s.iniFile->exists())
        settings.writeTo(*s.iniFile);
    say(QStringLiteral("连接成功，正在登录 ..."));
    return CreateResult::Connected;
}

bool TdmData::open(const ConnectionSettings &settings, const QString &baseDir, QString *error)
{
    close();
    m_settings = settings;
    m_baseDir = baseDir;
    m_backend = settings.backend();
    // The flags an earlier open may have set are cleared first, so the result fields describe only
    // this attempt.
    m_damaged = false;
    m_schemaRefused = false;
    m_foundSchemaVersion = 0;
    m_upgradeError.clear();
    QString why;
    if (openConnection(settings, baseDir, &why)) {
        m_lastError.clear();
        return true;
    }
    // Every handle and query on the connection is gone before it is removed.
    m_connected = false;
    m_qryPub.reset();
    m_qryTemp.reset();
    // removeDatabase() expects no handle or query on the connection to remain, so the shared
    // queries are reset before it.
    QSqlDatabase::removeDatabase(m_connName);
    m_mark.reset();
    m_lastError = why;
    if (error)
        *error = why;
    return false;
}

bool TdmData::openConnection(const ConnectionSettings &settings, const QString &baseDir, QString *error)
{
    // addDatabase() under an existing name replaces that connection; open() has closed the old one
    // first.
    QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect::driverName(m_backend), m_connName);
    // Closes but does not remove the connection; open() removes it after the failure.
    auto fail = [&](const QString &why) {
        *error = why;
        db.close();
        return false;
    };

    QString file;
    if (m_backend == SqlDialect::Backend::SQLite) {
        file = settings.sqliteFile(baseDir);
        // Opening a missing file would create an empty database: a missing file is a failure.
        if (!QFileInfo(file).isFile())
            return fail(QStringLiteral("database file %1 does not exist").arg(file));
        db.setDatabaseName(file);
        // A statement waits up to ten seconds for a lock held by another client before it fails as
        // busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(settings.host());
        if (settings.port > 0)
            db.setPort(settings.port);
        // An empty user name falls back to "sa".
        db.setUserName(settings.user.isEmpty() ? QStringLiteral("sa") : settings.user);
        // Without a password the client library looks in ~/.pgpass or a service file.
        db.setPassword(settings.password);
        db.setDatabaseName(settings.database);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    // Numeric values come back as double.
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!db.open())
        return fail(db.lastError().text());

    // Before anything else runs on it: a damaged file is not touched.
    m_checkedAtOpen = m_backend != SqlDialect::Backend::SQLite || checkDueAtOpen(db, file);
    if (m_checkedAtOpen) {
        QString problem;
        if (!checkIntegrity(db, &problem)) {
            m_damaged = true;
            if (m_mark)
                m_mark->checkFailed();
            return fail(QStringLiteral("%1\n%2\n%3").arg(MsgDatabaseDamaged, QDir::toNativeSeparators(file), problem));
        }
        if (m_mark)
            m_mark->checkPassed();
    }

    // The statements the backend needs on each new connection run after the check and before any
    // table is read.
    for (const QString &stmt : SqlDialect::connectionSetup(m_backend)) {
        QSqlQuery q(db);
        if (!q.exec(stmt))
            return fail(q.lastError().text());
    }
    // A database without the program's tables is not a database of this program.
    {
        QSqlQuery q(db);
        // WHERE 1 = 0 returns no rows: the statement fails only when SysInfo or its F_ID column is
        // missing.
        if (!q.exec(QStringLiteral("SELECT F_ID FROM SysInfo WHERE 1 = 0")))
            return fail(q.lastError().text());
    }
    // A failed table upgrade is logged and kept in m_upgradeError, but it does not stop the
    // connection.
    if (!Schema::upgrade(db, &m_upgradeError)) {
        qWarning("database upgrade: %s", qPrintable(m_upgradeError));
        if (m_upgradeError.isEmpty())
            m_upgradeError = QStringLiteral("unknown error");
    }
    m_connected = true;
    resetQueries();
    // The backup works on the open connection, so the version upgrade comes after it is made.
    QString versionError;
    const SchemaVersion::Outcome outcome = SchemaVersion::upgrade(db, m_upgradeBackup, &m_foundSchemaVersion, &versionError);
    // A database newer than the program, or a version upgrade that failed, refuses the connection;
    // the queries made just above are dropped again before failing.
    if (outcome == SchemaVersion::Outcome::TooNew || outcome == SchemaVersion::Outcome::Failed) {
        m_schemaRefused = true;
        m_connected = false;
        m_qryPub.reset();
        m_qryTemp.reset();
        return fail(versionError);
    }
    QString scratchError;
    if (!ensureScratchTables(&scratchError))
        return fail(scratchError);
    // The background check starts only when it is enabled, a mark exists, no check ran at open,
    // and the mark reports one due.
    if (m_dailyCheck && m_mark && !m_checkedAtOpen && m_mark->dailyCheckDue())
        startDailyCheck(file);
    return true;
}

bool TdmData::checkDueAtOpen(QSqlDatabase &db, const QString &file)
{
    m_mark = std::make_unique<SessionMark>(file);
    // When begin() reports true, the check runs at open.
    if (m_mark->begin())
        return true;
    // An upgrade writes to the file: not to a damaged one. A file whose version cannot even be
    // read is checked too (it may be no database at all).
    int version = 0;
    QString why;
    // Otherwise a check runs only when the stored version cannot be read or is older than the
    // program's.
    return !SchemaVersion::stored(db, &version, &why) || version < SchemaVersion::current();
}

void TdmData::startDailyCheck(const QString &file)
{
    m_backgroundCheck = std::make_unique<BackgroundCheck>(file);
    connect(m_backgroundCheck.get(), &BackgroundCheck::finished, this, [this, file](bool passed, const QString &problem) {
        // close() resets the mark, so a result arriving after it changes nothing.
        if (!m_mark)
            return;
        if (passed) {
            m_mark->checkPassed();
            return;
        }
        m_mark->checkFailed();
        emit integrityProblem(QStringLiteral("%1\n%2\n%3").arg(MsgDatabaseDamaged, QDir::toNativeSeparators(file), problem));
    });
    m_backgroundCheck->start();
}

bool TdmData::checkingInBackground() const { return m_backgroundCheck && m_backgroundCheck->running(); }

bool TdmData::checkIntegrity(const QSqlDatabase &db, QString *problem)
{
    // A backend without a quick-check statement counts as passing.
    const QString check = SqlDialect::quickCheck(SqlDialect::backend(db));
    if (check.isEmpty())
        return true;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(check)) {
        // A file that is not a database at all cannot even be checked.
        if (problem)
            *problem = q.lastError().text();
        return false;
    }
    QStringList found;
    while (q.next()) {
        const QString row = q.value(0).toString();
        // Rows reading "ok" in any case are skipped. Every row is read, but at most five problem
        // rows are kept for the message.
        if (row.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0 && found.size() < 5)
            found << row;
    }
    if (found.isEmpty())
        return true;
    if (problem)
        *problem = found.join(QLatin1Char('\n'));
    return false;
}

// Opens a second connection to the database of other, cloning its connection parameters under this
// instance's own name and adding the side-connection setup. Unlike open(), it runs no integrity
// check and no upgrade.
bool TdmData::openBeside(const TdmData &other, QString *error)
{
    close();
    m_settings = other.m_settings;
    m_baseDir = other.m_baseDir;
    m_backend = other.m_backend;
    QString why;
    {
        // The handle lives only in this block, so that close() below can remove the connection
        // with no handle left.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(other.m_connName, m_connName);
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            for (const QString &stmt : SqlDialect::connectionSetup(m_backend) + SqlDialect::sideConnectionSetup(m_backend)) {
                QSqlQuery q(db);
                if (!q.exec(stmt)) {
                    why = q.lastError().text();
                    break;
                }
            }
        }
        if (why.isEmpty()) {
            m_connected = true;
            resetQueries();
            // A scratch-table failure lands in why and turns the whole call into a failure.
            ensureScratchTables(&why);
        }
    }
    if (why.isEmpty()) {
        m_lastError.clear();
        return true;
    }
    close();
    m_lastError = why;
    if (error)
        *error = why;
    return false;
}

void TdmData::close()
{
    // A running check stops; the session's mark goes with the connection (a clean end).
    m_backgroundCheck.reset();
    // Pending reads end before the teardown statements run on the connection.
    endPendingReads();
    // Teardown runs only on a live connection; a failing statement is logged and the close goes
    // on.
    if (m_connected && QSqlDatabase::contains(m_connName)) {
        QSqlDatabase d = QSqlDatabase::database(m_connName, false);
        for (const QString &stmt : SqlDialect::connectionTeardown(m_backend)) {
            QSqlQuery q(d);
            if (!q.exec(stmt))
                qWarning("on closing the connection: %s: %s", qPrintable(stmt), qPrintable(q.lastError().text()));
        }
    }
    m_qryPub.reset();
    m_qryTemp.reset();
    if (QSqlDatabase::contains(m_connName)) {
        {
            // The handle is released at the end of this inner block, before removeDatabase().
            QSqlDatabase d = QSqlDatabase::database(m_connName, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_connName);
    }
    m_connected = false;
    m_mark.reset();
}

bool TdmData::reopen(QString *error)
{
    // Reuses the settings and directory of the last open().
    const ConnectionSettings settings = m_settings;
    const QString baseDir = m_baseDir;
    return open(settings, baseDir, error);
}

bool TdmData::connectionLost() const
{
    // A connection never made, or already closed, is not reported as lost.
    if (!m_connected)
        return false;
    QSqlQuery q(db());
    // A trivial statement probes the connection; only a failure the dialect classifies as a lost
    // connection counts.
    if (q.exec(QStringLiteral("SELECT 1")))
        return false;
    return SqlDialect::isConnectionLost(m_backend, q.lastError());
}

void TdmData::reportFailure(const QString &shown)
{
    showFailure(m_lastError, shown);
}

void TdmData::showFailure(const QString &error, const QString &shown, QWidget *parent)
{
    // The signal is emitted before any dialog, whether or not the connection turns out to be lost.
    emit databaseError(error, shown);
    // A statement that fails because the connection is gone (another client restored the
    // database, the server restarted) says so and offers a new connection.
    if (connectionLost()) {
        // Reconnecting happens only when ShowMess returns 1; any other answer leaves the
        // connection as it is.
        if (ShowMess(MsgConnectionLost, MessQuestion, parent) == 1) {
            QString why;
            if (!reopen(&why))
                ShowMess(QStringLiteral("重新连接数据库失败：") + why, MessError, parent);
        }
        return;
    }
    ShowMess(shown, MessError, parent);
}

void TdmData::resetQueries()
{
    // Both shared queries are bound to the current connection, so they are remade after each new
    // connection.
    m_qryPub = std::make_unique<QSqlQuery>(db());
    m_qryTemp = std::make_unique<QSqlQuery>(db());
}

bool TdmData::ensureScratchTables(QString *error)
{
    for (const QString &stmt : Schema::scratchStatements(m_backend)) {
        QSqlQuery q(db());
        if (!q.exec(stmt)) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool TdmData::run(QSqlQuery &query, const QString &statement, const SqlParams &params)
{
    // The previous result set is released before the query is replaced by a fresh one on the
    // current connection.
    query.finish();
    query.clear();
    // m_lastError is set or cleared on every path, so callers can read it after any run().
    if (!m_connected) {
        m_lastError = QStringLiteral("not connected");
        return false;
    }
    query = QSqlQuery(db());
    QString error;
    if (!Sql::execute(query, statement, params, &error)) {
        m_lastError = error;
        qWarning("SQL: %s\n  in: %s", qPrintable(error), qPrintable(statement));
        return false;
    }
    m_lastError.clear();
    return true;
}

void TdmData::exec(QSqlQuery &query, const QString &statement, const SqlParams &params)
{
    if (!run(query, statement, params))
        throw DbError(m_lastError);
}

void TdmData::exec(const QString &statement, const SqlParams &params)
{
    // A throw-away query leaves the shared ones untouched.
    QSqlQuery q(db());
    exec(q, statement, params);
}

bool TdmData::DeleteByID(const QString &table, qint64 id)
{
    // The table name is an identifier chosen by the program, never user text.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The table name is pasted into the text, so it must match the identifier pattern; the id
    // itself is bound.
    if (!ident.match(table).hasMatch() || !run(*m_qryPub, QStringLiteral("delete from %1 where F_ID = :id").arg(table), {{QStringLiteral("id"), id}})) {
        // When the name was rejected no statement ran, so this supplies a message if none is set.
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("invalid table name");
        reportFailure(MsgDeleteFailed);
        return false;
    }
    return true;
}

bool TdmData::ExecCommand(const QString &statement, const SqlParams &params)
{
    // The shared queries are made on demand if no connection has made them yet.
    if (!m_qryPub)
        resetQueries();
    if (!run(*m_qryPub, statement, params)) {
        reportFailure(MsgOperationFailed);
        return false;
    }
    return true;
}

QVariant TdmData::firstValue(const QString &select, const SqlParams &params, bool *ok)
{
    if (!m_qryTemp)
        resetQueries();
    *ok = run(*m_qryTemp, select, params);
    if (!*ok) {
        reportFailure(MsgOperationFailed);
        return QVariant();
    }
    QVariant v;
    // No row gives a null value, the same as a NULL in the first column.
    if (m_qryTemp->next())
        v = m_qryTemp->value(0);
    // Finishing releases the result so the shared query is free for the next caller.
    m_qryTemp->finish();
    return v;
}

QString TdmData::QueryString(const QString &select, const SqlParams &params)
{
    bool ok = false;
    const QVariant v = firstValue(select, params, &ok);
    if (v.isNull())
        return QString();
    // Native date values are formatted the way the text form is stored, so both backends give the
    // same string.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

int TdmData::QueryInt(const QString &select, const SqlParams &params)
{
    bool ok = false;
    const QVariant v = firstValue(select, params, &ok);
    bool isNum = false;
    const double d = v.toDouble(&isNum);
    // A null or non-numeric value gives 0; numbers are truncated toward zero, so 3.9 gives 3 and
    // -3.9 gives -3.
    return isNum ? static_cast<int>(d) : 0;
}

double TdmData::QueryFloat(const QString &select, const SqlParams &params)
{
    bool ok = false;
    const QVariant v = firstValue(select, params, &ok);
    bool isNum = false;
    const double d = v.toDouble(&isNum);
    // A null or non-numeric value gives 0.0.
    return isNum ? d : 0.0;
}

bool TdmData::OpenQuery(const QString &select, QSqlQuery &query, const SqlParams &params)
{
    // On success the caller's query holds the result set.
    if (!run(query, select, params)) {
        reportFailure(MsgOpenFailed);
        return false;
    }
    return true;
}

void TdmData::FillComboList(const QString &select, QComboBox *box, const SqlParams &params)
{
    // A null box is allowed; the statement still runs.
    if (box)
        box->clear();
    if (!m_qryTemp)
        resetQueries();
    if (!run(*m_qryTemp, select, params)) {
        reportFailure(MsgOperationFailed);
        return;
    }
    QStringList items;
    while (m_qryTemp->next()) {
        const QString v = m_qryTemp->value(0).toString();
        // Blank and whitespace-only values are left out of the list.
        if (!v.trimmed().isEmpty())
            items << v;
    }
    m_qryTemp->finish();
    if (box)
        box->addItems(items);
}

void TdmData::WriteLog(const QString &operation)
{
    if (!m_qryTemp)
        resetQueries();
    // Date and time go into separate text columns, in the same layouts the date helpers use.
    const QDateTime now = QDateTime::currentDateTime();
    // A failed log write is not reported: the log only records failed logins.
    run(*m_qryTemp,
        QStringLiteral("insert into LogRec(F_EmpName,F_OperType,F_OperDate,F_OperTime) "
                       "values(:EmpName,:OperType,:OperDate,:OperTime)"),
        {{QStringLiteral("EmpName"), Session::instance().sOperName},
         {QStringLiteral("OperType"), operation},
         {QStringLiteral("OperDate"), now.date().toString(QStringLiteral("yyyy-MM-dd"))},
         {QStringLiteral("OperTime"), now.time().toString(QStringLiteral("HH:mm:ss"))}});
}

// Reads the last code with select and returns the one after it, keeping everything before the last
// width characters as it is. With width 4 and "A0099", head is "A" and tail "0099". Prefixing "1"
// gives 10099, adding one gives 10100, and dropping the 1 gives "A0100". The leading 1 keeps the
// tail's zeros through the number conversion.
QString TdmData::nextInSeries(const QString &select, const QString &emptyHead, int width, const SqlParams &params)
{
    if (!m_qryTemp)
        resetQueries();
    if (!run(*m_qryTemp, select, params))
        throw DbError(m_lastError);
    QString s;
    if (m_qryTemp->next() && !m_qryTemp->value(0).isNull())
        s = m_qryTemp->value(0).toString();
    m_qryTemp->finish();

    QString head;
    QString tail;
    if (!s.isEmpty()) {
        head = s.left(qMax(0, s.size() - width));
        tail = s.right(width);
    } else {
        // With no code yet, the series starts from emptyHead and a tail of zeros, so the first
        // code ends in 0001.
        head = emptyHead;
        tail = QString(width, QLatin1Char('0'));
    }
    bool ok = false;
    const qlonglong n = (QLatin1Char('1') + tail).toLongLong(&ok);
    // A tail holding a non-digit, or a stored code shorter than width, cannot be continued.
    if (!ok || tail.size() != width)
        throw DbError(QStringLiteral("编号“%1”的末尾不是%2位数字，无法生成新的编号！").arg(s).arg(width));
    const QString next = QString::number(n + 1);
    // A tail of all nines carries into the leading 1 (19999 + 1 = 20000), which means the series
    // is used up.
    if (next.size() != width + 1 || next.at(0) != QLatin1Char('1'))
        throw DbError(QStringLiteral("编号已用完（%1），无法生成新的编号！").arg(head + QString(width, QLatin1Char('9'))));
    return head + next.mid(1);
}

QString TdmData::NextDateCode(const QString &select, const QString &prefix, int width, const SqlParams &params)
{
    // The date enters the code only when there is none yet; after that, the head is taken from the
    // last code read.
    const QString head = prefix + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    return nextInSeries(select, head, width, params);
}

QString TdmData::NextCode(const QString &select, int width, const SqlParams &params)
{
    // Without a head, the first code is just width digits, such as "0001" for width 4.
    return nextInSeries(select, QString(), width, params);
}

void TdmData::lockSeries(const QString &series)
{
    const QString lock = SqlDialect::lockSeries(m_backend);
    // An empty statement means the backend needs no lock, and nothing runs.
    if (lock.isEmpty())
        return;
    QSqlQuery q(db());
    // The dialect turns the series name into a key, which is bound on a query of its own.
    exec(q, lock, {{QStringLiteral("key"), SqlDialect::seriesKey(series)}});
}

DbTransaction::DbTransaction(TdmData &dm, Mode mode) : m_dm(dm)
{
    QSqlDatabase db = m_dm.db();
    // Only Write mode may use a dialect-specific begin statement; read mode, and backends without
    // one, use the driver's transaction().
    const QString begin = mode == Mode::Write ? SqlDialect::beginWriteTransaction(m_dm.backend()) : QString();
    if (begin.isEmpty()) {
        m_active = db.transaction();
        if (!m_active)
            throw DbError(db.lastError().text());
        return;
    }
    // The driver's commit and rollback end it like one it began itself.
    QSqlQuery q(db);
    m_active = q.exec(begin);
    // A failed begin throws, so a constructed DbTransaction stays active until commit or
    // destruction.
    if (!m_active)
        throw DbError(q.lastError().text());
}

DbTransaction::~DbTransaction()
{
    // An uncommitted transaction is rolled back when the object leaves scope, including when an
    // exception unwinds it.
    if (m_active) {
        QSqlDatabase db = m_dm.db();
        db.rollback();
    }
}

void DbTransaction::commit()
{
    QSqlDatabase db = m_dm.db();
    if (!db.commit()) {
        const QString why = db.lastError().text();
        // A failed commit is rolled back here and marked inactive, so the destructor does not roll
        // back a second time.
        db.rollback();
        m_active = false;
        throw DbError(why);
    }
    m_active = false;
}

PinyinKeys &TdmData::pinyinKeys()
{
    // Made on first use and kept for the instance's lifetime.
    if (!m_pinyinKeys)
        m_pinyinKeys = std::make_unique<PinyinKeys>();
    return *m_pinyinKeys;
}
