/*
 * Converts GBK bytes to a QString through iconv, turning each byte the converter rejects into
 * U+FFFD and carrying on after it. It also checks whether bytes are valid UTF-8, so a caller can
 * choose between the two decoders.
 */
#include "gbktext.h"

#include <QStringDecoder>

#include <iconv.h>

#include <cstring>

namespace GbkText {

bool decode(const QByteArray &bytes, QString *text)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    // When the converter cannot be opened, the bytes are read as Latin-1, which still gives one
    // character per byte, and false is returned.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *text = QString::fromLatin1(bytes);
        return false;
    }
    QByteArray in = bytes;
    // Room for three UTF-8 bytes per input byte, which is more than any GBK character needs.
    QByteArray out(in.size() * 3 + 16, '\0');
    char *inp = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char *outp = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
            // Not GBK here: mark the spot and go on after the byte.
            ok = false;
            ++inp;
            --inLeft;
            if (outLeft >= 3) {
                std::memcpy(outp, "\xEF\xBF\xBD", 3);
                outp += 3;
                outLeft -= 3;
            }
        }
    }
    iconv_close(cd);
    // Drops the unused tail of the output buffer before the bytes are read as UTF-8.
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    *text = QString::fromUtf8(out);
    return ok;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

} // namespace GbkText
