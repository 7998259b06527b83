/*
 * Holds the program's one table of commands: each row pairs a numeric code with a menu category, a
 * caption, a kind (modal dialog, MDI window or plain routine) and what to run. The table is built
 * once, on the first call of commandTable(), as a function-local static, so its rows and their
 * addresses stay valid for the whole run. Codes are grouped by hundreds per category (1xx system
 * management through 5xx analysis) and listed in code order. findCommand() looks rows up by code,
 * Commands::run() builds a routine row, and mainArea() and mainWidget() let the routines reach the
 * main window's parts.
 */
#include "commandtable.h"

#include "tdlgdblink.h"
#include "tfrmmain.h"
#include "tfrmmodpass.h"

#include "admin/databaseshrink.h"
#include "admin/tfrmdataback.h"
#include "admin/tfrmdataclear.h"
#include "admin/tfrmopergl.h"
#include "admin/tfrmsysinfogl.h"
#include "admin/tfrmuserinfo.h"
#include "data/tdmdata.h"
#include "platform/dialogscript.h"
#include "masterdata/tfrmcltman.h"
#include "masterdata/importkind.h"
#include "masterdata/tfrmcodeman.h"
#include "masterdata/tfrmgoodgl.h"
#include "masterdata/tfrmempman.h"
#include "masterdata/tfrmexcelimport.h"
#include "masterdata/tfrmtreecodeman.h"
#include "documents/tfrmincaigouddgl.h"
#include "documents/tfrmfkcaigoudeptgl.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "documents/tfrmkpcaigoudeptgl.h"
#include "documents/tfrmoutcaigoudeptgl.h"
#include "reports/tfrmcaigougoodfx.h"
#include "reports/tfrmcaigoupricefx.h"
#include "reports/tfrmcaigoudddetailtj.h"
#include "reports/tfrmcaigouddtotaltj.h"
#include "reports/tfrmddcaigoudetailtj.h"
#include "reports/tfrmddoverduecx.h"
#include "reports/tfrmfkcaigoucx.h"
#include "reports/tfrmfkcaigoudetailtj.h"
#include "reports/tfrmfkcaigoutotaltj.h"
#include "reports/tfrmfkagingfx.h"
#include "reports/tfrmfkchangedetailfx.h"
#include "reports/tfrmfkchangetotalfx.h"
#include "reports/tfrmgyscaigoudetailtj.h"
#include "reports/tfrmgyscaigoutotaltj.h"
#include "reports/tfrmhpcaigoudetailtj.h"
#include "reports/tfrmhpcaigoutotaltj.h"
#include "reports/tfrmincaigouddcx.h"
#include "reports/tfrmincaigoudeptcx.h"
#include "reports/tfrmkpcaigoucx.h"
#include "reports/tfrmkpcaigoudetailtj.h"
#include "reports/tfrmkpcaigoutotaltj.h"
#include "reports/tfrmoperlogcx.h"

#include <QAction>
#include <QCoreApplication>
#include <QProcess>

// Adding a command: one row here, in code order, e.g.
//   Commands::mdi<TFrmGoodGl>(203, "基本资料", "货品资料管理"),
//   Commands::modal<TFrmCodeMan>(204, "基本资料", "选项..."),
// A command whose window does not exist has no row; its menu entry and desktop button are
// simply absent.
namespace {

// The Excel import wizard for suppliers or goods.
void runExcelImport(TFrmMain &main, int kind)
{
    // The wizard lives on the stack for this call only, with the main window as its parent.
    TfrmExcelImport wizard(Commands::mainWidget(main));
    DispFormPos(&wizard, 1);
    // The same kind selects both the wizard's mode and, through ImportKind::targetTable(), the
    // table it writes to; rows 106 and 107 differ only in this value.
    wizard.setKind(kind);
    wizard.Run(ImportKind::targetTable(kind));
}

} // namespace

const QList<CommandRow> &commandTable()
{
    // Codes must be unique: findCommand() returns the first row with a code, so a second row with
    // the same code would never be reached.
    static const QList<CommandRow> rows{
        Commands::modal<TFrmUserInfo>(101, "系统管理", "公司信息资料"),
        Commands::modal<TfrmModPass>(102, "系统管理", "更改用户密码"),
        Commands::modal<TFrmOperGl>(103, "系统管理", "角色权限管理"),
        Commands::modal<TFrmDataBack>(104, "系统管理", "数据备份恢复", {},
                                      [](TFrmDataBack &dlg, int, TFrmMain &main) {
                                          // After a restore the operator may start afresh; going
                                          // on, the session takes the restored data's values.
                                          if (!dlg.restored())
                                              return;
                                          // Without a restart request the running session reloads
                                          // its values from the restored data instead of ending.
                                          if (!dlg.restartRequested()) {
                                              main.reloadSession();
                                              return;
                                          }
                                          // While a DialogScript is current no second copy of the
                                          // program is started; the program only ends.
                                          if (!DialogScript::current())
                                              QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
                                          main.endProgram();
                                      }),
        Commands::modal<TFrmDataClear>(105, "系统管理", "系统数据清理"),
        {106, QStringLiteral("系统管理"), QStringLiteral("导入货品资料"), CommandKind::Modal,
         [](TFrmMain &main) { runExcelImport(main, ImportKind::Goods); }},
        {107, QStringLiteral("系统管理"), QStringLiteral("导入供应厂商"), CommandKind::Modal,
         [](TFrmMain &main) { runExcelImport(main, ImportKind::Suppliers); }},
        Commands::run(108, "系统管理", "压缩修复数据",
                      [](TFrmMain &main) { DatabaseShrink::run(*TdmData::instance(), Commands::mainWidget(main)); }),
        Commands::modal<TDlgDbLink>(109, "系统管理", "连接网络数据", {},
                                    [](TDlgDbLink &, int result, TFrmMain &main) {
                                        // The new connection is read at the next start.
                                        if (result == QDialog::Accepted)
                                            main.endProgram();
                                    }),
        Commands::modal<TfrmSysInfoGl>(110, "系统管理", "系统当前配置"),
        Commands::mdi<TfrmOperLogCX>(111, "系统管理", "操作日志查询"),
        Commands::mdi<TfrmEmpMan>(201, "基本资料", "员工档案管理"),
        {202, QStringLiteral("基本资料"), QStringLiteral("供货厂商管理"), CommandKind::Mdi,
         [](TFrmMain &main) {
             // Suppliers only while the command is permitted; an open list is read again.
             if (QAction *a = Mdi::command(202); a && !a->isVisible())
                 return;
             // Checked before openOrActivate(), since afterwards the list is open in either case;
             // only a list that was already open is reloaded, a newly created one is not.
             const bool wasOpen = Mdi::findOpen(TfrmCltMan::staticMetaObject, Commands::mainArea(main));
             TfrmCltMan *w = Mdi::openOrActivate<TfrmCltMan>([] { return new TfrmCltMan(0); }, Commands::mainArea(main));
             if (wasOpen)
                 w->reload();
         }},
        Commands::mdi<TFrmGoodGl>(203, "基本资料", "货品资料管理"),
        Commands::modal<TFrmCodeMan>(204, "基本资料", "选项..."),
        Commands::modal<TFrmTreeCodeMan>(205, "基本资料", "货品类型设置", [](QWidget *p) { auto *d = new TFrmTreeCodeMan(p); d->SetUp(1); return d; }),
        Commands::mdi<TFrmInCaigouDdGl>(301, "采购管理", "采购订单管理"),
        Commands::mdi<TFrmInCaiGouDeptGl>(302, "采购管理", "采购进货管理"),
        Commands::mdi<TFrmOutCaigouDeptGl>(303, "采购管理", "采购退货管理"),
        Commands::mdi<TfrmKPcaigouDeptGL>(304, "采购管理", "采购开票管理"),
        Commands::mdi<TfrmFkCaiGouDeptGl>(305, "采购管理", "采购付款管理"),
        Commands::mdi<TfrmInCaiGouDdCx>(306, "采购管理", "采购订单查询"),
        Commands::mdi<TFrmInCaiGouDeptCX>(307, "采购管理", "采购单据查询"),
        Commands::mdi<TfrmFkCaigouCX>(308, "采购管理", "采购付款查询"),
        Commands::mdi<TfrmKPcaigouCX>(309, "采购管理", "采购开票查询"),
        Commands::mdi<TFrmCaigouDdTotalTj>(401, "报表中心", "采购订单执行汇总"),
        Commands::mdi<TFrmCaigouDdDetailTj>(402, "报表中心", "采购订单执行明细"),
        Commands::mdi<TFrmGYScaigouTotalTj>(403, "报表中心", "供应厂商供货汇总"),
        Commands::mdi<TfrmGYScaigouDetailTJ>(404, "报表中心", "供应厂商供货明细"),
        Commands::mdi<TFrmHPcaigouTotalTj>(405, "报表中心", "货品采购汇总统计"),
        Commands::mdi<TfrmHPcaigouDetailTJ>(406, "报表中心", "货品采购明细统计"),
        Commands::mdi<TfrmKPcaigouTotalTJ>(407, "报表中心", "采购开票汇总统计"),
        Commands::mdi<TfrmKPcaigouDetailTJ>(408, "报表中心", "采购开票明细统计"),
        Commands::mdi<TfrmFKcaigouTotalTJ>(409, "报表中心", "采购付款汇总统计"),
        Commands::mdi<TfrmFKcaigouDetailTJ>(410, "报表中心", "采购付款明细统计"),
        Commands::mdi<TFrmDDcaigouDetailTJ>(411, "报表中心", "采购订货明细统计"),
        Commands::mdi<TfrmDDoverdueCX>(412, "报表中心", "逾期未到货订单"),
        Commands::mdi<TfrmCaigouPriceFx>(501, "采购分析", "月旬日采购分析"),
        Commands::mdi<TfrmCaigouGoodFx>(502, "采购分析", "时间段采购分析"),
        Commands::mdi<TfrmFkChangeTotalFx>(503, "采购分析", "应付帐款汇总分析"),
        Commands::mdi<TfrmFkChangeDetailFx>(504, "采购分析", "应付帐款明细分析"),
        Commands::mdi<TfrmFkAgingFx>(505, "采购分析", "应付帐款帐龄分析"),
    };
    // Callers may keep pointers into this list, since the static outlives them.
    return rows;
}

// A linear scan of the table; a code with no row, such as a command whose window is absent, gives
// nullptr.
const CommandRow *findCommand(int code)
{
    for (const CommandRow &row : commandTable())
        if (row.code == code)
            return &row;
    return nullptr;
}

namespace Commands {

// Category and caption arrive as UTF-8 literals such as "系统管理", so the source must keep them in
// UTF-8.
CommandRow run(int code, const char *category, const char *caption, std::function<void(TFrmMain &)> routine)
{
    return {code, QString::fromUtf8(category), QString::fromUtf8(caption), CommandKind::Run, std::move(routine)};
}

QMdiArea *mainArea(TFrmMain &main) { return main.mdiArea(); }
// Used as the parent for dialogs and wizards opened from a row.
QWidget *mainWidget(TFrmMain &main) { return &main; }

} // namespace Commands
