#pragma once

#include <QDialog>

class QAction;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// "操作员管理": the operators and the roles in two lists, with new, modify and delete. The
// editor is TFrmLimitGl; the built-in operator "000" is neither edited nor deleted here.
class TFrmOperGl : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmOperGl(QWidget *parent = nullptr);

    QTreeWidget *operList() const { return lvOperList; }
    QTreeWidget *partList() const { return lvPartList; }
    // 1 operators, 2 roles
    int currentPage() const;
    void setCurrentPage(int page);

    // Reads both lists again.
    void FormShow();
    void loadOperators();
    void loadRoles();

    void BitBtn1Click();   // 新增
    void BitBtn2Click();   // 修改
    void BitBtn3Click();   // 删除

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *makeList(const char *name, const QStringList &titles);
    // The code of the selected row of a list, empty when none is selected.
    QString selectedCode(const QTreeWidget *list, QString *name = nullptr) const;
    // The version the selected record was read at.
    static qint64 selectedVersion(const QTreeWidget *list);
    void deleteOperator(const QString &code, const QString &name);
    void deleteRole(const QString &code, const QString &name);

    QTabWidget *PageControl1;
    QTreeWidget *lvOperList;
    QTreeWidget *lvPartList;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn4;
    QAction *m_new;
    QAction *m_edit;
    QAction *m_del;
    bool m_shown = false;
};
