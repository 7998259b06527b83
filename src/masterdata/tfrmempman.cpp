/*
 * Shows the employee list on top of ListWindowBase, supplying its query types, filter statement,
 * grid columns, delete question and editor. Choosing a query type can swap the filter text box for
 * a drop-down and fill it, and buildStatement reads whichever of the two is in use. openEditor
 * runs TfrmEmpEdit modally in new or modify mode over this list.
 */
#include "tfrmempman.h"

#include "employeestatements.h"
#include "tfrmempedit.h"

#include "data/session.h"
#include "forms/combolist.h"
#include "platform/dispformpos.h"
#include "widgets/columntable.h"
#include "widgets/datagrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

TfrmEmpMan::TfrmEmpMan(QWidget *parent) : ListWindowBase(parent), ComboBox2(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmEmpMan"));
    setWindowTitle(QStringLiteral("员工资料管理"));
    queryType()->addItems(EmployeeStatements::queryTypes());
    // No query type is selected at start.
    queryType()->setCurrentIndex(-1);
    includeDisabled()->setText(QStringLiteral("包含已离职"));

    // The drop-down takes the place of the text field for sex, department and duty.
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setMinimumWidth(160);
    ComboBox2->setVisible(false);
    // Inserted right after the text field in the filter row, so it takes the same spot when shown.
    filterLayout()->insertWidget(filterLayout()->indexOf(queryText()) + 1, ComboBox2);
    connect(queryType(), &QComboBox::currentIndexChanged, this, &TfrmEmpMan::queryTypeChanged);
}

bool TfrmEmpMan::canChange() const
{
    return Session::instance().bYGedit;
}

// Both filter inputs are emptied on every type change, so an old filter value is not carried over.
// Index 2 gets the two fixed sex values, index 3 the departments in use, and any other drop-down
// index the duties in use.
void TfrmEmpMan::queryTypeChanged(int index)
{
    queryText()->clear();
    ComboBox2->clear();
    ComboBox2->setEditText(QString());
    const bool dropDown = EmployeeStatements::usesDropDown(index);
    queryText()->setVisible(!dropDown);
    ComboBox2->setVisible(dropDown);
    if (!dropDown)
        return;
    QStringList values;
    if (index == 2) {
        values = {QStringLiteral("男"), QStringLiteral("女")};
    } else {
        const SqlStatement s = index == 3 ? EmployeeStatements::usedDepartments() : EmployeeStatements::usedDuties();
        values = ComboList::values(s.sql, s.params);
    }
    ComboBox2->addItems(values);
    // No item is selected and the text is empty, so the new filter starts blank.
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
}

ListWindowBase::Statement TfrmEmpMan::buildStatement() const
{
    EmployeeStatements::ListFilter f;
    f.queryType = queryType()->currentIndex();
    // The filter text comes from whichever input the type uses.
    f.text = EmployeeStatements::usesDropDown(f.queryType) ? ComboBox2->currentText() : queryText()->text();
    f.includeLeft = includeDisabled()->isChecked();
    return EmployeeStatements::listStatement(f);
}

QList<GridColumn> TfrmEmpMan::designedColumns() const
{
    return ColumnTable::columns({{"F_Code", "编码", 80},  {"F_Name", "姓名", 90},       {"F_Sex", "性别", 50},  {"F_Dept", "部门", 100},
                                 {"F_Duty", "职务", 100}, {"F_Phone", "联系电话", 120}, {"F_Mem", "备注", 220}});
}

void TfrmEmpMan::setupWindow()
{
    // The base setup runs first, then the first load.
    ListWindowBase::setupWindow();
    reload();
}

QString TfrmEmpMan::deleteQuestion(int row) const
{
    return QStringLiteral("真的要删除员工 \"") + rowValue(row, QStringLiteral("F_Name")).toString()
        + QStringLiteral("\" 的资料吗？");
}

void TfrmEmpMan::openEditor(bool adding)
{
    // The editor lives on the stack, so it is freed when exec returns.
    TfrmEmpEdit editor(this);
    if (adding)
        editor.openNew(this);
    else
        editor.openModify(this);
    DispFormPos(&editor, 1);
    editor.exec();
}
