#pragma once

#include <QObject>
#include <QString>

class QAction;
class QLineEdit;

// A text box with a pick button inside (supplier, goods type): F4 or Alt+Down opens the picker
// as the button does, so that the keyboard reaches every picker. The button's action decides
// (a disabled action, as in browse mode, opens nothing).
//
//   connect(PickField::addButton(cbeClient, QStringLiteral("选择供应商")), &QAction::triggered,
//           this, &TFrmX::cbeClientButtonClick);
class PickField : public QObject
{
    Q_OBJECT
public:
    static PickField *attach(QLineEdit *field, QAction *pick);
    // Adds the pick button (named the field's object name + "Button" unless named here) inside
    // the box and attaches the keys to it; connect its triggered() to the picker.
    static QAction *addButton(QLineEdit *field, const QString &toolTip = {}, const QString &objectName = {});

    // Whether a key opens a picker (F4, Alt+Down).
    static bool isPickKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PickField(QLineEdit *field, QAction *pick);

    QAction *m_pick;
};
