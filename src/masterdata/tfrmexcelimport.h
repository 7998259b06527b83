#pragma once

#include "data/workbook.h"
#include "importmapping.h"

#include <QDialog>

class GoodsLineTarget;
class ImportMappingModel;
class ImportPreviewModel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class WorksheetModel;

// The Excel import wizard "Excel 数据导入": four pages (source file, worksheet, column mapping,
// preview) that read a workbook (.xls, .xlsx or .csv), map its columns onto a target table
// through cfg_import, let the operator correct the rows, and then insert them (suppliers,
// goods with their opening stock; all rows or none) or append them as lines to the document
// being edited.
//
//   TfrmExcelImport wizard(this);
//   wizard.setKind(ImportKind::Goods);
//   wizard.Run(QStringLiteral("t_goods"));
class TfrmExcelImport : public QDialog
{
    Q_OBJECT
public:
    static const QString MsgChooseFile;
    static const QString MsgSucceeded;
    static const QString MsgFailed;

    explicit TfrmExcelImport(QWidget *parent = nullptr);
    ~TfrmExcelImport() override;

    void setKind(int kind) { m_kind = kind; }
    int kind() const { return m_kind; }
    // The document the lines of kinds 10, 20 and 101 go to.
    void setLineTarget(GoodsLineTarget *target) { m_target = target; }

    // Remembers the table, shows the sample path, runs the wizard modally. QDialog::Accepted
    // once rows were imported.
    int Run(const QString &table);
    // Prepares the wizard as Run does, without showing it (tests drive it page by page).
    void prepare(const QString &table);

    int step() const { return m_step; }
    QString samplePath() const;
    const Workbook &workbook() const { return m_book; }
    ImportMappingModel *mappingModel() const { return m_mapping; }
    ImportPreviewModel *previewModel() const { return m_preview; }
    QTableView *previewGrid() const { return DBGridEh3; }
    QComboBox *depotBox() const { return cbbDepot; }

    // The buttons.
    void Button1Click(); // open the sample workbook
    void Button2Click(); // choose the source file
    void Button3Click(); // 上一步
    void Button4Click(); // 下一步 / 完成
    // Choosing another worksheet.
    void ComboBox1Change();
    // The preview's pop-up menu.
    void BatchEditClick();
    void DeleteRowsClick();

private:
    void buildPages();
    void showStep(int step);
    bool openSource();
    void loadMapping();
    // The mapping rows whose workbook column the chosen worksheet lacks.
    QList<int> missingColumns() const;
    // Tells which mapped columns the worksheet lacks and puts the cursor on the first, so
    // that it is fixed on the mapping page; false when there were any.
    bool checkMappedColumns(bool arriving);
    bool buildPreview();
    bool finish();
    bool importRows();
    bool appendLines();
    QList<int> selectedPreviewRows() const;

    int m_kind = 0;
    QString m_table;
    int m_step = 0;
    GoodsLineTarget *m_target = nullptr;
    Workbook m_book;
    QList<ImportField> m_stored;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QWidget *TabSheet3;
    QWidget *TabSheet4;
    QLineEdit *edtSample;
    QPushButton *Button1;
    QLineEdit *edtXlsFileName;
    QPushButton *Button2;
    QComboBox *ComboBox1;
    QTableView *DBGrid1;
    QTableView *DBGrid2;
    QWidget *pDepot;
    QComboBox *cbbDepot;
    QTableView *DBGridEh3;
    QMenu *m_previewMenu;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;
    WorksheetModel *m_source;
    ImportMappingModel *m_mapping;
    ImportPreviewModel *m_preview;
};
