// bench_pinyinlookup: the pinyin lookup over 20,000 goods. Makes (once) a SQLite database with
// the generated goods, suppliers and employees of scale 1 and only a handful of documents,
// then prints
//   - the time to compute and store the pinyin keys of every goods (what the schema upgrade
//     and a large import spend);
//   - for texts a clerk types (initials, full syllables, a code, a Han name part): the
//     lookup statement alone (run and read to the end) and the goods selection dialog from
//     the keystroke to its rows (target < 50 ms).
//
//   bench_pinyinlookup [--database pinyin20k.db] [--runs 7]
//   bench_pinyinlookup --driver postgres --database <made by bench_generate --scale 1>

#include "benchsupport.h"

#include "data/databaseinstaller.h"
#include "data/demodata.h"
#include "data/lookupmatch.h"
#include "data/numberformats.h"
#include "data/pinyinindex.h"
#include "data/pinyinkeys.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "masterdata/tdlggoodxz.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QTreeWidget>

#include <vector>

namespace {

using Bench::median;
using Bench::ms;

// The goods, suppliers and employees of scale 1, with one document of each kind.
bool makeDatabase(const ConnectionSettings &cs, QString *error)
{
    DatabaseInstaller::Options o;
    o.settings = cs;
    o.baseDir = QDir::currentPath();
    o.companyName = DemoData::companyName();
    if (!DatabaseInstaller::install(o, error))
        return false;
    TdmData dm;
    if (!dm.open(cs, QDir::currentPath(), error))
        return false;
    DemoData::Profile p = DemoData::scaleProfile(1);
    p.orders = p.receipts = p.returns = p.invoices = p.payments = 1;
    p.linesPerDocument = 1;
    p.from = p.to.addDays(-1);
    p.bulkLoad = true;
    return DemoData::fill(dm, p, nullptr, error);
}

QString scalar(TdmData &dm, const QString &sql)
{
    QSqlQuery q(dm.db());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times the pinyin lookup of goods."));
    p.addHelpOption();
    const Bench::ConnectionOptions conn(QStringLiteral("pinyin20k.db"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Repetitions (default 7)."), QStringLiteral("n"), QStringLiteral("7"));
    p.addOptions(conn.options());
    p.addOption(runs);
    p.process(app);
    const ConnectionSettings cs = conn.settings(p);
    const int n = qMax(1, p.value(runs).toInt());

    QElapsedTimer timer;
    if (cs.backend() == SqlDialect::Backend::SQLite && !QFileInfo::exists(QDir::current().absoluteFilePath(cs.database))) {
        out << "making " << cs.database << " (20,000 goods) ..." << Qt::endl;
        timer.start();
        QString error;
        if (!makeDatabase(cs, &error)) {
            err << "bench_pinyinlookup: " << error << Qt::endl;
            return 1;
        }
        out << "made in " << ms(timer.nsecsElapsed() / 1e6) << Qt::endl;
    }
    TdmData dm;
    if (!Bench::openDatabase(dm, cs, QStringLiteral("bench_pinyinlookup")))
        return 1;
    Bench::loginAsAdministrator(dm);
    NumberFormats::BuildNumberFormats();

    // Every key of the goods computed and stored again, in one transaction.
    double keyMaker = 0;
    double fillAll = 0;
    {
        timer.restart();
        PinyinKeys keys;
        keyMaker = timer.nsecsElapsed() / 1e6;
        QSqlDatabase db = dm.db();
        QString error;
        timer.restart();
        db.transaction();
        if (!PinyinIndex::fill(db, keys, QStringLiteral("t_goods"), PinyinIndex::Scope::All, QString(), &error)) {
            db.rollback();
            err << "bench_pinyinlookup: " << error << Qt::endl;
            return 1;
        }
        db.commit();
        fillAll = timer.nsecsElapsed() / 1e6;
    }
    const QString goods = scalar(dm, QStringLiteral("select count(*) from t_goods"));

    // What a clerk types: from a goods in the middle of the list.
    const QString middle = QStringLiteral("select F_Code, F_Name, F_PinYin, F_PyCode from t_goods order by F_ID limit 1 offset %1")
                               .arg(goods.toInt() / 2);
    QSqlQuery m(dm.db());
    if (!m.exec(middle) || !m.next()) {
        err << "bench_pinyinlookup: no goods" << Qt::endl;
        return 1;
    }
    const QString code = m.value(0).toString();
    const QString name = m.value(1).toString();
    const QString full = m.value(2).toString().section(QLatin1Char(' '), 0, 0);
    const QString initials = m.value(3).toString().section(QLatin1Char(' '), 0, 0);
    const QList<std::pair<QString, QString>> texts{
        {QStringLiteral("initials, 3 letters"), initials.left(3)},
        {QStringLiteral("initials, whole"), initials},
        {QStringLiteral("full syllables"), full.left(qMin(full.size(), 8))},
        {QStringLiteral("code prefix"), code.left(code.size() - 1)},
        {QStringLiteral("name part (Han)"), name.left(2)},
    };

    TDlgGoodXz dlg;
    dlg.resize(900, 520);
    dlg.preparePick(QString());
    dlg.show();
    QApplication::processEvents();
    dlg.tree()->setCurrentItem(dlg.tree()->topLevelItem(0));
    QLineEdit *box = dlg.findChild<QLineEdit *>(QStringLiteral("edtCode"));

    out << "database:           " << cs.driver << " " << cs.database << " (" << goods << " goods)" << Qt::endl;
    out << "key maker (ICU):    " << ms(keyMaker) << Qt::endl;
    out << "keys of all goods:  " << ms(fillAll) << Qt::endl;
    out << "lookup (median of " << n << "): statement / dialog keystroke to rows, rows found" << Qt::endl;
    for (const auto &[what, typed] : texts) {
        const LookupMatch::Lookup l = LookupMatch::lookup(QString(), LookupMatch::goods(), typed, QStringLiteral("code"));
        const QString sql = QStringLiteral("select F_ID, F_Code, F_Name, F_Type, F_Spec, F_Unit from t_goods where ")
            + l.condition.sql + QStringLiteral(" order by ") + l.rank + QStringLiteral(", F_Code");
        std::vector<double> bare;
        std::vector<double> window;
        int rows = 0;
        for (int i = 0; i < n; ++i) {
            timer.restart();
            QSqlQuery q(dm.db());
            q.setForwardOnly(true);
            QString e;
            if (!Sql::execute(q, sql, l.condition.params, &e)) {
                err << "bench_pinyinlookup: " << e << Qt::endl;
                return 1;
            }
            const int fields = q.record().count();
            rows = 0;
            while (q.next()) {
                for (int c = 0; c < fields; ++c)
                    (void)q.value(c);
                ++rows;
            }
            bare.push_back(timer.nsecsElapsed() / 1e6);

            box->clear();
            QApplication::processEvents();
            timer.restart();
            box->setText(typed);
            dlg.grid()->viewport()->repaint();
            window.push_back(timer.nsecsElapsed() / 1e6);
        }
        out << "  " << qSetFieldWidth(22) << Qt::left << what << qSetFieldWidth(0) << "\"" << typed << "\": "
            << ms(median(bare)) << " / " << ms(median(window)) << ", " << rows << " rows (dialog " << dlg.rowCount() << ")"
            << Qt::endl;
    }
    return 0;
}
