#pragma once

// What one desk does to shared data in the tests of several desks, the way the windows do it:
// every change carries the row version the desk read, and picked lines are checked against
// what is left of their order or document. Shared by the tests and the desk_client program.

#include "data/changelog.h"
#include "data/dberror.h"
#include "data/rowversion.h"
#include "data/tdmdata.h"
#include "documents/documentstore.h"
#include "admin/operatorstore.h"
#include "admin/settingsrow.h"
#include "masterdata/codeliststore.h"
#include "masterdata/typetree.h"
#include "masterdata/typetreestore.h"
#include "widgets/gridlinemodel.h"

#include <QSqlQuery>

namespace DeskActions {

inline const QString kEditRemark =
    QStringLiteral("Update depotM Set F_Mem = :Mem Where F_ID = :ID and coalesce(F_CheckFlag,0) = 0");
inline const QString kNewReceipt = QStringLiteral(
    "Insert into depotM(F_Code,F_MakeDate,F_Depot,F_TotalPrice,F_Flag,F_Client,F_OperFlag,F_date,F_Amount) "
    "Values(:Code,:MakeDate,'一号仓库',:TotalPrice,1,'供应商甲',1,:date,:Amount)");
inline const QString kNewPayment = QStringLiteral(
    "Insert into cashPayM(F_Code,F_MakeDate,F_Flag,F_OperFlag,F_Client,F_Account,F_TotalPrice,F_date) "
    "Values(:Code,:MakeDate,-1,-1,'供应商甲','现金',:TotalPrice,:date)");

// The version a desk reads with a record.
inline qint64 versionOf(TdmData &dm, const QString &table, const QString &keyField, const QVariant &key)
{
    QSqlQuery q = dm.newQuery();
    dm.exec(q, QStringLiteral("select F_RowVer from %1 where %2 = :k").arg(table, keyField), {{QStringLiteral("k"), key}});
    return q.next() ? RowVersion::of(q.value(0)) : -1;
}

// Edits a receipt's remark, read at `version`; returns the code.
inline QString editRemark(TdmData &dm, const QString &code, qint64 version, const QString &remark, qint64 id = 0)
{
    DocumentStore store(dm, DocKind::Receipt);
    DocumentStore::Save s;
    s.isNew = false;
    s.id = id != 0 ? id : store.idOfCode(code);
    s.code = code;
    s.updateStatement = kEditRemark;
    s.values = {{QStringLiteral("Mem"), remark}};
    s.version = version;
    return store.save(s);
}

inline QString remove(TdmData &dm, const QString &code, qint64 version)
{
    DocumentStore(dm, DocKind::Receipt).remove(code, version);
    return code;
}

inline QString audit(TdmData &dm, const QString &code, qint64 version)
{
    if (!DocumentStore(dm, DocKind::Receipt).audit(code, QStringLiteral("审核员"), QDate::currentDate(), version))
        throw DbError(QStringLiteral("audit failed"));
    return code;
}

// Renames a supplier read at `version` (with the code the desk showed), as the supplier window
// saves it; returns its code.
inline QString renameSupplier(TdmData &dm, qint64 id, qint64 version, const QString &name, const QString &shownCode = {})
{
    DbTransaction tx(dm, DbTransaction::Mode::Write);
    QSqlQuery q = dm.newQuery();
    dm.exec(q, QStringLiteral("select F_Code from t_client where F_ID = :id"), {{QStringLiteral("id"), id}});
    const QString code = q.next() ? q.value(0).toString() : shownCode;
    q.finish();
    RowVersion::claim(dm, {QStringLiteral("t_client"), QStringLiteral("F_ID"), id, code}, version);
    RecordChangeLog log(dm, QStringLiteral("t_client"), QStringLiteral("供应商资料"));
    log.readBefore(id);
    dm.exec(QStringLiteral("update t_client set F_Name = :n where F_ID = :id"), {{QStringLiteral("n"), name}, {QStringLiteral("id"), id}});
    log.write(id, code);
    tx.commit();
    return code;
}

// Deletes a supplier read at `version`, as the supplier list deletes it; returns its code.
inline QString removeSupplier(TdmData &dm, qint64 id, qint64 version)
{
    DbTransaction tx(dm, DbTransaction::Mode::Write);
    QSqlQuery q = dm.newQuery();
    dm.exec(q, QStringLiteral("select F_Code from t_client where F_ID = :id"), {{QStringLiteral("id"), id}});
    const QString code = q.next() ? q.value(0).toString() : QString();
    q.finish();
    RowVersion::claim(dm, {QStringLiteral("t_client"), QStringLiteral("F_ID"), id, code}, version);
    RecordChangeLog log(dm, QStringLiteral("t_client"), QStringLiteral("供应商资料"));
    log.readBefore(id);
    dm.exec(QStringLiteral("delete from t_client where F_ID = :id"), {{QStringLiteral("id"), id}});
    log.write(id, code);
    tx.commit();
    return code;
}

// Master records kept in lists and trees, each changed the way its window changes it, at the
// version the desk read (`version` < 0: read now). `kind` names the record: "codelist" (an
// entry of the unit list, by F_ID), "goodstype" (a goods type, by code), "operator" and "role"
// (by code), "settings" (the company name of the settings row). `name` empty: the record is
// deleted.
inline const QString kUnitList = QStringLiteral("goodunit");

inline qint64 masterVersion(TdmData &dm, const QString &kind, const QString &key)
{
    if (kind == QLatin1String("codelist"))
        return versionOf(dm, QStringLiteral("t_code"), QStringLiteral("F_ID"), key.toLongLong());
    if (kind == QLatin1String("goodstype"))
        return versionOf(dm, QStringLiteral("t_treecode"), QStringLiteral("F_code"), key);
    if (kind == QLatin1String("settings"))
        return versionOf(dm, QStringLiteral("SysInfo"), QStringLiteral("F_ID"), key.toLongLong());
    return versionOf(dm, kind == QLatin1String("operator") ? QStringLiteral("OperList") : QStringLiteral("PartList"),
                     QStringLiteral("F_Code"), key);
}

// One change of a master record, prepared from what the desk read: run() writes it.
class MasterChange
{
public:
    MasterChange(TdmData &dm, const QString &kind, const QString &key, qint64 version = -1)
        : m_dm(dm), m_kind(kind), m_key(key), m_version(version >= 0 ? version : masterVersion(dm, kind, key))
    {
        if (m_kind == QLatin1String("settings"))
            m_settings = SettingsRow::read(dm);
        if (m_kind == QLatin1String("codelist"))
            m_rows.load(dm, QStringLiteral("select F_ID, F_type, F_name, F_RowVer from t_code where F_type = :k order by F_ID"),
                        {{QStringLiteral("k"), kUnitList}});
    }

    QString run(const QString &name)
    {
        if (m_kind == QLatin1String("codelist")) {
            for (int row = 0; row < m_rows.rowCount(); ++row) {
                if (m_rows.value(row, QStringLiteral("F_ID")).toString() != m_key)
                    continue;
                if (name.isEmpty())
                    m_rows.removeRows(row, 1);
                else
                    m_rows.setValue(row, QStringLiteral("F_name"), name);
                break;
            }
            CodeListStore::save(m_dm, m_rows, kUnitList, QStringLiteral("代码设置"));
            m_rows.acceptChanges();
        } else if (m_kind == QLatin1String("settings")) {
            // As the company window saves it.
            DbTransaction tx(m_dm, DbTransaction::Mode::Write);
            m_settings.claim(m_dm);
            RecordChangeLog log(m_dm, QStringLiteral("SysInfo"), QStringLiteral("公司信息"));
            log.readBefore(m_key.toLongLong());
            m_dm.exec(QStringLiteral("update SysInfo set F_Name = :n"), {{QStringLiteral("n"), name}});
            log.write(m_key.toLongLong(), QString());
            tx.commit();
        } else if (m_kind == QLatin1String("goodstype")) {
            TypeTreeStore store(m_dm, TypeTree::GoodsKind());
            const QString oldPath = m_dm.QueryString(QStringLiteral("select F_likecode from t_treecode where F_code = :c"),
                                                     {{QStringLiteral("c"), m_key}});
            const bool done = name.isEmpty() ? store.deleteType(m_key, m_version)
                                             : store.renameType(m_key, m_version, oldPath, TypeTree::RootPath() + name, name);
            if (!done)
                throw DbError(QStringLiteral("goods type not written"));
        } else if (m_kind == QLatin1String("operator")) {
            OperatorRecord r;
            qint64 id = 0;
            if (!OperatorStore::loadOperator(m_dm, m_key, &r, &id))
                id = -1; // gone: the save claims a key no row has
            r.code = m_key;
            r.version = m_version;
            if (name.isEmpty()) {
                OperatorStore::deleteOperator(m_dm, m_key, m_version);
            } else {
                r.name = name;
                OperatorStore::saveOperator(m_dm, r, id);
            }
        } else {
            RoleRecord r;
            qint64 id = 0;
            if (!OperatorStore::loadRole(m_dm, m_key, &r, &id))
                id = -1;
            r.code = m_key;
            r.version = m_version;
            if (name.isEmpty()) {
                OperatorStore::deleteRole(m_dm, m_key, m_version);
            } else {
                r.name = name;
                OperatorStore::saveRole(m_dm, r, id);
            }
        }
        return m_key;
    }

private:
    TdmData &m_dm;
    QString m_kind;
    QString m_key;
    qint64 m_version;
    GridLineModel m_rows;
    SettingsRow m_settings;
};

inline SqlParams today(double total, double amount)
{
    const QVariant day = Sql::date(QDate::currentDate());
    SqlParams p{{QStringLiteral("MakeDate"), day}, {QStringLiteral("TotalPrice"), total}, {QStringLiteral("date"), day}};
    if (amount >= 0)
        p.append({QStringLiteral("Amount"), amount});
    return p;
}

// A new receipt with one line picked from an order; returns its code. Throws DocumentSaveError
// (Overdrawn) when the order has less left.
inline QString receive(TdmData &dm, const QString &order, const QString &goods, double quantity)
{
    DocumentStore store(dm, DocKind::Receipt);
    DocumentStore::Save s;
    s.code = store.nextCode();
    s.insertStatement = kNewReceipt;
    s.values = today(quantity * 10, quantity);
    s.writeLines = [&](const QString &code) {
        dm.exec(QStringLiteral("insert into depotD (F_Code, F_GoodCode, F_JHcode, F_Amount, F_Price, F_Rate, F_TotalPrice) "
                               "values (:c, :g, :o, :q, 10, 1, :t)"),
                {{QStringLiteral("c"), code}, {QStringLiteral("g"), goods}, {QStringLiteral("o"), order},
                 {QStringLiteral("q"), quantity}, {QStringLiteral("t"), quantity * 10}});
    };
    return store.save(s);
}

// A new payment with one line settling a receipt; returns its code. Throws DocumentSaveError
// (Overdrawn) when less is left to pay.
inline QString pay(TdmData &dm, const QString &receipt, double amount)
{
    DocumentStore store(dm, DocKind::Payment);
    DocumentStore::Save s;
    s.code = store.nextCode();
    s.insertStatement = kNewPayment;
    s.values = today(amount, -1);
    s.writeLines = [&](const QString &code) {
        dm.exec(QStringLiteral("insert into cashPayD (F_Code, F_CGDcode, F_TotalPrice) values (:c, :r, :a)"),
                {{QStringLiteral("c"), code}, {QStringLiteral("r"), receipt}, {QStringLiteral("a"), amount}});
    };
    return store.save(s);
}

} // namespace DeskActions
