/*
 * Describes the whole database as data: typed columns, tables and indexes, each optionally tagged
 * with the schema version that added it. That description is turned into backend-specific DDL
 * through SqlDialect. createStatements() builds a new database at a given version,
 * additionStatements() yields only what one version added, and scratchStatements() covers the
 * per-connection scratch tables. buildTables() consults RowVersion::tables() to decide which
 * tables get F_RowVer. upgrade() is a separate repair: it trims blanks from stored depot names and
 * from operators' depot lists, then makes operator codes unique, each step in its own transaction.
 */
#include "schema.h"

#include "depotfilter.h"
#include "rowversion.h"
#include "sqlparams.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace Schema {

namespace {
using T = SqlDialect::ColType;

// Column initializers read name, type, length, default SQL text and the schema version that added
// the column, as the pinyin and row-version columns spell out in full.
Column id() { return {"F_ID", T::Identity}; }
Column txt(const char *n, int len = 0) { return {n, T::Text, len}; }
Column memo(const char *n) { return {n, T::LongText}; }
Column num(const char *n) { return {n, T::Float}; }
Column money(const char *n) { return {n, T::Money}; }
Column integer(const char *n) { return {n, T::Int}; }
Column bit(const char *n) { return {n, T::Bit}; }
Column date(const char *n) { return {n, T::Date}; }
Column stamp(const char *n) { return {n, T::DateTime}; }

// The custom items every goods and goods line carries.
QList<Column> customItems()
{
    // Eleven items: five texts, three numbers and three dates.
    return {txt("F_ZF1", 255), txt("F_ZF2", 255), txt("F_ZF3", 255), txt("F_ZF4", 255), txt("F_ZF5", 255),
            num("F_SZ1"),      num("F_SZ2"),      num("F_SZ3"),
            date("F_RQ1"),     date("F_RQ2"),     date("F_RQ3")};
}

// The pinyin search keys of a name (see PinyinKeys), added by schema version 2.
Column pinyinFull() { return {"F_PinYin", T::Text, 255, nullptr, 2}; }
Column pinyinInitials() { return {"F_PyCode", T::Text, 255, nullptr, 2}; }

// The row version of records several desks change (see RowVersion), added by schema version 6.
constexpr int kRowVersionSince = 6;
// Added with DEFAULT 0; RowVersion::of and the coalesce in RowVersion's updates also read a null
// as 0.
Column rowVersion() { return {"F_RowVer", T::Int, 0, "0", kRowVersionSince}; }

// depotD lines carry F_JHcode and ddDepotD lines do not; both end with F_Mem and the custom items.
QList<Column> goodsLine(bool withOrderCode)
{
    QList<Column> c{id(),
                    txt("F_Code", 50),
                    txt("F_GoodCode", 50),
                    txt("F_GoodName", 255),
                    txt("F_Type", 255),
                    txt("F_Spec", 255),
                    txt("F_Unit", 50),
                    txt("F_Address", 255),
                    txt("F_TMcode", 50),
                    num("F_Amount"),
                    money("F_Price"),
                    num("F_Rate"),
                    money("F_TotalPrice")};
    if (withOrderCode)
        c << txt("F_JHcode", 50);
    c << txt("F_Mem", 255);
    c << customItems();
    return c;
}

// Both tables carry version 3, so a database older than that receives them whole through
// additionStatements(3).
QList<Table> changeLogTables()
{
    return {Table{"ChangeLog",
                  {id(), date("F_OperDate"), stamp("F_OperTime"), txt("F_OperCode", 50), txt("F_OperName", 50),
                   txt("F_Desk", 100), txt("F_Table", 50), txt("F_Title", 50), txt("F_Code", 255), txt("F_Action", 20),
                   txt("F_Memo", 1000)},
                  false, 3},
            Table{"ChangeLogD",
                  {id(), integer("F_LogID"), txt("F_Line", 255), txt("F_Field", 100), memo("F_OldValue"), memo("F_NewValue")},
                  false, 3}};
}

QList<Index> changeLogIndexes()
{
    return {{"ix_changelog_date", "ChangeLog", "F_OperDate", false, 3},
            {"ix_changelog_code", "ChangeLog", "F_Code", false, 3},
            {"ix_changelogd_log", "ChangeLogD", "F_LogID", false, 3}};
}

// Shared by depotM and ddDepotM; only the ddDepotM form (order true) adds F_JHdate.
QList<Column> stockMaster(bool order)
{
    QList<Column> c{id(),
                    txt("F_Code", 255),
                    integer("F_Flag"),
                    integer("F_OperFlag"),
                    date("F_MakeDate"),
                    date("F_date"),
                    txt("F_Client", 50),
                    txt("F_Depot", 255),
                    txt("F_EmpName", 50),
                    txt("F_OldCode", 50),
                    num("F_Amount"),
                    money("F_TotalPrice"),
                    txt("F_Mem", 255),
                    txt("F_Maker", 50),
                    txt("F_Auditer", 50),
                    bit("F_CheckFlag"),
                    stamp("F_AudDate")};
    if (order)
        c << date("F_JHdate");
    return c;
}

// A Table initializer reads name, columns, scratch flag and the version that added it. Scratch
// tables come only from scratchStatements(); createStatements() and additionStatements() skip
// them.
QList<Table> buildTables()
{
    QList<Table> t;
    t << Table{"depotM", stockMaster(false)};
    t << Table{"ddDepotM", stockMaster(true)};
    t << Table{"KPdepotM",
               {id(), txt("F_Code", 50), integer("F_Flag"), date("F_MakeDate"), date("F_date"),
                txt("F_CLTname", 255), txt("F_cltCode", 50), txt("F_KPtype", 50), txt("F_KPcode", 50),
                txt("F_KPname", 255), num("F_KPprice"), num("F_TotalPrice"), txt("F_KPemp", 50),
                txt("F_CGDcode", 255), memo("F_memo1"), txt("F_Maker", 50), txt("F_Auditer", 50),
                bit("F_CheckFlag"), stamp("F_AudDate")}};
    t << Table{"cashPayM",
               {id(), txt("F_Code", 255), integer("F_Flag"), integer("F_OperFlag"), date("F_MakeDate"),
                date("F_date"), txt("F_Client", 255), txt("F_OldCode", 255), txt("F_PayMode", 255),
                txt("F_Account", 50), txt("F_itemName", 255), money("F_TotalPrice"), money("F_SKprice"),
                txt("F_EmpName", 50), txt("F_CGDcode", 255), txt("F_Mem", 255), txt("F_Maker", 50),
                txt("F_Auditer", 50), bit("F_CheckFlag"), stamp("F_AudDate")}};
    t << Table{"depotD", goodsLine(true)};
    // An order line's closed quantity: what will not come any more (schema version 8).
    t << Table{"ddDepotD", goodsLine(false) << Column{"F_CloseAmount", T::Float, 0, "0", 8}};
    t << Table{"KPdepotD", {id(), txt("F_Code", 50), txt("F_CGDcode", 50), money("F_TotalPrice"), txt("F_Mem", 255)}};
    t << Table{"cashPayD", {id(), txt("F_Code", 50), txt("F_CGDcode", 50), money("F_TotalPrice"), txt("F_Mem", 255)}};

    t << Table{"t_code", {id(), txt("F_type", 50), txt("F_name", 255)}};
    t << Table{"t_treecode", {id(), txt("F_code", 100), txt("F_name", 255), txt("F_likecode", 255), txt("F_flag", 50)}};
    t << Table{"t_client",
               {id(), integer("F_operFlag"), txt("F_Code", 50), txt("F_Name", 255), txt("F_type", 50),
                txt("F_LinkMan", 255), txt("F_Phone", 50), txt("F_HandPhone", 50), txt("F_Fax", 50),
                txt("F_Address", 255), txt("F_PostCode", 50), txt("F_Bank", 50), txt("F_Account", 50),
                txt("F_Ratecode", 50), txt("F_Homepage", 50), txt("F_Email", 50), txt("F_Enrol", 50),
                txt("F_EmpName", 50), money("F_BegPrice"), memo("F_Mem"), bit("F_UseFlag"), pinyinFull(), pinyinInitials()}};
    QList<Column> goods{id(), txt("F_Code", 50), txt("F_Name", 255), txt("F_Type", 255), txt("F_Spec", 255),
                        txt("F_Unit", 50), txt("F_Address", 255), txt("F_BarCode", 50), num("F_EnterPrice"),
                        num("F_SalePrice"), txt("F_Depot", 100), num("F_BegAmount"), num("F_DeptUp"),
                        num("F_DeptDown"), memo("F_Mem"), bit("F_Flag")};
    goods << customItems();
    goods << pinyinFull() << pinyinInitials();
    t << Table{"t_goods", goods};
    t << Table{"t_begDept", {id(), txt("F_GoodCode", 50), txt("F_Depot", 50), num("F_Amount"), num("F_Price"), num("F_totalPrice")}};
    t << Table{"t_employee",
               {id(), txt("F_Code", 50), txt("F_Name", 50), txt("F_Sex", 10), txt("F_duty", 50), txt("F_dept", 50),
                txt("F_phone", 50), memo("F_Mem"), bit("F_Flag"), txt("F_imagePath", 255), {"F_EmpImage", T::Blob},
                pinyinFull(), pinyinInitials()}};

    t << Table{"OperList",
               {id(), txt("F_Code", 50), txt("F_Name", 50), txt("F_PassWord", 255), txt("F_PartCode", 50),
                txt("F_Mem", 255), bit("F_Flag"), bit("F_new"), bit("F_edit"), bit("F_del"), bit("F_check"),
                bit("F_set"), bit("F_YGedit"), bit("F_HPedit"), bit("F_KHedit"), bit("F_price"),
                integer("F_CKflag"), memo("F_depot"),
                // The amount up to which the operator audits (empty: no limit), schema version 9.
                Column{"F_AuditLimit", T::Money, 0, nullptr, 9}}};
    t << Table{"PartList", {id(), txt("F_Code", 50), txt("F_Name", 50), txt("F_Mem", 255), bit("F_Flag")}};
    t << Table{"PartLimit", {id(), txt("F_PartCode", 50), txt("F_LmtCode", 50)}};
    t << Table{"Limits", {id(), txt("F_Code", 50), txt("F_Name", 50), integer("F_Flag")}};
    t << Table{"SysInfo",
               {id(), txt("F_Code", 50), memo("F_Name"), txt("F_Manager", 50), txt("F_Phone", 50),
                txt("F_HandPhone", 50), txt("F_Homepage", 255), txt("F_Email", 255), txt("F_Enroler", 50),
                txt("F_Mem", 255), txt("F_BakPath", 255), integer("F_iAmount"), integer("F_iPrice"),
                integer("F_iTotal"), bit("F_b2"), bit("F_b3"), bit("F_b4")}};
    t << Table{"KeyValue", {id(), txt("F_Value", 50), bit("F_Flag")}};
    t << Table{"LogRec", {id(), txt("F_EmpName", 50), txt("F_OperType", 255), txt("F_OperDate", 20), txt("F_OperTime", 20)}};
    t << Table{"cfg_Grid",
               {id(), txt("F_name", 50), txt("F_fieldname", 50), txt("F_caption", 100), integer("F_width"),
                bit("F_visible"), bit("F_readonly"), integer("F_order"), integer("F_alignment"),
                txt("F_displayFormat", 50), txt("F_footerValue", 100), integer("F_footerType")}};
    t << Table{"cfg_import",
               {id(), txt("F_tablename", 50), integer("F_iFlag"), txt("S_Field", 50), txt("F_FieldName", 50),
                txt("F_Field", 50)}};
    // The change log: one entry per change of a document or record, the changed fields below it.
    t << changeLogTables();
    // The upgrades of stored settings applied to this database, one row each.
    t << Table{"cfg_Upgrade", {id(), txt("F_name", 100)}};
    // The schema version of the database: one row (see SchemaVersion).
    t << Table{"cfg_Version", {id(), integer("F_version")}, false, 1};

    // Scratch tables: one private copy per connection.
    t << Table{"tempCode", {txt("F_code", 200)}, true};
    t << Table{"tempDdGood",
               {txt("F_OLDcode", 255), txt("F_code", 50), txt("F_name", 255), txt("F_type", 255),
                txt("F_spec", 255), txt("F_unit", 50), num("F_price"), num("F_yinWg"), num("F_yiWg"),
                num("F_yiTH"), num("F_weiWg"), num("F_yinWg2"), num("F_yiwg2"), num("F_yiTH2"),
                num("F_weiWg2"), integer("F_flag"), integer("F_lineID"), num("F_closeWg"), num("F_closeWg2"),
                integer("F_days")},
               true};
    t << Table{"tempZhangkuan", {txt("F_Code", 50), money("F_TotalPrice"), money("F_Yishou"), money("F_Yinshou")}, true};
    t << Table{"tempUnit",
               {txt("F_Unit", 255), {"F_Begin", T::Money, 0, "0"}, {"F_Enter", T::Money, 0, "0"},
                {"F_Out", T::Money, 0, "0"}, {"F_End", T::Money, 0, "0"}, integer("F_Flag")},
               true};
    t << Table{"tempDepot",
               {txt("F_depot", 255), txt("F_goodcode", 50), txt("F_goodname", 255), txt("F_type", 100),
                txt("F_spec", 100), txt("F_address", 50), txt("F_unit", 50), num("F_enter"), num("F_out"),
                num("F_end"), money("F_enterPrice"), money("F_outPrice"), money("F_endPrice"),
                money("F_beginPrice"), date("F_makeDate"), integer("F_flag")},
               true};
    t << Table{"TempSaleFx", {txt("F_MakeDate", 50), date("F_TempDate"), money("F_Sale"), num("F_amount")}, true};
    // Appends F_RowVer to every table listed by RowVersion. Since the column carries version 6,
    // older databases gain it through ALTER in the version-6 addition, not through a per-table
    // entry.
    for (Table &table : t)
        if (RowVersion::tables().contains(QLatin1String(table.name)))
            table.columns << rowVersion();
    return t;
}

// An Index initializer reads name, table, column list, unique flag and the version that added it.
// The column list is inserted verbatim, so several columns are one comma-separated string. The ux_
// entries make each document code unique within its table.
QList<Index> buildIndexes()
{
    return QList<Index>{
        {"ux_depotM_code", "depotM", "F_Code", true},
        {"ux_ddDepotM_code", "ddDepotM", "F_Code", true},
        {"ux_KPdepotM_code", "KPdepotM", "F_Code", true},
        {"ux_cashPayM_code", "cashPayM", "F_Code", true},
        {"ix_depotM_date", "depotM", "F_date"},
        {"ix_depotM_makedate", "depotM", "F_MakeDate"},
        {"ix_depotM_client", "depotM", "F_Client"},
        {"ix_ddDepotM_date", "ddDepotM", "F_date"},
        {"ix_ddDepotM_makedate", "ddDepotM", "F_MakeDate"},
        {"ix_ddDepotM_client", "ddDepotM", "F_Client"},
        {"ix_KPdepotM_date", "KPdepotM", "F_date"},
        {"ix_KPdepotM_makedate", "KPdepotM", "F_MakeDate"},
        {"ix_KPdepotM_client", "KPdepotM", "F_CLTname"},
        {"ix_cashPayM_date", "cashPayM", "F_date"},
        {"ix_cashPayM_makedate", "cashPayM", "F_MakeDate"},
        {"ix_cashPayM_client", "cashPayM", "F_Client"},
        {"ix_depotD_code", "depotD", "F_Code"},
        {"ix_depotD_goodcode", "depotD", "F_GoodCode"},
        {"ix_depotD_jhcode", "depotD", "F_JHcode"},
        {"ix_ddDepotD_code", "ddDepotD", "F_Code"},
        {"ix_ddDepotD_goodcode", "ddDepotD", "F_GoodCode"},
        // The price history of a goods reads its lines from these alone (schema version 4).
        {"ix_depotD_goodsprice", "depotD", "F_GoodCode, F_Code, F_Price, F_Rate, F_Amount", false, 4},
        {"ix_ddDepotD_goodsprice", "ddDepotD", "F_GoodCode, F_Code, F_Price, F_Rate, F_Amount", false, 4},
        {"ix_KPdepotD_code", "KPdepotD", "F_Code"},
        {"ix_KPdepotD_cgdcode", "KPdepotD", "F_CGDcode"},
        {"ix_cashPayD_code", "cashPayD", "F_Code"},
        {"ix_cashPayD_cgdcode", "cashPayD", "F_CGDcode"},
        {"ix_goods_code", "t_goods", "F_Code"},
        {"ix_goods_barcode", "t_goods", "F_BarCode"},
        {"ix_goods_type", "t_goods", "F_Type"},
        {"ix_goods_name", "t_goods", "F_Name"},
        {"ix_client_name", "t_client", "F_Name"},
        {"ix_client_code", "t_client", "F_operFlag, F_Code"},
        {"ix_begdept_goodcode", "t_begDept", "F_GoodCode"},
        {"ix_code_type", "t_code", "F_type"},
        {"ix_treecode_code", "t_treecode", "F_flag, F_code"},
        {"ix_cfggrid_name", "cfg_Grid", "F_name"},
        {"ux_operlist_code", "OperList", "F_Code", true},
        {"ix_partlimit_part", "PartLimit", "F_PartCode"},
        {"ix_goods_pycode", "t_goods", "F_PyCode", false, 2},
        {"ix_client_pycode", "t_client", "F_PyCode", false, 2},
        {"ix_employee_pycode", "t_employee", "F_PyCode", false, 2},
    } + changeLogIndexes();
}
} // namespace

// Built on first call and kept for the program's lifetime, so findTable() can return pointers into
// it.
const QList<Table> &tables()
{
    static const QList<Table> t = buildTables();
    return t;
}

const QList<Index> &indexes()
{
    static const QList<Index> i = buildIndexes();
    return i;
}

// Compares names case-insensitively, so "T_GOODS" finds t_goods; returns nullptr when no table
// matches.
const Table *findTable(const QString &name)
{
    for (const Table &t : tables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {
// A negative version disables the filter, so every table, column and index counts. Example: a
// column tagged 8 is left out at version 6 and included at 8 or at -1.
bool inVersion(int since, int version) { return version < 0 || since <= version; }

QString columnSql(SqlDialect::Backend b, const Column &c)
{
    QString def = QStringLiteral("%1 %2").arg(QLatin1String(c.name), SqlDialect::columnType(b, c.type, c.length));
    // The default is raw SQL text appended unquoted: "0" gives "F_RowVer <type> DEFAULT 0".
    if (c.defaultValue)
        def += QStringLiteral(" DEFAULT %1").arg(QLatin1String(c.defaultValue));
    return def;
}
} // namespace

// Columns newer than version are left out, so a table created at version 5 lacks F_RowVer and
// gains it through the version-6 addition.
QString createTableSql(SqlDialect::Backend b, const Table &t, int version)
{
    QStringList cols;
    for (const Column &c : t.columns)
        if (inVersion(c.since, version))
            cols << columnSql(b, c);
    return SqlDialect::createTableHead(b, QLatin1String(t.name), t.scratch) + QStringLiteral(" (")
        + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Example: {"ux_depotM_code", "depotM", "F_Code", true} gives CREATE UNIQUE INDEX ux_depotM_code
// ON depotM (F_Code).
QString createIndexSql(const Index &i)
{
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), QLatin1String(i.name), QLatin1String(i.table),
             QLatin1String(i.columns));
}

// The backend preamble comes first and every table comes before any index, since each index needs
// its table to exist.
QStringList createStatements(SqlDialect::Backend b, int version)
{
    QStringList out = SqlDialect::databasePreamble(b);
    for (const Table &t : tables())
        if (!t.scratch && inVersion(t.since, version))
            out << createTableSql(b, t, version);
    for (const Index &i : indexes())
        if (inVersion(i.since, version))
            out << createIndexSql(i);
    return out;
}

// Yields only what version itself added, so an upgrade runs it once per step, in order. Example: 3
// gives the CREATE statements for ChangeLog and ChangeLogD and their three indexes.
QStringList additionStatements(SqlDialect::Backend b, int version)
{
    QStringList out;
    for (const Table &t : tables()) {
        if (t.scratch)
            continue;
        // A table new in this version is created with all its columns up to that version, so none
        // of them is also added by ALTER.
        if (t.since == version) {
            out << createTableSql(b, t, version);
            continue;
        }
        // Tables newer than version are skipped here; their own step creates them.
        if (t.since < version)
            for (const Column &c : t.columns)
                if (c.since == version)
                    out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QLatin1String(t.name), columnSql(b, c));
    }
    for (const Index &i : indexes())
        if (i.since == version)
            out << createIndexSql(i);
    return out;
}

// Create statements for the per-connection scratch tables, which the other two generators leave
// out.
QStringList scratchStatements(SqlDialect::Backend b)
{
    QStringList out;
    for (const Table &t : tables())
        if (t.scratch)
            out << createTableSql(b, t);
    return out;
}

// Every stored column that holds a depot name. The where text is an SQL condition on the rows, so
// only t_code rows of type depot count.
const QList<NameColumn> &depotNameColumns()
{
    static const QList<NameColumn> c{
        {"t_code", "F_name", "F_type = 'depot'"},
        {"depotM", "F_Depot", nullptr},
        {"ddDepotM", "F_Depot", nullptr},
        {"t_goods", "F_Depot", nullptr},
        {"t_begDept", "F_Depot", nullptr},
    };
    return c;
}

namespace {

// The unique index on operator codes; an earlier version made it without "unique".
const char *const kOperatorIndex = "ux_operlist_code";
const char *const kOldOperatorIndex = "ix_operlist_code";

// A forward-only query for statements whose rows are never read back.
bool run(QSqlDatabase &db, const QString &sql, const SqlParams &params, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return Sql::execute(q, sql, params, error);
}

// Runs work in its own transaction. It rolls back when work returns false (work has then set the
// error) or when the commit fails, and returns true only once committed.
bool inTransaction(QSqlDatabase &db, QString *error, const std::function<bool()> &work)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!work()) {
        db.rollback();
        return false;
    }
    // A failed commit is rolled back too, and the connection's error text is reported.
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// Names are compared as the program compares them, with every kind of blank (the SQL trim()
// of either backend removes spaces only).
bool trimDepotNames(QSqlDatabase &db, QString *error)
{
    // Collects the untrimmed names first; the select's block ends before the updates, so no update
    // runs while the select is still open.
    for (const NameColumn &c : depotNameColumns()) {
        const QString where = c.where ? QStringLiteral(" WHERE %1").arg(QLatin1String(c.where)) : QString();
        QStringList names;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!Sql::execute(q, QStringLiteral("SELECT DISTINCT %1 FROM %2%3").arg(QLatin1String(c.column), QLatin1String(c.table), where),
                              {}, error))
                return false;
            while (q.next()) {
                const QString name = q.value(0).toString();
                // Example: " Main " is rewritten to "Main" by one update covering every row that
                // holds it; names already trimmed are not touched.
                if (name != name.trimmed())
                    names << name;
            }
        }
        // Keeps each update to the rows the select read: for t_code, only its depot entries.
        const QString cond = c.where ? QStringLiteral(" AND %1").arg(QLatin1String(c.where)) : QString();
        for (const QString &name : std::as_const(names))
            if (!run(db, QStringLiteral("UPDATE %1 SET %2 = :new WHERE %2 = :old%3").arg(QLatin1String(c.table), QLatin1String(c.column), cond),
                     {{QStringLiteral("new"), name.trimmed()}, {QStringLiteral("old"), name}}, error))
                return false;
    }
    // Operators' permitted depots: a list of quoted names.
    QList<std::pair<qint64, QString>> lists;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!Sql::execute(q, QStringLiteral("SELECT F_ID, F_depot FROM OperList WHERE F_depot IS NOT NULL"), {}, error))
            return false;
        while (q.next()) {
            const QString stored = q.value(1).toString();
            // Each list is parsed and formatted back with DepotFilter; only rows whose text
            // changes are rewritten, addressed by F_ID.
            const QString clean = DepotFilter::formatStored(DepotFilter::parseStored(stored));
            if (clean != stored)
                lists.append({q.value(0).toLongLong(), clean});
        }
    }
    for (const auto &[id, clean] : std::as_const(lists))
        if (!run(db, QStringLiteral("UPDATE OperList SET F_depot = :d WHERE F_ID = :id"),
                 {{QStringLiteral("d"), clean}, {QStringLiteral("id"), id}}, error))
            return false;
    return true;
}

// Sets *exists only when the lookup succeeds; any returned row means the index is there.
bool indexExists(QSqlDatabase &db, const char *name, bool *exists, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!Sql::execute(q, SqlDialect::indexExistsQuery(SqlDialect::backend(db)), {{QStringLiteral("name"), QLatin1String(name)}}, error))
        return false;
    *exists = q.next();
    return true;
}

// Duplicate codes would make the unique index fail, so they are listed in the error and nothing is
// changed; the message asks for them to be changed first.
bool uniqueOperatorCodes(QSqlDatabase &db, QString *error)
{
    QStringList twice;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!Sql::execute(q, QStringLiteral("SELECT F_Code FROM OperList GROUP BY F_Code HAVING count(*) > 1 ORDER BY F_Code"), {}, error))
            return false;
        while (q.next())
            twice << q.value(0).toString();
    }
    if (!twice.isEmpty()) {
        if (error)
            *error = QStringLiteral("操作员编号重复：%1。请先在操作员管理中改掉重复的编号。").arg(twice.join(QStringLiteral("，")));
        return false;
    }
    // Takes the definition from indexes(), so the upgrade builds the same index a new database
    // gets.
    const Index *unique = nullptr;
    for (const Index &i : indexes())
        if (qstrcmp(i.name, kOperatorIndex) == 0)
            unique = &i;
    Q_ASSERT(unique);
    // Drops kOldOperatorIndex if present, then creates the unique index with IF NOT EXISTS spliced
    // into the generated statement, so a rerun does not fail on an index that is already there.
    return run(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(kOldOperatorIndex)), {}, error)
        && run(db, createIndexSql(*unique).replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS ")), {}, error);
}

} // namespace

// If duplicate codes stop the second step, the committed trimming stays. The next call repeats it,
// finding nothing left to trim, before checking the codes again.
bool upgrade(QSqlDatabase &db, QString *error)
{
    QString why;
    bool done = false;
    if (!indexExists(db, kOperatorIndex, &done, &why)) {
        if (error)
            *error = why;
        return false;
    }
    // The unique index is made last and marks the upgrade as done.
    if (done)
        return true;
    // These are two separate transactions. The second runs only after the first has committed, and
    // why carries whichever error ended the chain.
    const bool ok = inTransaction(db, &why, [&] { return trimDepotNames(db, &why); })
        && inTransaction(db, &why, [&] { return uniqueOperatorCodes(db, &why); });
    if (!ok && error)
        *error = why;
    return ok;
}

} // namespace Schema
