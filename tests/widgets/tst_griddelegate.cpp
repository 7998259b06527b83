// Yes/no columns of the data grid show check marks instead of 1 and 0.

#include "widgets/datagrid.h"
#include "widgets/griditemdelegate.h"
#include "widgets/gridlinemodel.h"

#include <QImage>
#include <QPainter>
#include <QTableView>
#include <QtTest>

// Checks how the data grid treats yes/no columns at three levels: GridItemDelegate::flagValue
// reading a single value as yes, no or not a flag, GridColumn deciding from field and caption
// whether a column shows check marks, and a shown DataGrid painting the marks. The last test
// compares grabbed cell images rather than exact pixels, so it only needs the cells to differ.
class TstGridDelegate : public QObject
{
    Q_OBJECT
private slots:
    void flagValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");   // 1 yes, 0 no, -1 not a flag
        QTest::newRow("one") << QVariant(1) << 1;
        QTest::newRow("zero") << QVariant(0) << 0;
        // -1 counts as yes, the same as 1.
        QTest::newRow("minus one") << QVariant(-1) << 1;
        QTest::newRow("true") << QVariant(true) << 1;
        QTest::newRow("false") << QVariant(false) << 0;
        // A null value and empty text read as no rather than as not a flag; only the word row
        // expects no value at all.
        QTest::newRow("null") << QVariant() << 0;
        QTest::newRow("text one") << QVariant(QStringLiteral("1")) << 1;
        QTest::newRow("empty text") << QVariant(QString()) << 0;
        QTest::newRow("word") << QVariant(QStringLiteral("是")) << -1;
    }
    void flagValues()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        const std::optional<bool> on = GridItemDelegate::flagValue(value);
        // An empty optional is mapped to -1 so all three outcomes compare against one int column.
        QCOMPARE(on.has_value() ? int(*on) : -1, expected);
    }

    void yesNoColumns_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("checkMark");
        QTest::newRow("goods disabled flag") << "F_Flag" << "停用否" << true;
        QTest::newRow("audit flag") << "F_checkFlag" << "审核" << true;
        // F_Flag and F_flag differ only in letter case, yet they expect opposite results.
        QTest::newRow("document kind flag") << "F_flag" << "单据类型" << false;
        QTest::newRow("code") << "F_Code" << "编号" << false;
    }
    void yesNoColumns()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(bool, checkMark);
        QCOMPARE(GridColumn(field, caption).showsCheckMark(), checkMark);
    }

    // A yes cell and a no cell differ, and neither paints the digit: the cells of a "1" and a
    // "0" in a plain column differ from the check marks.
    void checkMarksPainted()
    {
        GridLineModel lines;
        lines.setFields({"F_Flag", "F_Text"});
        lines.appendRow({{"F_Flag", 1}, {"F_Text", "1"}});
        lines.appendRow({{"F_Flag", 0}, {"F_Text", "0"}});
        DataGrid grid;
        grid.setColumns({GridColumn("F_Flag", "停用否", 60), GridColumn("F_Text", "文字", 60)});
        grid.setSourceModel(&lines);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTableView *view = &grid;
        // Clearing the selection and current index keeps highlight and focus drawing out of the
        // grabbed pixels, so two cells can differ only by what the delegate paints.
        view->clearSelection();
        view->setCurrentIndex(QModelIndex());
        auto cell = [&](int row, int col) {
            const QRect r = view->visualRect(view->model()->index(row, col));
            return view->viewport()->grab(r).toImage();
        };
        QVERIFY(cell(0, 0) != cell(1, 0));
        // Same row and same width: if the check-mark cell matched the plain "1" cell, the digit
        // would have been painted.
        QVERIFY(cell(0, 0) != cell(0, 1));
        QVERIFY(cell(1, 0) != cell(1, 1));
    }
};

QTEST_MAIN(TstGridDelegate)
#include "tst_griddelegate.moc"
