#pragma once

#include "data/connectionsettings.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// The fields of a database connection as the connection dialogs show them, with the object
// names their tests use: "cbbDriver" (SQLite file or PostgreSQL server), "edtServer",
// "edtPort" (0 shows "默认"), "edtUser", "edtPassword" (hidden text), "edtDatabase". The
// dialog places them on its own form and reads them back as settings.
//
//   m_conn = ConnectionFields::create(this);
//   m_conn.show(settings);
//   form->addRow(QStringLiteral("服务器："), m_conn.server);
struct ConnectionFields {
    QComboBox *driver = nullptr;
    QLineEdit *server = nullptr;
    QSpinBox *port = nullptr;
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QLineEdit *database = nullptr;

    // Created in this order, which is the tab order unless the dialog sets another.
    static ConnectionFields create(QWidget *owner);

    void show(const ConnectionSettings &s) const;
    // The settings the fields say, texts trimmed; no password for a database file.
    ConnectionSettings settings() const;
    // Whether a database server is chosen (not a file of this machine).
    bool serverChosen() const;
    // The fields that mean something for a server only.
    QList<QWidget *> serverOnly() const;
};
