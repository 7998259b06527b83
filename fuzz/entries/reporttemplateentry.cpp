#include "fuzzcheck.h"
#include "fuzzentries.h"

#include "reporting/reporttemplateio.h"
#include "reporting/reporttexttemplate.h"

#include <QByteArray>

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
    // The texts of its objects compile as the report engine compiles them.
    for (const ReportBand &band : tpl.bands)
        for (const ReportObject &o : band.objects)
            ReportTextTemplate::compile(o.text, o.expressions);
}

} // namespace FuzzEntries
