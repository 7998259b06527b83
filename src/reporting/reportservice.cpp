#include "reportservice.h"

#include "moneymintobig.h"
#include "reportdesignerdialog.h"
#include "reportengine.h"
#include "reportexporter.h"
#include "reportpreviewdialog.h"
#include "reportquerysource.h"
#include "reportscript.h"
#include "reporttemplateio.h"
#include "reportvalue.h"

#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/busyjob.h"
#include "platform/filelocations.h"
#include "platform/showmess.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <optional>

ReportService::ReportService(QObject *parent) : QObject(parent), m_handler(defaultValueHandler())
{
    // Registers MoneyMinToBig for templates; a call without arguments converts 0.
    m_functions.add({QStringLiteral("MoneyMinToBig"), QStringLiteral("function MoneyMinToBig(rMoney: real): string;"),
                     QStringLiteral("myTest"), QStringLiteral("金额小写转大写"), [](const QVariantList &args) -> QVariant {
                         return MoneyMinToBig(args.isEmpty() ? 0.0 : ReportValue::toNumber(args.first()));
                     }});
}

ReportService::~ReportService() = default;

// There is one service per TdmData, found as a direct child by object name and created as one on
// first use, so the data module owns it and later calls reuse its bound state.
ReportService &ReportService::of(TdmData &dm)
{
    const QString name = QStringLiteral("frxReport");
    if (auto *existing = dm.findChild<ReportService *>(name, Qt::FindDirectChildrenOnly))
        return *existing;
    auto *service = new ReportService(&dm);
    service->setObjectName(name);
    return *service;
}

ReportValueHandler ReportService::defaultValueHandler()
{
    // Answers only PageMaxRow, bsPhone and bsFax from the session; every other name yields
    // nullopt.
    return [](const QString &name) -> std::optional<QVariant> {
        const Session &s = Session::instance();
        if (name == QLatin1String("PageMaxRow"))
            return s.iPrintNum;
        if (name == QLatin1String("bsPhone"))
            return s.sCorpPhone;
        if (name == QLatin1String("bsFax"))
            return s.sCorpFax;
        return std::nullopt;
    };
}

QString ReportService::templateDir() const
{
    return m_dir.isEmpty() ? FileLocations::current().installedTemplateDir() : m_dir;
}

QString ReportService::userTemplateDir() const
{
    return m_userDir.isEmpty() ? FileLocations::current().userTemplateDir() : m_userDir;
}

QString ReportService::userTemplatePath(const QString &name) const
{
    return QDir(userTemplateDir()).filePath(name + QStringLiteral(".xml"));
}

// A copy in the user folder overrides the installed template of the same name, so "Order" resolves
// to <user>/Order.xml if that exists, else to <installed>/Order.xml.
QString ReportService::templatePath(const QString &name) const
{
    const QString own = userTemplatePath(name);
    if (QFileInfo::exists(own))
        return own;
    return QDir(templateDir()).filePath(name + QStringLiteral(".xml"));
}

QWidget *ReportService::parentOf(const ReportJob &job)
{
    // Falls back to the active window when the job carries no parent.
    return job.parent ? job.parent.data() : QApplication::activeWindow();
}

ReportJob ReportService::boundJob(const QString &name) const
{
    // Captures the currently bound master, detail, handler and parent in a job for the given
    // template.
    return {name, m_master, m_detail, m_handler, m_parent};
}

ReportService::LoadResult ReportService::loadTemplate(const QString &name, ReportTemplate *tpl, QWidget *parent) const
{
    QString error;
    const QString path = templatePath(name);
    // Only an invalid file shows a message and returns Failed. A missing template returns Missing,
    // and callers carry on with the empty template.
    switch (ReportTemplateIo::load(path, tpl, &error)) {
    case ReportTemplateIo::LoadStatus::Loaded: return LoadResult::Loaded;
    case ReportTemplateIo::LoadStatus::Missing: return LoadResult::Missing;
    case ReportTemplateIo::LoadStatus::Invalid: break;
    }
    ShowMess(QStringLiteral("报表模板无法读取：%1\n%2").arg(QDir::toNativeSeparators(path), error), MessError, parent);
    return LoadResult::Failed;
}

PreparedReport ReportService::prepareJob(const ReportTemplate &tpl, const ReportJob &job) const
{
    ReportEngine engine(tpl);
    engine.setDataSource(masterName(), job.master);
    engine.setDataSource(detailName(), job.detail);
    // A job without a value handler gets the default one. The engine's template folder is the
    // folder the template resolves to, whether user or installed.
    engine.setValueHandler(job.values ? job.values : defaultValueHandler());
    engine.setFunctions(&m_functions);
    engine.setTemplateFolder(QFileInfo(templatePath(job.templateName)).absolutePath());
    return engine.prepare();
}

PreparedReport ReportService::prepare(const ReportTemplate &tpl) const
{
    return prepareJob(tpl, boundJob(QString()));
}

bool ReportService::prepare(const ReportJob &job, PreparedReport *out, QString *error) const
{
    ReportTemplate tpl;
    QString loadError;
    // Only an Invalid status fails; a missing template is prepared from the default-constructed
    // template. error may be null.
    if (ReportTemplateIo::load(templatePath(job.templateName), &tpl, &loadError) == ReportTemplateIo::LoadStatus::Invalid) {
        if (error)
            *error = loadError;
        return false;
    }
    *out = prepareJob(tpl, job);
    return true;
}

bool ReportService::prepare(const QString &name, PreparedReport *out, QString *error) const
{
    return prepare(boundJob(name), out, error);
}

bool ReportService::exportPdf(const ReportJob &job, const QString &pdfFile, QString *error) const
{
    PreparedReport report;
    if (!prepare(job, &report, error))
        return false;
    return ReportExporter::exportPdf(report, pdfFile, error, job.templateName);
}

bool ReportService::exportPdf(const QString &name, const QString &pdfFile, QString *error) const
{
    return exportPdf(boundJob(name), pdfFile, error);
}

void ReportService::print(const ReportJob &job)
{
    // Does nothing when the job has no rows. The busy indicator covers only preparation and is
    // reset before the preview opens.
    if (!job.hasRows())
        return;
    QWidget *parent = parentOf(job);
    ReportTemplate tpl;
    if (loadTemplate(job.templateName, &tpl, parent) == LoadResult::Failed)
        return;
    std::optional<BusyJob> busy(std::in_place, parent, QStringLiteral("正在生成报表..."));
    PreparedReport report = prepareJob(tpl, job);
    busy.reset(); // the preview itself is no longer waiting
    // Under an active ReportScript, the preview is recorded and passed to the script's handler if
    // one is set; it is never run modally on this path.
    if (ReportScript *script = ReportScript::current()) {
        script->record({ReportScript::Entry::Kind::Preview, job.templateName, templatePath(job.templateName), report, {}});
        if (script->previewHandler()) {
            ReportPreviewDialog dialog(std::move(report), job.templateName, parent);
            dialog.setData(job.master);
            script->previewHandler()(dialog);
        }
        return;
    }
    ReportPreviewDialog dialog(std::move(report), job.templateName, parent);
    dialog.setData(job.master);
    dialog.exec();
}

void ReportService::design(const ReportJob &job, const QStringList &textVariables, bool withPageMaxRow)
{
    QWidget *parent = parentOf(job);
    ReportTemplate tpl;
    if (loadTemplate(job.templateName, &tpl, parent) == LoadResult::Failed)
        return;
    // Variables stored in the template are replaced by the ones passed in, and PageMaxRow starts
    // at 5 when it is requested.
    tpl.variables.clear();
    if (withPageMaxRow)
        tpl.variables.push_back({variableCategory(), QStringLiteral("PageMaxRow"), qlonglong(5)});
    for (const QString &v : textVariables)
        tpl.variables.push_back({variableCategory(), v, QString()});

    // Read from wherever it is found, saved into the user's folder.
    const QString path = userTemplatePath(job.templateName);
    // Shared by the scripted and modal paths so that both dialogs get the same sources, handler
    // and functions.
    auto setUp = [&](ReportDesignerDialog &dialog) {
        dialog.setDataSources({{masterName(), job.master}, {detailName(), job.detail}});
        dialog.setValueHandler(job.values ? job.values : defaultValueHandler());
        dialog.setFunctions(&m_functions);
    };
    if (ReportScript *script = ReportScript::current()) {
        script->record({ReportScript::Entry::Kind::Designer, job.templateName, path, {}, tpl});
        if (script->designerHandler()) {
            ReportDesignerDialog dialog(tpl, path, parent);
            setUp(dialog);
            script->designerHandler()(dialog);
        }
        return;
    }
    ReportDesignerDialog dialog(tpl, path, parent);
    setUp(dialog);
    dialog.exec();
}

void ReportService::designDocument(const ReportJob &job)
{
    design(job,
           {QStringLiteral("sCurKHname"), QStringLiteral("bsPhone"), QStringLiteral("bsFax"), QStringLiteral("sLinkMan"),
            QStringLiteral("sPhone"), QStringLiteral("sFax"), QStringLiteral("sAddress")},
           true);
}

void ReportService::designList(const ReportJob &job)
{
    design(job, {QStringLiteral("sCurKHname"), QStringLiteral("memoDate"), QStringLiteral("memoCaption")}, false);
}

void ReportService::PrintDocumentReport(const QString &name, std::shared_ptr<const ReportDataSource> master,
                                        std::shared_ptr<const ReportDataSource> detail)
{
    // An empty master is rejected before binding, so the sources bound earlier stay in place.
    if (!master || master->rowCount() == 0)
        return;
    bindMaster(std::move(master));
    bindDetail(std::move(detail));
    print(boundJob(name));
}

void ReportService::PrintDocumentReport(const QString &name, QSqlQuery &master, QSqlQuery &detail)
{
    // Each query is read at once into a ReportQuerySource, so the report works from the copied
    // rows.
    PrintDocumentReport(name, std::make_shared<ReportQuerySource>(master), std::make_shared<ReportQuerySource>(detail));
}

void ReportService::DesignDocumentReport(const QString &name, std::shared_ptr<const ReportDataSource> master,
                                         std::shared_ptr<const ReportDataSource> detail)
{
    // Unlike printing, design binds even empty or null sources, so a template can be designed
    // without data.
    bindMaster(std::move(master));
    bindDetail(std::move(detail));
    designDocument(boundJob(name));
}

void ReportService::DesignDocumentReport(const QString &name, QSqlQuery &master, QSqlQuery &detail)
{
    DesignDocumentReport(name, std::make_shared<ReportQuerySource>(master), std::make_shared<ReportQuerySource>(detail));
}

void ReportService::PrintListReport(const QString &name, std::shared_ptr<const ReportDataSource> data)
{
    if (!data || data->rowCount() == 0)
        return;
    // List reports bind only the master, so a detail bound by an earlier document report remains
    // bound.
    bindMaster(std::move(data));
    print(boundJob(name));
}

void ReportService::PrintListReport(const QString &name, QSqlQuery &query)
{
    PrintListReport(name, std::make_shared<ReportQuerySource>(query));
}

void ReportService::DesignListReport(const QString &name, std::shared_ptr<const ReportDataSource> data)
{
    bindMaster(std::move(data));
    designList(boundJob(name));
}

void ReportService::DesignListReport(const QString &name, QSqlQuery &query)
{
    DesignListReport(name, std::make_shared<ReportQuerySource>(query));
}
