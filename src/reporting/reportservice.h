#pragma once

#include "preparedreport.h"
#include "reportdatasource.h"
#include "reportfunctionregistry.h"
#include "reportjob.h"
#include "reporttemplate.h"
#include "reportvaluehandler.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QSqlQuery;
class QWidget;
class TdmData;

// The report services of the data module: printing and designing the templates in Qr/ (see
// FileLocations: the templates a user edited come first, then the shipped ones) with
// the named data sources "frxDM" (main rows) and "frxDD" (a document's lines), the report
// variables answered by the printing window's value handler and the user function
// MoneyMinToBig.
//
// A window prints through a job that carries its template, data, value handler and parent:
//   ReportJob job;
//   job.templateName = "frCaigouInDept";
//   job.master = std::make_shared<ReportModelSource>(masterModel, row);
//   job.detail = std::make_shared<ReportModelSource>(lineModel);
//   job.values = [this](const QString &name) -> std::optional<QVariant> {
//       if (name == "PageMaxRow") return Session::instance().iPrintNum;
//       return std::nullopt;   // not known here: the template's value stays
//   };
//   job.parent = this;
//   ReportService::of(*TdmData::instance()).print(job);
//
// The older calls below (PrintDocumentReport and the like) run a job made of the bindings,
// handler and parent set on the service.
class ReportService : public QObject
{
    Q_OBJECT
public:
    static QString masterName() { return QStringLiteral("frxDM"); }
    static QString detailName() { return QStringLiteral("frxDD"); }
    // The variable category of the program's variables (it begins with a blank).
    static QString variableCategory() { return QStringLiteral(" 自定义变量"); }

    explicit ReportService(QObject *parent = nullptr);
    ~ReportService() override;

    // The data module's report: a child of the data module, made on first use.
    static ReportService &of(TdmData &dm);

    // Templates are "<dir>/<name>.xml". Unless a folder is set, two folders are searched: the
    // user's edited templates first, then the shipped ones (one folder in a portable copy).
    // A set folder serves for both.
    QString templateDir() const;
    QString userTemplateDir() const;
    void setTemplateDir(const QString &dir) { setTemplateDirs(dir, dir); }
    void setTemplateDirs(const QString &userDir, const QString &shippedDir)
    {
        m_userDir = userDir;
        m_dir = shippedDir;
    }
    // The file a template is read from: the user's copy when there is one, else the shipped one.
    QString templatePath(const QString &name) const;
    // The file the designer saves a template to: always in the user's folder, never in the
    // read-only folder of an installed program.
    QString userTemplatePath(const QString &name) const;

    // The installed value handler stays until the next one replaces it. The report starts with
    // a handler that answers PageMaxRow, bsPhone and bsFax from the session.
    void setValueHandler(const ReportValueHandler &handler) { m_handler = handler; }
    const ReportValueHandler &valueHandler() const { return m_handler; }
    static ReportValueHandler defaultValueHandler();

    ReportFunctionRegistry &functions() { return m_functions; }
    const ReportFunctionRegistry &functions() const { return m_functions; }

    // The bindings keep their sources until rebound.
    void bindMaster(std::shared_ptr<const ReportDataSource> source) { m_master = std::move(source); }
    void bindDetail(std::shared_ptr<const ReportDataSource> source) { m_detail = std::move(source); }
    std::shared_ptr<const ReportDataSource> master() const { return m_master; }
    std::shared_ptr<const ReportDataSource> detail() const { return m_detail; }

    // ---- jobs
    // Shows the job's report in the preview; nothing happens when its master has no row (a
    // missing template gives an empty preview, without a message).
    void print(const ReportJob &job);
    // Opens a document template in the designer (modal) with its variables redefined:
    // PageMaxRow = 5, sCurKHname, bsPhone, bsFax, sLinkMan, sPhone, sFax, sAddress empty.
    void designDocument(const ReportJob &job);
    // Opens a list template in the designer with sCurKHname, memoDate and memoCaption redefined
    // empty; frxDM is bound even when it is empty.
    void designList(const ReportJob &job);
    // Lays the job's template out; false (with the reason) only for a template file that cannot
    // be read.
    bool prepare(const ReportJob &job, PreparedReport *out, QString *error = nullptr) const;
    // prepare() and write the pages to a PDF file.
    bool exportPdf(const ReportJob &job, const QString &pdfFile, QString *error = nullptr) const;

    // ---- runs with the service's bindings
    // Prints a document: nothing happens when the master has no row; otherwise the template is
    // laid out with frxDM = master and frxDD = detail and shown in the preview (a missing
    // template gives an empty preview, without a message).
    void PrintDocumentReport(const QString &name, std::shared_ptr<const ReportDataSource> master,
                             std::shared_ptr<const ReportDataSource> detail);
    void PrintDocumentReport(const QString &name, QSqlQuery &master, QSqlQuery &detail);
    // Opens a document template in the designer (modal) with its variables redefined:
    // PageMaxRow = 5, sCurKHname, bsPhone, bsFax, sLinkMan, sPhone, sFax, sAddress empty.
    void DesignDocumentReport(const QString &name, std::shared_ptr<const ReportDataSource> master,
                              std::shared_ptr<const ReportDataSource> detail);
    void DesignDocumentReport(const QString &name, QSqlQuery &master, QSqlQuery &detail);
    // Prints a report window's result (frxDM only); nothing happens when it has no row.
    void PrintListReport(const QString &name, std::shared_ptr<const ReportDataSource> data);
    void PrintListReport(const QString &name, QSqlQuery &query);
    // Opens a list template in the designer with sCurKHname, memoDate and memoCaption redefined
    // empty; frxDM is bound even when it is empty.
    void DesignListReport(const QString &name, std::shared_ptr<const ReportDataSource> data);
    void DesignListReport(const QString &name, QSqlQuery &query);

    // Lays the named template out with the current bindings, handler and functions. False
    // (with the reason) only for a template file that cannot be read; a missing one gives no
    // pages.
    bool prepare(const QString &name, PreparedReport *out, QString *error = nullptr) const;
    PreparedReport prepare(const ReportTemplate &tpl) const;
    // prepare() and write the pages to a PDF file.
    bool exportPdf(const QString &name, const QString &pdfFile, QString *error = nullptr) const;

    // The dialogs' parent (default: the active window); forgotten when that window is deleted.
    void setDialogParent(QWidget *parent) { m_parent = parent; }

private:
    enum class LoadResult { Loaded, Missing, Failed };
    LoadResult loadTemplate(const QString &name, ReportTemplate *tpl, QWidget *parent) const;
    ReportJob boundJob(const QString &name) const;
    PreparedReport prepareJob(const ReportTemplate &tpl, const ReportJob &job) const;
    void design(const ReportJob &job, const QStringList &textVariables, bool withPageMaxRow);
    static QWidget *parentOf(const ReportJob &job);

    QString m_dir;
    QString m_userDir;
    ReportValueHandler m_handler;
    ReportFunctionRegistry m_functions;
    std::shared_ptr<const ReportDataSource> m_master;
    std::shared_ptr<const ReportDataSource> m_detail;
    QPointer<QWidget> m_parent;
};
