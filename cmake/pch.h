// Precompiled per library: the Qt headers nearly every source file of the program includes.
#pragma once
#ifdef __cplusplus
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#if __has_include(<QSqlQuery>)
#include <QSqlQuery>
#endif
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#endif
