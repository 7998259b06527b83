// Photographs the pages of the Excel import wizard (goods from the sample workbook, with one
// value that does not fit its column) into a folder, to check them by eye:
//   xvfb-run -a excelimport_screenshots <folder>        (run from the bin folder)
// Not part of the test run.
#include "suppliergoodsfixture.h"
#include "support/testdatabase.h"

#include "masterdata/importkind.h"
#include "masterdata/importpreviewmodel.h"
#include "masterdata/tfrmexcelimport.h"
#include "platform/showmess.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/import-screens");
    QDir().mkpath(folder);
    TestDatabase db(QStringLiteral("sqlite"));
    if (!db.ok())
        return 1;
    SupplierGoodsFixture::login(db.dm());
    SupplierGoodsFixture::addCode(db.dm(), QStringLiteral("depot"), QStringLiteral("一号仓"));
    MessageScript messages;
    TfrmExcelImport w;
    w.setKind(ImportKind::Goods);
    w.prepare(QStringLiteral("t_goods"));
    w.findChild<QLineEdit *>(QStringLiteral("edtXlsFileName"))->setText(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("samples/sample1.xlsx")));
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    auto shoot = [&](const QString &name) {
        QTest::qWait(300);
        const QRect r = w.frameGeometry();
        QApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(QDir(folder).filePath(name));
    };
    shoot(QStringLiteral("step0.png"));
    for (int step = 1; step <= 3; ++step) {
        w.Button4Click();
        if (step == 3) {
            ImportPreviewModel *p = w.previewModel();
            const QModelIndex bad = p->index(1, p->columnOf(QStringLiteral("F_BegAmount")));
            p->setText(bad.row(), bad.column(), QStringLiteral("二十"));
            w.previewGrid()->scrollTo(bad);
            w.previewGrid()->setCurrentIndex(p->index(0, bad.column()));
        }
        shoot(QStringLiteral("step%1.png").arg(step));
    }
    return 0;
}
