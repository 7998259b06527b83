#pragma once

#include <QByteArray>
#include <QString>

// Text written by older Chinese Windows programs (INI files, CSV files saved by a spreadsheet
// program) is GBK; newer files are UTF-8.
namespace GbkText {

// Decodes bytes as GBK; false when a byte sequence is not GBK (it becomes U+FFFD and decoding
// goes on after it).
bool decode(const QByteArray &bytes, QString *text);

// Whether the bytes are valid UTF-8.
bool isValidUtf8(const QByteArray &bytes);

} // namespace GbkText
