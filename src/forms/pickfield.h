#pragma once

#include <QObject>

class QAction;
class QLineEdit;

// A text box with a pick button inside (supplier, goods type): F4 or Alt+Down opens the picker
// as the button does, so that the keyboard reaches every picker. The button's action decides
// (a disabled action, as in browse mode, opens nothing).
//
//   QAction *pick = cbeClient->addAction(icon, QLineEdit::TrailingPosition);
//   connect(pick, &QAction::triggered, this, &TFrmX::cbeClientButtonClick);
//   PickField::attach(cbeClient, pick);
class PickField : public QObject
{
    Q_OBJECT
public:
    static PickField *attach(QLineEdit *field, QAction *pick);

    // Whether a key opens a picker (F4, Alt+Down).
    static bool isPickKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PickField(QLineEdit *field, QAction *pick);

    QAction *m_pick;
};
