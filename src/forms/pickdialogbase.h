#pragma once

#include <QDialog>

class DataGrid;
class FloatingPickButton;
class GridResultModel;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSplitter;

// The frame of the pick dialogs: a row of filters with "查询", a read-only list (with an
// optional panel on its left, in a splitter), the floating "选择(F2)" on the current row and a
// row of buttons at the bottom. Enter in a search box runs the search; F2, the floating button
// and a double click choose the current row.
//
//   class TDlgSomeXz : public PickDialogBase {
//       TDlgSomeXz(QWidget *parent) : PickDialogBase(parent) {
//           edtCode = addFilter("edtCode", "编    号：");
//           ...
//           addBottomButton("BitBtn1", "确定")->setDefault(true);
//       }
//       void runSearch() override { ... model()->load(...) ... }
//       void choose() override { accept(); }
//   };
class PickDialogBase : public QDialog
{
    Q_OBJECT
public:
    ~PickDialogBase() override;

    DataGrid *grid() const { return m_grid; }                  // "DBGridEh1"
    GridResultModel *model() const { return m_model; }
    FloatingPickButton *chooseButton() const { return m_choose; }  // "btnSLT"
    QPushButton *searchButton() const { return m_search; }     // "BitBtn3"
    int rowCount() const;

protected:
    explicit PickDialogBase(QWidget *parent = nullptr);

    // The search with the filters as they are ("查询", Enter in a filter box).
    virtual void runSearch() = 0;
    // Takes the current row (F2, "选择(F2)", double click).
    virtual void choose() = 0;

    // A caption and a filter box in the filter row, before "查询". Enter in a search box runs the
    // search; in a live filter (one that searches at every change) Enter is left to the dialog's
    // default button.
    enum class FilterKind { SearchBox, LiveFilter };
    QLineEdit *addFilter(const char *objectName, const QString &caption, FilterKind kind = FilterKind::SearchBox);
    // The filter row, for other controls.
    QHBoxLayout *filterLayout() const { return m_filters; }
    // A panel left of the list.
    void setSidePanel(QWidget *side, int width);
    QSplitter *splitter() const { return m_split; }
    // The bottom row: buttons are added from the right end's left; a stretch stands before them.
    QHBoxLayout *bottomLayout() const { return m_bottom; }
    QPushButton *addBottomButton(const char *objectName, const QString &caption);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // F2 from a child that leaves the key to the dialog while the shortcut is not live yet
    // (the dialog not yet the active window of the shortcut map).
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHBoxLayout *m_filters;
    QPushButton *m_search;
    QSplitter *m_split;
    DataGrid *m_grid;
    GridResultModel *m_model;
    FloatingPickButton *m_choose;
    QHBoxLayout *m_bottom;
};
