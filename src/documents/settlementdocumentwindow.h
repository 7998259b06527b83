#pragma once

#include "documentwindowbase.h"
#include "settlementpicktarget.h"

#include "data/session.h"
#include "platform/mdiwindows.h"

#include <QAction>

class NumberEdit;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QPlainTextEdit;

// The part shared by the two settlement documents (invoice and payment) on top of the document
// lifecycle: lines that each name one purchase document (receipt or return) with the amount
// settled against it; the purchase-code column with its button, "增行" through the
// purchase-document picking dialog for the supplier, "删行" after a question, Enter moving
// through the columns and wrapping; the document date, the supplier, the typed amount and the
// purchase total ("采购金额：", the sum of the lines) in the bottom panel; the quoted list of the
// lines' purchase codes (F_CGDcode) stored with the master row; printing through the template
// chosen by the current line with the amount in capital figures (memoPrice); and starting a new
// document prefilled from a receipt or a return.
//
// A concrete window adds its other header fields and their values, and its save checks:
//
//   TfrmSome() : SettlementDocumentWindow(DocKind::Invoice, invoiceSettings()) { ...more fields... }
class SettlementDocumentWindow : public DocumentWindowBase, public SettlementPickTarget
{
    Q_OBJECT
public:
    // What differs between invoice and payment in the shared part.
    struct Settings {
        int pickMode;                    // TDlgCGDXZ::ForInvoice or ForPayment
        const char *supplierBox;         // object name of the supplier box
        const char *supplierColumn;      // master column of the supplier
        const char *amountBox;           // object name of the typed amount
        const char *amountColumn;        // master column of the typed amount
        const char *lineAmountTitle;     // "本次开票金额"
        int codeWidth, amountWidth, memWidth;
        const char *noSupplierForLines;  // "增行" without a supplier
        const char *lineDeleteQuestion;  // followed by the quoted purchase code and lineDeleteRecord
        const char *lineDeleteRecord;    // " 付款记录吗？", " 开票记录吗？"
        const char *templateName;        // the template of a line naming a purchase document; + "1" otherwise
        const char *insertStatement;     // the master row: binds :Code and the window's values
        const char *updateStatement;     // binds :ID and the window's values
    };

    ~SettlementDocumentWindow() override;

    QString supplierText() const;
    // The typed amount ("开票金额：", "付款金额：") and the purchase total ("采购金额：").
    double amount() const;
    double purchaseTotal() const;
    // The purchase codes of the lines as stored in F_CGDcode: 'CGD…','CTD…' (empty without any).
    QString purchaseCodeList() const;

    // "增行" and the purchase-code button: the picking dialog for the supplier (new and edit mode).
    void pickDocuments();
    // The supplier selection dialog of the supplier box's button.
    void pickSupplier();

    // The template 打印 and 设置 run: chosen by the current line.
    QString documentTemplate() const override;

    // SettlementPickTarget
    QString settlementPickCode() const override { return currentCode(); }
    QStringList settlementPickDocuments() const override;
    void appendSettlementLine(const QVariantMap &values) override { appendFinishedLine(values); }

    // Opens the window W (or brings it to the front) and starts a new document there with these
    // values, when the operator holds the window's command and may create documents; nothing
    // happens otherwise. The window, or nullptr.
    template <class W>
    static W *startFromDocument(const Prefill &values)
    {
        QAction *command = Mdi::command(W::kCommand);
        if (!command || !command->isVisible() || !Session::instance().bNew)
            return nullptr;
        W *w = Mdi::openOrActivate<W>(Mdi::mainArea());
        return w->startNew(values) ? w : nullptr;
    }

protected:
    SettlementDocumentWindow(DocKind kind, const Settings &settings, QWidget *parent = nullptr);

    // ---- building the header: fields in a grid of label and field pairs
    void putField(int row, int column, const QString &caption, QWidget *field, int span = 1);
    QComboBox *makeCombo(const char *name);
    // A drop-down list refilled from the statement whenever the box is entered.
    QComboBox *makeRefilledCombo(const char *name, const QString &select);
    QLineEdit *makeLineEdit(const char *name);
    QPlainTextEdit *makeMemo(const char *name);
    // Tab and Enter run from the document date through these fields to the lines.
    void setTabOrderThrough(const QList<QWidget *> &fields);
    QDateEdit *makeDateBox() const { return m_makeDate; }
    QLineEdit *supplierBox() const { return m_supplier; }
    NumberEdit *amountBox() const { return m_amount; }
    NumberEdit *totalBox() const { return m_total; }

    // The shared header values from the day's list, and cleared for a new document.
    void showSharedHeader(const GridDataModel &list, int row);
    void clearSharedHeader();
    // The supplier is required: the message and the focus on the box.
    bool checkSupplier(const QString &message);
    // MakeDate, the supplier, the typed amount, CGDcode and the bottom panel's values.
    SqlParams sharedValues(const char *supplierParam, const char *amountParam) const;

    // Supplier and amount (also the purchase total) of a prefilled document.
    void applyPrefill(const Prefill &values) override;

    QString insertStatement() const override { return QLatin1String(m_settings.insertStatement); }
    QString updateStatement() const override { return QLatin1String(m_settings.updateStatement); }
    QWidget *firstHeaderField() const override;
    QList<GridColumn> designedLineColumns() const override;
    QString lineKeyField() const override { return QStringLiteral("F_CGDcode"); }
    void gridEnter() override;
    void prepareGridForEdit() override;
    void addLine() override { pickDocuments(); }
    bool confirmLineDelete() override;
    void documentShown() override;
    ReportValueHandler reportValues() const override;

private:
    void updateTotal();
    void gridButtonClicked(const QString &field, int row);

    Settings m_settings;
    QGridLayout *m_grid;
    QDateEdit *m_makeDate;
    QLineEdit *m_supplier;
    NumberEdit *m_amount;
    NumberEdit *m_total;
};
