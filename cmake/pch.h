// Precompiled once (target pm_pch) and reused by every target: the Qt headers nearly every
// source file of the program includes.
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
#if __has_include(<QWidget>)
#include <QWidget>
#endif
#include <functional>
#include <memory>
#endif
