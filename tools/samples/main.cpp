// samplebooks: writes the sample workbooks of the Excel import into a folder (at build time,
// beside the program): sample3.xls (suppliers), sample1.xls (goods) and sample10.xls (document
// lines), each with an .xlsx twin. The column titles are the workbook columns of the default
// import mapping, so that a sample imports as it is; the goods are the demo company's.
//
//   samplebooks <folder>
#include "data/importmappingseed.h"
#include "widgets/valueexporttable.h"
#include "widgets/xlsworkbookwriter.h"
#include "widgets/xlsxworkbookwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTextStream>

namespace {

// Three example values of each target column.
QVariantList examples(const QString &field)
{
    static const QHash<QString, QVariantList> values{
        {"F_Code", {"S001", "S002", "S003"}},
        {"F_Name", {"华东五金有限公司", "南方电器商行", "北方建材厂"}},
        {"F_type", {"批发商", "生产厂家", "零售商"}},
        {"F_LinkMan", {"张明", "李红", "王强"}},
        {"F_Phone", {"021-62345678", "020-83456789", "010-65432198"}},
        {"F_HandPhone", {"13800138001", "13900139002", "13700137003"}},
        {"F_Fax", {"021-62345679", "020-83456780", "010-65432199"}},
        {"F_Address", {"上海市长宁区仙霞路100号", "广州市越秀区中山路8号", "北京市朝阳区建国路66号"}},
        {"F_PostCode", {"200051", "510030", "100022"}},
        {"F_Bank", {"工商银行长宁支行", "建设银行越秀支行", "农业银行朝阳支行"}},
        {"F_Account", {"1001234567890123", "4400123456789012", "1100123456789013"}},
        {"F_Ratecode", {"310105123456789", "440104123456789", "110105123456789"}},
        {"F_Homepage", {"www.hdwj.example", "www.nfdq.example", "www.bfjc.example"}},
        {"F_Email", {"sales@hdwj.example", "info@nfdq.example", "bfjc@bfjc.example"}},
        {"F_Enrol", {"赵刚", "钱丽", "孙伟"}},
        {"F_EmpName", {"周杰", "吴芳", "郑浩"}},
        {"F_BegPrice", {1200.0, 0.0, 350.5}},
        {"F_Mem", {"月结30天", "款到发货", "季度对账"}},
    };
    // Three goods of the demo company (dbinstall --demo) as it has them: a workbook made from
    // the sample imports into the demo company as lines of goods it knows.
    static const QHash<QString, QVariantList> goods{
        {"F_Code", {"000031", "000032", "000081"}},
        {"F_GoodCode", {"000031", "000032", "000081"}},
        {"F_Name", {"碳钢螺丝刀 12寸", "专业级活动扳手 8寸", "节能LED灯管 36W"}},
        {"F_GoodName", {"碳钢螺丝刀 12寸", "专业级活动扳手 8寸", "节能LED灯管 36W"}},
        {"F_Type", {"\\\\五金工具\\手动工具", "\\\\五金工具\\手动工具", "\\\\电工电料\\照明灯具"}},
        {"F_Spec", {"12寸", "8寸", "36W"}},
        {"F_Unit", {"把", "把", "只"}},
        {"F_Address", {"河南郑州", "江苏无锡", "江苏苏州"}},
        {"F_BarCode", {"6911985718061", "6911985718078", "6911985718566"}},
        {"F_EnterPrice", {8.83, 55.7, 23.29}},
        {"F_SalePrice", {11.5, 72.0, 30.0}},
        {"F_BegAmount", {100.0, 20.0, 0.0}},
        {"F_DeptUp", {500.0, 100.0, 300.0}},
        {"F_DeptDown", {20.0, 5.0, 10.0}},
        {"F_Mem", {"常用", "", "新品"}},
        {"F_Amount", {10.0, 2.0, 24.0}},
        {"F_Price", {8.83, 55.7, 23.29}},
        {"F_Rate", {1.0, 1.0, 0.95}},
        {"F_TotalPrice", {88.3, 111.4, 531.01}},
    };
    return goods.value(field, values.value(field, {QVariant(), QVariant(), QVariant()}));
}

bool writeSample(const QString &folder, const QString &table, const QString &name, const QString &sheet,
                 QTextStream &err)
{
    QStringList titles;
    QStringList fields;
    for (const ImportMappingSeed &m : importMappingSeeds())
        if (QLatin1String(m.table) == table) {
            titles << QString::fromUtf8(m.column);
            fields << QString::fromLatin1(m.field);
        }
    // Suppliers take the supplier values; goods and lines the goods values.
    const bool suppliers = table == QLatin1String("t_client");
    QList<QVariantList> rows(3);
    for (const QString &f : fields) {
        const QVariantList v = examples(f);
        for (int r = 0; r < 3; ++r)
            rows[r] << v.value(r);
    }
    if (suppliers) {
        // The supplier columns that share a name with a goods column.
        static const QHash<QString, QVariantList> own{
            {"F_Code", {"S001", "S002", "S003"}},
            {"F_Name", {"华东五金有限公司", "南方电器商行", "北方建材厂"}},
            {"F_Address", {"上海市长宁区仙霞路100号", "广州市越秀区中山路8号", "北京市朝阳区建国路66号"}},
            {"F_Mem", {"月结30天", "款到发货", "季度对账"}},
        };
        for (int c = 0; c < fields.size(); ++c)
            if (own.contains(fields.at(c)))
                for (int r = 0; r < 3; ++r)
                    rows[r][c] = own.value(fields.at(c)).value(r);
    }
    const ValueExportTable t(titles, rows);
    QString error;
    const QString xls = QDir(folder).filePath(name);
    if (!XlsWorkbookWriter::write(t, xls, sheet, &error)) {
        err << xls << ": " << error << Qt::endl;
        return false;
    }
    XlsxWorkbookWriter::Options options;
    options.sheetName = sheet;
    if (!XlsxWorkbookWriter::write(t, xls + QLatin1Char('x'), options, &error)) {
        err << xls << "x: " << error << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: samplebooks <folder>" << Qt::endl;
        return 2;
    }
    const QString folder = args.at(1);
    if (!QDir().mkpath(folder)) {
        err << "cannot create " << folder << Qt::endl;
        return 1;
    }
    const bool ok = writeSample(folder, QStringLiteral("t_goods"), QStringLiteral("sample1.xls"), QStringLiteral("货品资料"), err)
                    && writeSample(folder, QStringLiteral("t_client"), QStringLiteral("sample3.xls"),
                                   QStringLiteral("供应厂商"), err)
                    && writeSample(folder, QStringLiteral("depotD"), QStringLiteral("sample10.xls"),
                                   QStringLiteral("单据明细"), err);
    return ok ? 0 : 1;
}
