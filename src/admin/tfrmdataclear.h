#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;

// "数据清理": empties the chosen groups of documents and master data in one transaction, after
// a question that says how many rows each group holds.
class TFrmDataClear : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDataClear(QWidget *parent = nullptr);

    QList<QCheckBox *> boxes() const { return m_boxes; }
    void setAll(bool checked);
    void Button1Click();

private:
    QList<QCheckBox *> m_boxes;
    QPushButton *Button1;
    QPushButton *Button2;
};
