#pragma once

class TdmData;

// Writes the designed grid layouts a database still lacks (a database made before some window
// existed), so that every window finds its layout. Layouts already present, the operator's
// saved ones included, stay as they are. A failure is recorded in the database error log and
// does not stop the start: windows without a layout keep their designed columns.
void fillGridLayoutsAtStart(TdmData &dm);
