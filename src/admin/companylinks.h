#pragma once

#include <QString>

// The company's home page and e-mail address as addresses the desktop opens.
namespace CompanyLinks {

// Whether the text is an e-mail address the mail link accepts: only "-", ".", digits, "@",
// Latin letters and "_"; an "@" with something before it; no ".."; after the first "@" more
// than three characters with a dot (its first) before the last two.
bool isValidEmail(const QString &text);

// "mailto:<address>?subject" for a valid address, else empty.
QString mailUrl(const QString &text);

// The home page to open: the trimmed text, with "http://" in front unless it names http
// already; empty for an empty text.
QString homepageUrl(const QString &text);

} // namespace CompanyLinks
