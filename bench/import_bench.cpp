// bench_import: imports 20,000 goods (with opening stock) from an .xlsx workbook through the
// import wizard into a fresh embedded database, and prints the time of each part: reading the
// workbook, building the preview, checking and inserting the rows.
//
//   bench_import [--rows 20000] [--folder /tmp]

#include "benchsupport.h"

#include "data/connectionsettings.h"
#include "data/databaseinstaller.h"
#include "data/tdmdata.h"
#include "masterdata/importkind.h"
#include "masterdata/importpreviewmodel.h"
#include "masterdata/tfrmexcelimport.h"
#include "platform/showmess.h"
#include "widgets/valueexporttable.h"
#include "widgets/xlsxworkbookwriter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Without a platform in the environment, the offscreen one is used, so the wizard can run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times an Excel import of goods."));
    p.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Goods in the workbook (default 20000)."),
                                        QStringLiteral("n"), QStringLiteral("20000"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Where the database and workbook go."),
                                          QStringLiteral("path"), QDir::tempPath());
    p.addOptions({rowsOption, folderOption});
    p.process(app);
    // Text that is not a number, zero or a negative --rows value becomes one row.
    const int rows = std::max(1, p.value(rowsOption).toInt());

    // The XXXXXX in the template is replaced by a unique name. The folder, database and workbook
    // are removed when `dir` goes out of scope.
    QTemporaryDir dir(QDir(p.value(folderOption)).filePath(QStringLiteral("bench_import.XXXXXX")));
    DatabaseInstaller::Options options;
    options.settings.driver = QStringLiteral("sqlite");
    options.settings.database = QStringLiteral("import.db");
    options.baseDir = dir.path();
    QString error;
    if (!DatabaseInstaller::install(options, &error)) {
        err << "cannot create the database: " << error << Qt::endl;
        return 1;
    }
    TdmData dm;
    if (!dm.open(options.settings, dir.path(), &error)) {
        err << "cannot open the database: " << error << Qt::endl;
        return 1;
    }
    Bench::loginAsAdministrator(dm);
    dm.ExecCommand(QStringLiteral("insert into t_code (F_type, F_name) values ('depot', '一号仓')"));

    // The workbook: the columns of the default goods mapping.
    QStringList titles;
    // The workbook's columns are the t_goods mapping fields with F_iFlag = 1, in F_ID order, so
    // every column matches the default mapping.
    QSqlQuery q = dm.newQuery();
    dm.OpenQuery(QStringLiteral("select F_Field from cfg_import where F_tablename = 't_goods' and F_iFlag = 1 order by F_ID"), q);
    while (q.next())
        titles << q.value(0).toString();
    QList<QVariantList> data;
    data.reserve(rows);
    // Row 42 gets code "B000042". Prices are (r % 1000) / 10 + 1, so r = 1234 gives 24.4. Quantity
    // columns get r % 50, and every other title gets the title followed by r % 97.
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (const QString &t : titles) {
            if (t == QStringLiteral("编号"))
                row << QStringLiteral("B%1").arg(r, 6, 10, QLatin1Char('0'));
            else if (t == QStringLiteral("名称"))
                row << QStringLiteral("货品%1").arg(r);
            else if (t == QStringLiteral("成本单价") || t == QStringLiteral("销售单价"))
                row << double(r % 1000) / 10.0 + 1.0;
            else if (t == QStringLiteral("期初总量") || t == QStringLiteral("库存上限") || t == QStringLiteral("库存下限"))
                row << double(r % 50);
            else
                row << QStringLiteral("%1%2").arg(t).arg(r % 97);
        }
        data << row;
    }
    const QString book = dir.filePath(QStringLiteral("goods.xlsx"));
    if (!XlsxWorkbookWriter::write(ValueExportTable(titles, data), book, {QStringLiteral("货品资料")}, &error)) {
        err << "cannot write the workbook: " << error << Qt::endl;
        return 1;
    }
    // The rows are dropped once written, so the workbook data is not held in memory during the
    // timed import.
    data.clear();

    MessageScript messages;
    TfrmExcelImport wizard;
    wizard.setKind(ImportKind::Goods);
    wizard.prepare(QStringLiteral("t_goods"));
    // The file name is given through the wizard's line edit, found by its object name.
    wizard.findChild<QLineEdit *>(QStringLiteral("edtXlsFileName"))->setText(book);
    QElapsedTimer all;
    all.start();
    QElapsedTimer t;
    t.start();
    // The same button is clicked four times, in order: the first click is timed as reading, the
    // next two as mapping and preview, and the fourth as checking and inserting.
    wizard.Button4Click();
    const double read = t.nsecsElapsed() / 1e6;
    t.restart();
    wizard.Button4Click();
    wizard.Button4Click();
    const double preview = t.nsecsElapsed() / 1e6;
    t.restart();
    wizard.Button4Click();
    const double insert = t.nsecsElapsed() / 1e6;
    const double total = all.nsecsElapsed() / 1e6;

    // t_goods and t_begDept are counted after the import, so the output shows stored goods next to
    // opening stock rows.
    const int stored = dm.QueryInt(QStringLiteral("select count(*) from t_goods"));
    const int stock = dm.QueryInt(QStringLiteral("select count(*) from t_begDept"));
    out << "goods in the workbook:   " << rows << " (" << QFileInfo(book).size() / 1024 << " KB)" << Qt::endl;
    out << "read workbook:           " << Bench::ms(read) << Qt::endl;
    out << "mapping + preview:       " << Bench::ms(preview) << Qt::endl;
    out << "check + insert:          " << Bench::ms(insert) << Qt::endl;
    out << "total:                   " << Bench::ms(total) << " (target under 5 s)" << Qt::endl;
    out << "stored goods / stock:    " << stored << " / " << stock << Qt::endl;
    // The run counts as failed when the stored goods differ from the workbook rows or the wizard
    // did not end Accepted. The messages it collected are then printed.
    if (stored != rows || wizard.result() != QDialog::Accepted) {
        err << "import did not finish: " << messages.texts().join(QStringLiteral(" | ")) << Qt::endl;
        return 1;
    }
    return 0;
}
