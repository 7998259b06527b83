#pragma once

class DataGrid;
struct ReportDescriptor;

// Gives a report grid its columns as a window shows them: the designed columns, the saved
// layout, the number formats of the window's profile, the goods custom-field captions where
// the window has them, then the window's display rules. The window and purchase-report call
// the same function, so the headless texts are the grid's.
namespace ReportGrid {

void prepare(DataGrid *grid, const ReportDescriptor &report);

} // namespace ReportGrid
