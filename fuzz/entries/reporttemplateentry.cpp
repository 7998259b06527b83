#include "fuzzcheck.h"
#include "fuzzentries.h"

#include "reporting/reportengine.h"
#include "reporting/reporttablesource.h"
#include "reporting/reporttemplateio.h"

#include <QByteArray>
#include <QDate>

#include <memory>

namespace FuzzEntries {

void reportTemplate(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    ReportTemplate tpl;
    QString error;
    if (!ReportTemplateIo::fromXml(xml, &tpl, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    // What was read is written and read back to the same text.
    const QByteArray written = ReportTemplateIo::toXml(tpl);
    ReportTemplate again;
    FUZZ_CHECK(ReportTemplateIo::fromXml(written, &again, &error));
    FUZZ_CHECK(ReportTemplateIo::toXml(again) == written);

    // Laid out over a few documents and their lines. Pictures stay out: decoding images is the
    // toolkit's business, and a file name would reach out of the fuzzer's input.
    for (ReportBand &band : tpl.bands) {
        for (ReportObject &o : band.objects) {
            o.imageData.clear();
            o.imageFile.clear();
        }
    }
    const QStringList fields{"F_Code", "F_Name", "F_Date", "F_Amount", "F_Price", "F_TotalPrice"};
    auto master = std::make_shared<ReportTableSource>(fields);
    auto lines = std::make_shared<ReportTableSource>(fields);
    for (int i = 0; i < 3; ++i) {
        master->addRow({QStringLiteral("CGD%1").arg(i), QStringLiteral("供应商%1").arg(i), QDate(2024, 3, i + 1), i, 1.5 * i, 1e9 * i});
        for (int j = 0; j < 4; ++j)
            lines->addRow({QStringLiteral("CGD%1").arg(i), QStringLiteral("货品%1").arg(j), QVariant(), j - 1, 0.1 * j, 12.5});
    }
    ReportEngine engine(tpl);
    engine.setDataSource(QStringLiteral("frxDM"), master);
    engine.setDataSource(QStringLiteral("frxDD"), lines);
    engine.prepare();
}

} // namespace FuzzEntries
