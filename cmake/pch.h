// Precompiled per library: the Qt headers nearly every source file of the program includes.
#pragma once
#ifdef __cplusplus
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#endif
