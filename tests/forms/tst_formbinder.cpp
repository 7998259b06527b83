/*
 * Drives FormBinder end to end through one window holding one field of each kind. The binder
 * builds captions and editors into a grid from a table of FormField entries, chains Tab through
 * them to the widget given to chainTo, checks required fields in table order, shows a row read
 * through a column callback and collects it back as named parameters. Every slot builds a fresh
 * Form, so no state passes between tests. Slots that press keys or watch focus show the window and
 * wait for it to be active first, since key clicks and focus only reach an active window.
 */
#include "forms/fieldlock.h"
#include "forms/formbinder.h"
#include "forms/numberedit.h"
#include "platform/showmess.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
using K = FormField::Kind;

// A small form with one field of each kind, a code box the window made itself in front of it
// and a button after it.
class Form : public QWidget
{
public:
    // The code box exists before build so fields() can hand it in as a ready widget. The button is
    // added and chained only after build, so Tab leaves the last field onto it.
    Form()
    {
        // Made by the window, not the binder: the tests expect the binder to lay it out and label
        // it, but keep it out of the Tab chain, show, clear and values.
        code = new QLineEdit(this);
        code->setObjectName(QStringLiteral("edtCodeBox"));
        auto *grid = new QGridLayout(this);
        binder = new FormBinder(this);
        binder->build(this, grid, fields(code));
        after = new QPushButton(QStringLiteral("确定"), this);
        after->setObjectName(QStringLiteral("btnOk"));
        // Row 9 lies below the last field row (5), so the button shares no cell with a field.
        grid->addWidget(after, 9, 0);
        binder->chainTo(after);
    }

    // The entry order is also the Tab order and the order in which check visits required fields.
    // Entries without a kind (edtCodeBox, edtLinkman, edtShownOnly) come out as line edits. column
    // names what show reads and param names what values reports. edtShownOnly has a column but no
    // param, so it is shown and cleared but never collected. dtpDue collects the zero date when
    // its date is missing, cbbDepot keeps its text through clear, and edtLinkman is collected
    // untrimmed.
    static QList<FormField> fields(QWidget *code)
    {
        return {
            {.name = "edtCodeBox", .caption = QStringLiteral("单据编号："), .row = 0, .col = 0, .widget = code},
            {.name = "dtpDate", .caption = QStringLiteral("开单日期："), .kind = K::Date, .column = "F_MakeDate", .param = "MakeDate", .row = 0, .col = 1},
            {.name = "dtpDue", .caption = QStringLiteral("交货日期："), .kind = K::Date, .column = "F_JHdate", .param = "JHdate", .row = 0, .col = 2,
             .missingDate = FormField::MissingDate::ZeroDate},
            {.name = "cbbDepot", .caption = QStringLiteral("采购仓库："), .kind = K::Combo, .column = "F_Depot", .param = "Depot",
             .required = QStringLiteral("进货仓库不能为空！"), .row = 1, .col = 0, .items = {QStringLiteral("一号库")}, .keepOnClear = true},
            {.name = "cbeClient", .caption = QStringLiteral("供 应 商："), .kind = K::Picker, .column = "F_Client", .param = "Client",
             .required = QStringLiteral("采购供应商不能为空！"), .row = 1, .col = 1, .span = 3, .pickTip = QStringLiteral("选择供应商")},
            {.name = "edtLinkman", .caption = QStringLiteral("联 系 人："), .column = "F_LinkMan", .param = "LinkMan", .trim = false, .row = 2, .col = 0},
            {.name = "ceBegPrice", .caption = QStringLiteral("期初欠款："), .kind = K::Money, .column = "F_BegPrice", .param = "BegPrice", .row = 2, .col = 1},
            {.name = "ceAmount", .caption = QStringLiteral("数    量："), .kind = K::Number, .column = "F_Amount", .param = "Amount", .row = 2, .col = 2},
            {.name = "cbUseFlag", .caption = QStringLiteral("停用"), .kind = K::Check, .column = "F_UseFlag", .param = "UseFlag", .row = 3, .col = 0},
            {.name = "Mem", .caption = QStringLiteral("备    注："), .kind = K::Memo, .column = "F_Mem", .param = "Mem", .row = 4, .col = 0, .span = 5},
            {.name = "edtShownOnly", .caption = QStringLiteral("制 单 人："), .column = "F_Maker", .row = 5, .col = 0},
        };
    }

    QLineEdit *code;
    QPushButton *after;
    FormBinder *binder;
};

// Gives an empty name when nothing has focus, so a comparison fails with a readable value instead
// of dereferencing null.
QString focusedName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Walks the ordered parameter list for the first matching name. An absent name yields the text
// <missing>, which no expected value equals, so a missing parameter fails the comparison rather
// than matching an empty QVariant.
QVariant param(const SqlParams &params, const QString &name)
{
    for (const auto &[key, value] : params)
        if (key == name)
            return value;
    return QStringLiteral("<missing>");
}
} // namespace

class TestFormBinder : public QObject
{
    Q_OBJECT
private slots:
    void tabRunsThroughTheTableToTheNextWidget();
    void labelsAreBuddiesAndSitBesideTheirFields();
    void requiredFieldsStopInTableOrder_data();
    void requiredFieldsStopInTableOrder();
    void shownRowIsCollectedBack_data();
    void shownRowIsCollectedBack();
    void clearEmptiesAllButKeptFields();
    void pickerButtonAndLock();
};

// Presses Tab from the first date until focus reaches btnOk, records each change of focus, then
// steps back once with Backtab.
void TestFormBinder::tabRunsThroughTheTableToTheNextWidget()
{
    Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.binder->field<QDateEdit>("dtpDate")->setFocus();
    // Memo keeps Tab for moving on; the window's own code box is not part of the chain.
    const QStringList expected{QStringLiteral("dtpDate"),    QStringLiteral("dtpDue"),     QStringLiteral("cbbDepot"),
                               QStringLiteral("cbeClient"),  QStringLiteral("edtLinkman"), QStringLiteral("ceBegPrice"),
                               QStringLiteral("ceAmount"),   QStringLiteral("cbUseFlag"),  QStringLiteral("Mem"),
                               QStringLiteral("edtShownOnly"), QStringLiteral("btnOk")};
    // Tab goes through a date's parts before it leaves the date.
    QStringList seen{focusedName()};
    // The cap of 40 covers the several presses each date edit takes to cross its sections, and
    // stops a chain that never reaches btnOk from looping forever.
    for (int presses = 0; presses < 40 && seen.last() != QStringLiteral("btnOk"); ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Only a change of focus is recorded, so presses that stay inside a date add nothing.
        if (focusedName() != seen.last())
            seen << focusedName();
    }
    QCOMPARE(seen, expected);
    // Backwards the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(focusedName(), QStringLiteral("edtShownOnly"));

    // fields() leaves out the window's code box and the chained button: 11 table entries minus
    // edtCodeBox gives 10, the length of expected without btnOk.
    QList<QWidget *> order = form.binder->fields();
    QCOMPARE(order.size(), expected.size() - 1);
    QCOMPARE(order.first()->objectName(), expected.first());
}

// Finds each label through its buddy, then checks that it shares the field's row and sits in the
// grid column just left of it.
void TestFormBinder::labelsAreBuddiesAndSitBesideTheirFields()
{
    Form form;
    auto *grid = qobject_cast<QGridLayout *>(form.layout());
    QVERIFY(grid);
    const QList<QLabel *> labels = form.findChildren<QLabel *>();
    const auto labelFor = [&labels](const QWidget *w) -> QLabel * {
        for (QLabel *l : labels)
            if (l->buddy() == w)
                return l;
        return nullptr;
    };
    // These columns are grid columns, not table cols. Each table col takes two grid columns,
    // caption then field, so col c puts the field at 2c+1: dtpDue, col 2, lands at 5, and
    // cbeClient, col 1, at 3. span becomes the field's column span.
    const struct {
        const char *name;
        const char *caption;
        int row, column, span;
    } cases[] = {{"edtCodeBox", "单据编号：", 0, 1, 1},
                 {"dtpDue", "交货日期：", 0, 5, 1},
                 {"cbeClient", "供 应 商：", 1, 3, 3},
                 {"Mem", "备    注：", 4, 1, 5}};
    for (const auto &c : cases) {
        auto *w = form.findChild<QWidget *>(QLatin1String(c.name));
        QVERIFY2(w, c.name);
        QLabel *label = labelFor(w);
        QVERIFY2(label, c.name);
        QCOMPARE(label->text(), QString::fromUtf8(c.caption));
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, c.row);
        QCOMPARE(column, c.column);
        QCOMPARE(columnSpan, c.span);
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, c.row);
        QCOMPARE(column, c.column - 1);
    }
    // A check box carries its own caption and gets no label.
    auto *flag = form.binder->field<QCheckBox>("cbUseFlag");
    QCOMPARE(flag->text(), QStringLiteral("停用"));
    QVERIFY(!labelFor(flag));
}

// Each row gives the depot and supplier texts, the one notice expected (empty for none) and the
// field that should then hold focus.
void TestFormBinder::requiredFieldsStopInTableOrder_data()
{
    QTest::addColumn<QString>("depot");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // cbbDepot comes before cbeClient in the table, so it is reported when both are empty.
    QTest::newRow("both empty: the first in table order") << "" << "" << "进货仓库不能为空！" << "cbbDepot";
    QTest::newRow("blank counts as empty") << "   " << "供应商甲" << "进货仓库不能为空！" << "cbbDepot";
    QTest::newRow("supplier missing") << "一号库" << " " << "采购供应商不能为空！" << "cbeClient";
    QTest::newRow("all given") << "一号库" << "供应商甲" << "" << "";
}

void TestFormBinder::requiredFieldsStopInTableOrder()
{
    QFETCH(QString, depot);
    QFETCH(QString, supplier);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Focus starts on btnOk, so a passing check can be seen to leave it there and a failing one to
    // move it to the first empty required field.
    form.after->setFocus();
    form.binder->setValue("cbbDepot", depot);
    form.binder->setValue("cbeClient", supplier);
    // Made before check is called, so it records every notice check shows.
    MessageScript script;
    // check returns true exactly when no notice is expected.
    QCOMPARE(form.binder->check(&form), message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(script.shown().isEmpty());
        QCOMPARE(focusedName(), QStringLiteral("btnOk"));
        return;
    }
    // Only the first failing field is reported, so the both-empty row still yields a single
    // notice.
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(script.shown().first().kind, int(MessNotice));
    QCOMPARE(focusedName(), focused);
}

void TestFormBinder::shownRowIsCollectedBack_data()
{
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QVariantMap>("collected");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Text and QDate dates both collect as ISO text. BegPrice, a Money field, comes back at four
    // decimals (12.34567 to 12.3457), while Amount keeps 2.5. A true check collects as the int 1.
    // LinkMan, with trim off, keeps its spaces, while Mem is trimmed at both ends but keeps its
    // inner line break.
    QTest::newRow("values as stored")
        << QVariantMap{{"F_MakeDate", "2026-03-05"}, {"F_JHdate", QDate(2026, 4, 1)}, {"F_Depot", "二号库"},
                       {"F_Client", "供应商乙"}, {"F_LinkMan", " 张三 "}, {"F_BegPrice", 12.34567},
                       {"F_Amount", 2.5}, {"F_UseFlag", true}, {"F_Mem", " 第一行\n第二行 "}}
        << QVariantMap{{"MakeDate", "2026-03-05"}, {"JHdate", "2026-04-01"}, {"Depot", "二号库"},
                       {"Client", "供应商乙"}, {"LinkMan", " 张三 "}, {"BegPrice", 12.3457},
                       {"Amount", 2.5}, {"UseFlag", 1}, {"Mem", "第一行\n第二行"}};
    // A missing date shows today, or the zero date where the field says so; the stand-in
    // 1900-08-14 is missing for the first and shown as stored by the second.
    QTest::newRow("missing values")
        << QVariantMap{{"F_MakeDate", "1900-08-14"}, {"F_JHdate", "1900-08-14"}, {"F_UseFlag", "0"}, {"F_BegPrice", ""}}
        << QVariantMap{{"MakeDate", today}, {"JHdate", "1900-08-14"}, {"Depot", ""}, {"Client", ""}, {"LinkMan", ""},
                       {"BegPrice", 0.0}, {"Amount", 0.0}, {"UseFlag", 0}, {"Mem", ""}};
    // With neither date column present, dtpDate collects today and dtpDue, marked ZeroDate,
    // collects 1899-12-30. The supplier text loses its outer spaces.
    QTest::newRow("no dates at all")
        << QVariantMap{{"F_Client", "  前后空格  "}}
        << QVariantMap{{"MakeDate", today}, {"JHdate", "1899-12-30"}, {"Client", "前后空格"}};
}

void TestFormBinder::shownRowIsCollectedBack()
{
    QFETCH(QVariantMap, row);
    QFETCH(QVariantMap, collected);
    Form form;
    // QVariantMap::value gives an invalid QVariant for a column the row lacks, which is how
    // missing values reach the binder.
    form.binder->show([&row](const QString &column) { return row.value(column); });
    // The window's own box and a field without a column stay as they were.
    QVERIFY(form.code->text().isEmpty());
    const SqlParams values = form.binder->values();
    // Nine entries carry a param: the eleven table entries minus edtCodeBox and edtShownOnly.
    QCOMPARE(values.size(), 9);
    // Parameters keep table order, so the first date comes first.
    QCOMPARE(values.first().first, QStringLiteral("MakeDate"));
    // Only the names listed for the row are compared; the no-dates row checks just three.
    for (auto it = collected.cbegin(); it != collected.cend(); ++it)
        QCOMPARE(param(values, it.key()), it.value());
    QCOMPARE(form.binder->valueMap().value(QStringLiteral("Client")), param(values, QStringLiteral("Client")));
    QVERIFY(!form.binder->valueMap().contains(QStringLiteral("edtShownOnly")));
}

void TestFormBinder::clearEmptiesAllButKeptFields()
{
    Form form;
    const QVariantMap row{{"F_MakeDate", "2020-01-02"}, {"F_JHdate", "2020-01-03"}, {"F_Depot", "二号库"},
                          {"F_Client", "供应商乙"}, {"F_BegPrice", 5},   {"F_UseFlag", 1},
                          {"F_Mem", "备注"},        {"F_Maker", "管理员"}};
    form.binder->show([&row](const QString &column) { return row.value(column); });
    form.code->setText(QStringLiteral("CG-1"));
    // clear runs after the code box is filled, to show that it leaves that box alone.
    form.binder->clear();
    const QVariantMap v = form.binder->valueMap();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Both dates reset to today, dtpDue included; its ZeroDate setting only applies to a date
    // missing from a shown row.
    QCOMPARE(v.value("MakeDate"), QVariant(today));
    QCOMPARE(v.value("JHdate"), QVariant(today));
    // keepOnClear leaves the depot text shown before clear.
    QCOMPARE(v.value("Depot"), QVariant("二号库"));
    QCOMPARE(v.value("Client"), QVariant(""));
    QCOMPARE(v.value("BegPrice"), QVariant(0.0));
    QCOMPARE(v.value("UseFlag"), QVariant(0));
    QCOMPARE(v.value("Mem"), QVariant(""));
    // edtShownOnly is read by its widget name, since it has no param in valueMap, and was cleared
    // along with the rest.
    QCOMPARE(form.binder->value("edtShownOnly"), QVariant(""));
    QCOMPARE(form.code->text(), QStringLiteral("CG-1"));
}

void TestFormBinder::pickerButtonAndLock()
{
    Form form;
    // Only the Picker entry gets a pick action. It is named after its field plus Button, and its
    // tooltip begins with the entry's pickTip.
    QAction *pick = form.binder->pickAction("cbeClient");
    QVERIFY(pick);
    QCOMPARE(pick->objectName(), QStringLiteral("cbeClientButton"));
    QVERIFY(pick->toolTip().startsWith(QStringLiteral("选择供应商")));
    QVERIFY(!form.binder->pickAction("edtLinkman"));
    int picked = 0;
    connect(pick, &QAction::triggered, &form, [&picked] { ++picked; });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *client = form.binder->field<QLineEdit>("cbeClient");
    client->setFocus();
    // F4 in the picker field triggers its pick action once.
    QTest::keyClick(client, Qt::Key_F4);
    QCOMPARE(picked, 1);

    // Locked, the fields show their values read-only and keep them.
    FieldLock lock;
    // Hands the binder's fields to the lock, so setLocked reaches them.
    form.binder->lockWith(&lock);
    lock.setLocked(true);
    QVERIFY(FieldLock::isHeld(client));
    QTest::keyClicks(client, QStringLiteral("x"));
    QVERIFY(client->text().isEmpty());
    lock.setLocked(false);
    QTest::keyClicks(client, QStringLiteral("x"));
    QCOMPARE(client->text(), QStringLiteral("x"));

    // A stored record's code: read-only and out of the Tab chain until it is free again.
    form.binder->setFixed("edtLinkman", true);
    auto *linkman = form.binder->field<QLineEdit>("edtLinkman");
    QVERIFY(linkman->isReadOnly());
    QCOMPARE(linkman->focusPolicy(), Qt::ClickFocus);
    form.binder->setFixed("edtLinkman", false);
    QVERIFY(!linkman->isReadOnly());
    QCOMPARE(linkman->focusPolicy(), Qt::StrongFocus);
}

QTEST_MAIN(TestFormBinder)
#include "tst_formbinder.moc"
