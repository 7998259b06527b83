#pragma once

#include <cstddef>
#include <cstdint>

// Entry points of the fuzz targets. Each takes one input of arbitrary bytes, drives one reader
// or engine of the program with it and stops the process (qFatal) when an invariant fails;
// crashes and sanitizer reports speak for themselves. The libFuzzer programs and the replay
// test call the same functions.
namespace FuzzEntries {

// Number and date display formats: "value\nformat" (a value that does not parse is replaced by
// a set of fixed values).
void displayFormat(const uint8_t *data, size_t size);
// Report expressions: the input as one expression, and as a text with [expressions].
void expression(const uint8_t *data, size_t size);
// Report template XML: read, and written and read again to the same text.
void reportTemplate(const uint8_t *data, size_t size);
// INI files read through IniFile.
void iniFile(const uint8_t *data, size_t size);
// Workbooks of the import: .xlsx bytes, .xls bytes (through a file), CSV bytes.
void xlsxWorkbook(const uint8_t *data, size_t size);
void xlsWorkbook(const uint8_t *data, size_t size);
void csvWorkbook(const uint8_t *data, size_t size);

} // namespace FuzzEntries
