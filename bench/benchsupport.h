#pragma once

#include "data/sqlstatement.h"

#include <QString>

#include <vector>

class TdmData;

// Small pieces the benchmark programs share.
namespace Bench {

// The middle of the measured times (0 for none).
double median(std::vector<double> v);
// "12.3 ms".
QString ms(double v);
// The session of operator "000" with every right and the database's decimal places.
void loginAsAdministrator(TdmData &dm);

struct GoodsRow {
    QString code, name, type, spec, unit;
    double price;
};
// The first `count` goods in use, in entry order.
std::vector<GoodsRow> someGoods(TdmData &dm, int count);

// A statement with its values written in, for printing only (never run in this form).
QString bare(const SqlStatement &s);

} // namespace Bench
