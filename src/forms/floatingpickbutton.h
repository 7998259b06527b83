#pragma once

#include <QPushButton>

class QAbstractItemView;

// The "选择(F2)" button that rides on the current row of a pick list, so that the row can be
// taken with one click: beside the last column where the list leaves room, else in the strip
// the list keeps right of its cells (DataGrid::setRightGutter) — either way it covers no value;
// a list without such a strip has it two thirds across. It is placed again whenever the list is
// laid out or resized, scrolled, reloaded or another row becomes current, and hidden while the
// current row is out of sight. It is a child of the list, placed in the list's coordinates.
class FloatingPickButton : public QPushButton
{
    Q_OBJECT
public:
    explicit FloatingPickButton(QAbstractItemView *view);

    // Places the button on the current row (or hides it).
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchModel();

    QAbstractItemView *m_view;
};
