#pragma once

#include "reportdescriptor.h"

#include "data/numberformats.h"

// Pieces the two period purchase analyses share: their filters over receipt and return lines
// (header alias m, line alias d), the depot list, the display formats by field name and the
// analysis window's frame (no layout, export or title sort; buttons enabled from the start).
namespace PurchaseAnalysisParts {

// "日    期：" from / to on the document date (valueOnly: the caller applies the bounds),
// "供 应 商：", "仓库名称：", "货品编码：", the kind "全部" / "采购" / "退货" (RadioGroup2) and
// the date analysed "发货日期" / "制单日期" (RadioGroup3).
QList<FilterSpec> filters(bool dateFragments);

// RadioGroup3: whether the entry date F_date is analysed instead of the document date.
bool entryDate(const FilterValues &values);
// RadioGroup2 = "退货".
bool returnsOnly(const FilterValues &values);

// Every depot name, without the operator's depot restriction.
SqlStatement allDepots();

// A display rule: the session's format of a kind of number (quantity, price, amount).
std::function<void(GridColumn &)> formatRule(NumberFormats::Kind kind);

// The chart both windows draw: "商品采购变化柱状图", the left axis "采购金额及采购数量", the
// bottom axis "采购日期", an amount line and a quantity line (green) with value marks.
ReportChartSpec chart(ReportChartSpec::XAxis xAxis, const QString &xField, const ReportChartSeries &amount,
                      const QString &quantityTitle, const QString &quantityField);

// The frame of an analysis window: class, caption, command and template; the rest as the two
// windows have it.
ReportDescriptor frame(const QString &className, const QString &caption, int command, const QString &templateName);

} // namespace PurchaseAnalysisParts
