/*
 * Connects DataGrid columns to stored layouts, session number formats and session captions, and
 * prepares grids for particular uses. Layouts travel as GridLayoutColumn records through
 * GridLayoutStore, and small integer codes for alignment and footer type are translated here in
 * both directions. The overloads without a TdmData fetch the shared instance and only show a
 * message when there is none. Each function returns at once on a null grid.
 */
#include "gridservices.h"

#include "data/gridlayoutstore.h"
#include "data/numberformats.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "datagrid.h"
#include "platform/dispformpos.h"
#include "platform/showmess.h"
#include "tfrmdispfieldxz.h"

#include <array>

namespace {

// Stored codes 0, 1 and 2 give left, centre and right. Any other value leaves the column at its
// default, which the view derives from the field's type.
GridColumn::Align alignFromStore(int v)
{
    switch (v) {
    case 0:
        return GridColumn::Align::Left;
    case 1:
        return GridColumn::Align::Center;
    case 2:
        return GridColumn::Align::Right;
    default:
        return GridColumn::Align::Default;
    }
}

// Horizontal centre is tested first. Anything neither centred nor right-aligned, left included, is
// stored as 0.
int alignToStore(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return 1;
    if (a & Qt::AlignRight)
        return 2;
    return 0;
}

// Fields whose captions and visibility come from the session settings. Field n takes entry n + 1
// of the session's KeyValueText and KeyValueFlag.
const std::array<const char *, 11> CustomFields = {"F_ZF1", "F_ZF2", "F_ZF3", "F_ZF4", "F_ZF5", "F_SZ1",
                                                   "F_SZ2", "F_SZ3", "F_RQ1", "F_RQ2", "F_RQ3"};

// Null when no shared data module exists. The message is shown here, so callers only need to skip
// their work.
TdmData *dataModule()
{
    TdmData *dm = TdmData::instance();
    if (!dm)
        ShowMess(TdmData::MsgOperationFailed, MessError);
    return dm;
}

} // namespace

void LoadGridLayout(DataGrid *grid, const QString &layoutName)
{
    if (TdmData *dm = dataModule())
        LoadGridLayout(*dm, grid, layoutName);
}

void LoadGridLayout(TdmData &dm, DataGrid *grid, const QString &layoutName)
{
    if (!grid)
        return;
    QList<GridLayoutColumn> rows;
    QString error;
    if (!GridLayoutStore::load(dm, layoutName, &rows, &error)) {
        qWarning("grid layout %s: %s", qPrintable(layoutName), qPrintable(error));
        dm.showFailure(error, TdmData::MsgOperationFailed, grid);
        return;
    }
    // An empty stored layout leaves the grid's present columns as they are.
    if (rows.isEmpty())
        return;
    QList<GridColumn> cols;
    for (const GridLayoutColumn &r : std::as_const(rows)) {
        GridColumn c;
        c.fieldName = r.fieldName;
        c.caption = r.caption;
        // Titles are always centred and the footer takes the column's display format, since the
        // store keeps neither.
        c.titleAlignment = Qt::AlignCenter;
        c.width = r.width;
        c.visible = r.visible;
        c.readOnly = r.readOnly;
        c.displayFormat = r.displayFormat;
        c.footerFormat = r.displayFormat;
        c.footerValue = r.footerValue;
        c.footerType = r.footerType == 1   ? GridColumn::FooterType::Text
                       : r.footerType == 2 ? GridColumn::FooterType::Sum
                                           : GridColumn::FooterType::None;
        c.setAlignment(alignFromStore(r.alignment));
        cols << c;
    }
    grid->setColumns(cols);
}

void SaveGridLayout(DataGrid *grid, const QString &layoutName)
{
    if (TdmData *dm = dataModule())
        SaveGridLayout(*dm, grid, layoutName);
}

void SaveGridLayout(TdmData &dm, DataGrid *grid, const QString &layoutName)
{
    if (!grid)
        return;
    const QList<GridColumn> cols = grid->columns();
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn &c = cols.at(i);
        GridLayoutColumn r;
        r.fieldName = c.fieldName;
        r.caption = c.caption;
        r.width = c.width;
        r.readOnly = c.readOnly;
        r.visible = c.visible;
        // The effective alignment is saved rather than the column's own setting. A default-aligned
        // numeric column is therefore stored as 2 and loads back as explicitly right-aligned.
        r.alignment = alignToStore(grid->viewModel()->cellAlignment(i));
        r.displayFormat = c.displayFormat;
        r.footerValue = c.footerValue;
        r.footerType = c.footerType == GridColumn::FooterType::Text  ? 1
                       : c.footerType == GridColumn::FooterType::Sum ? 2
                                                                     : 0;
        // One update statement runs per column, keyed by the layout name and the column's position
        // i.
        dm.ExecCommand(GridLayoutStore::updateStatement(), GridLayoutStore::updateParams(layoutName, r, i));
    }
}

void ChooseGridColumns(DataGrid *grid)
{
    if (!grid)
        return;
    TFrmDispFieldXZ dlg(grid->window());
    const QList<GridColumn> cols = grid->columns();
    for (const GridColumn &c : cols)
        dlg.addField(c.caption, c.visible);
    DispFormPos(&dlg, 1);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Only columns whose box differs from their current visibility are changed. The bound on both
    // counts covers a dialog listing fewer fields.
    for (int i = 0; i < cols.size() && i < dlg.fieldCount(); ++i)
        if (cols.at(i).visible != dlg.isChecked(i))
            grid->setGridColumnVisible(i, dlg.isChecked(i));
}

void BuildNumberFormats()
{
    NumberFormats::BuildNumberFormats();
}

void ApplyNumberFormats(DataGrid *grid, int profile)
{
    if (!grid)
        return;
    for (int i = 0; i < grid->gridColumnCount(); ++i) {
        // Columns whose field has no number kind under the given profile keep their present
        // format.
        const NumberFormats::Kind k = NumberFormats::kindForField(grid->gridColumn(i).fieldName, profile);
        if (k == NumberFormats::Kind::None)
            continue;
        const QString format = NumberFormats::sessionFormat(k);
        grid->editColumn(i, [&format](GridColumn &c) { c.setFormat(format); });
    }
}

void ApplyCustomFieldColumns(DataGrid *grid)
{
    if (!grid)
        return;
    const Session &s = Session::instance();
    std::array<int, 11> index{};
    for (size_t n = 0; n < CustomFields.size(); ++n) {
        index[n] = grid->findColumn(QLatin1String(CustomFields[n]));
        // A grid lacking any of the eleven fields gets no visibility change at all. Captions of
        // the fields found before the missing one have already been replaced.
        if (index[n] < 0)
            return;
        const QString caption = s.KeyValueText[n + 1];
        grid->editColumn(index[n], [&caption](GridColumn &c) { c.caption = caption; });
    }
    // Visibility is applied in a second pass, only once every index is known.
    for (size_t n = 0; n < CustomFields.size(); ++n)
        grid->setGridColumnVisible(index[n], s.KeyValueFlag[n + 1]);
}

void PrepareLineGridForEdit(DataGrid *grid)
{
    if (!grid)
        return;
    grid->setReadOnly(false);
    const int good = grid->findColumn(QStringLiteral("F_goodName"));
    // The goods name column gets an edit button with editButtonAlways set. The column itself still
    // ends read-only after the passes below.
    if (good >= 0)
        grid->editColumn(good, [](GridColumn &c) {
            c.editButton = true;
            c.editButtonAlways = true;
        });
    // Every column is made writable first, and the five descriptive fields are then locked again.
    // Reversing the two passes would leave those fields editable.
    for (int i = 0; i < grid->gridColumnCount(); ++i)
        grid->editColumn(i, [](GridColumn &c) { c.readOnly = false; });
    for (const char *f : {"F_goodName", "F_type", "F_spec", "F_address", "F_unit"}) {
        const int i = grid->findColumn(QLatin1String(f));
        if (i >= 0)
            grid->editColumn(i, [](GridColumn &c) { c.readOnly = true; });
    }
}
