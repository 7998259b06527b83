#include "benchsupport.h"

#include "data/numberformats.h"
#include "data/session.h"
#include "data/tdmdata.h"

#include <QSqlQuery>

#include <algorithm>

namespace Bench {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString ms(double v)
{
    return QString::number(v, 'f', 1) + QStringLiteral(" ms");
}

void loginAsAdministrator(TdmData &dm)
{
    Session &s = Session::instance();
    s.sOperCode = QStringLiteral("000");
    s.sOperName = QStringLiteral("系统管理员");
    s.bNew = s.bEdit = s.bDel = s.bCheck = s.bSet = s.bPrice = true;
    s.iCKflag = 0;
    s.iAmountDec = dm.QueryInt(QStringLiteral("select F_iAmount from SysInfo"));
    s.iPriceDec = dm.QueryInt(QStringLiteral("select F_iPrice from SysInfo"));
    s.iTotalDec = dm.QueryInt(QStringLiteral("select F_iTotal from SysInfo"));
    NumberFormats::BuildNumberFormats();
    s.bLastPrice = true;
}

std::vector<GoodsRow> someGoods(TdmData &dm, int count)
{
    std::vector<GoodsRow> goods;
    QSqlQuery q(dm.db());
    q.prepare(QStringLiteral("select F_Code, F_Name, F_Type, F_Spec, F_Unit, F_EnterPrice from t_goods "
                             "where coalesce(F_Flag,0) = 0 order by F_ID limit :n"));
    q.bindValue(QStringLiteral(":n"), count);
    q.exec();
    while (q.next())
        goods.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toDouble()});
    return goods;
}

QString bare(const SqlStatement &s)
{
    QString text = s.sql;
    for (const auto &[name, value] : s.params)
        text.replace(QLatin1Char(':') + name,
                     QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    return text;
}

} // namespace Bench
