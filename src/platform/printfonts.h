#pragma once

#include <QString>

class QFont;

// The faces used for printing and PDFs. Chinese text is drawn with the Simplified Chinese faces
// of the Noto CJK fonts, named explicitly: left to the locale, a non-Chinese system picks the
// Japanese face and prints Japanese glyph forms.
namespace PrintFonts {

inline QString sansFamily() { return QStringLiteral("Noto Sans CJK SC"); }
inline QString serifFamily() { return QStringLiteral("Noto Serif CJK SC"); }

// A copy of the font with the Simplified Chinese sans face (its size, weight and style kept);
// a serif font gets the serif face.
QFont simplifiedChinese(const QFont &font);

} // namespace PrintFonts
