#pragma once

#include "documentwindowbase.h"
#include "settlementpicktarget.h"

#include "data/session.h"
#include "forms/formfield.h"
#include "platform/mdiwindows.h"

#include <QAction>

class FormBinder;
class NumberEdit;
class QDateEdit;
class QGridLayout;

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
// A concrete window gives its header as a field table and adds its own save checks:
//
//   TfrmSome() : SettlementDocumentWindow(DocKind::Invoice, invoiceSettings()) { buildHeader(fields()); }
class SettlementDocumentWindow : public DocumentWindowBase, public SettlementPickTarget
{
    Q_OBJECT
public:
    // What differs between invoice and payment in the shared part.
    struct Settings {
        int pickMode;                    // TDlgCGDXZ::ForInvoice or ForPayment
        const char *supplierBox;         // object name of the supplier box
        const char *amountBox;           // object name of the typed amount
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

    // ---- the header: the window's field table, built once from its constructor. The table
    // holds the code box (codeBox()), "dtpMakeDate", the supplier picker and the amount
    // (money) named as the settings say; the required fields are checked in table order.
    void buildHeader(const QList<FormField> &fields);
    FormBinder *form() const { return m_form; }
    QLineEdit *supplierBox() const { return m_supplier; }
    NumberEdit *amountBox() const { return m_amount; }
    NumberEdit *totalBox() const { return m_total; }
    void showHeader(const GridDataModel &list, int row) override;
    void clearHeader(bool forNew) override;
    // The supplier is required: the message and the focus on the box.
    bool checkSupplier(const QString &message);
    // The header's values, CGDcode and the bottom panel's values.
    SqlParams masterValues() const override;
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
    FormBinder *m_form;
    QDateEdit *m_makeDate = nullptr;
    QLineEdit *m_supplier = nullptr;
    NumberEdit *m_amount = nullptr;
    NumberEdit *m_total;
};
