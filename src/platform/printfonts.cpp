/*
 * Copies a font and sets its families to the Simplified Chinese serif or sans face, judged by
 * style hint or family name, with sans as fallback.
 */
#include "printfonts.h"

#include <QFont>
#include <QFontInfo>

namespace PrintFonts {

QFont simplifiedChinese(const QFont &font)
{
    QFont f(font);
    const bool serif = font.styleHint() == QFont::Serif || QFontInfo(font).styleHint() == QFont::Serif
                       || font.family().contains(QLatin1String("Serif"), Qt::CaseInsensitive);
    f.setFamilies({serif ? serifFamily() : sansFamily(), sansFamily()});
    return f;
}

} // namespace PrintFonts
