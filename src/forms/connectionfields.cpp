/*
 * Creates the widgets of a database connection, fills them from ConnectionSettings and reads them
 * back. The driver item's data holds the configuration key.
 */
#include "connectionfields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {
QLineEdit *lineEdit(QWidget *owner, const char *name)
{
    auto *e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    return e;
}
} // namespace

ConnectionFields ConnectionFields::create(QWidget *owner)
{
    ConnectionFields f;
    f.driver = new QComboBox(owner);
    f.driver->setObjectName(QStringLiteral("cbbDriver"));
    // Settings read the key "sqlite" or "postgres" from the item data, not the shown text.
    f.driver->addItem(QStringLiteral("SQLite 数据库文件"), QStringLiteral("sqlite"));
    f.driver->addItem(QStringLiteral("PostgreSQL 数据库服务器"), QStringLiteral("postgres"));
    f.server = lineEdit(owner, "edtServer");
    f.port = new QSpinBox(owner);
    f.port->setObjectName(QStringLiteral("edtPort"));
    f.port->setRange(0, 65535);
    // The minimum 0 is shown as "默认" instead of a number.
    f.port->setSpecialValueText(QStringLiteral("默认"));
    f.user = lineEdit(owner, "edtUser");
    f.password = lineEdit(owner, "edtPassword");
    f.password->setEchoMode(QLineEdit::Password);
    f.database = lineEdit(owner, "edtDatabase");
    return f;
}

void ConnectionFields::show(const ConnectionSettings &s) const
{
    // Any backend that is not a file database is shown as the second, server item.
    driver->setCurrentIndex(SqlDialect::isFileDatabase(s.backend()) ? 0 : 1);
    server->setText(s.server);
    port->setValue(s.port);
    user->setText(s.user);
    password->setText(s.password);
    database->setText(s.database);
}

ConnectionSettings ConnectionFields::settings() const
{
    ConnectionSettings s;
    s.driver = driver->currentData().toString();
    s.server = server->text().trimmed();
    s.port = port->value();
    s.user = user->text().trimmed();
    // The password typed is dropped when a file database is chosen, even if the field still holds
    // text.
    s.password = SqlDialect::isFileDatabase(s.backend()) ? QString() : password->text();
    s.database = database->text().trimmed();
    return s;
}

bool ConnectionFields::serverChosen() const
{
    // Decided from the chosen item's key, so it matches what settings() would save.
    return !SqlDialect::isFileDatabase(SqlDialect::backendFromConfig(driver->currentData().toString()));
}

QList<QWidget *> ConnectionFields::serverOnly() const
{
    return {server, port, user, password};
}
