/*
 * Helpers shared by the shell tests that set up state without going through dialogs. resetSession
 * points the Session singleton at a fresh Config.ini in a directory, addRole and addOperator write
 * roles and operators straight into the database, and loginDirect loads one operator's profile
 * into the session. Tests call resetSession in init, add rows next, then log in.
 */
#include "shellfixture.h"
#include "support/testpasswords.h"

#include "app/operatorprofile.h"
#include "app/tfrmmain.h"
#include "data/session.h"
#include "data/tdmdata.h"
#include "platform/inifile.h"
#include "platform/password.h"

#include <QDir>

namespace ShellFixture {

void resetSession(const QString &dir)
{
    // The operator and name are cleared before the ini file is replaced, so no test sees the
    // previous test's login.
    Session &s = Session::instance();
    s.clearOperator();
    s.sOperName.clear();
    // Session owns the IniFile; assigning a new one drops the old object and its unsaved values.
    s.iniFile = std::make_unique<IniFile>(QDir(dir).filePath(QStringLiteral("Config.ini")));
    s.iniFile->load();
}

bool addOperator(TdmData &dm, const Operator &op)
{
    // The rights columns are fixed: new, del, set and HPedit granted; edit, check, YGedit and
    // KHedit refused. The password goes through TestPasswords::cheapHash, and disabled and price
    // become 0 or 1.
    return dm.ExecCommand(
        QStringLiteral("insert into OperList (F_Code,F_Name,F_PassWord,F_PartCode,F_Flag,F_new,F_edit,F_del,F_check,"
                       "F_set,F_YGedit,F_HPedit,F_KHedit,F_price,F_CKflag,F_depot) "
                       "values (:code,:name,:pass,:part,:flag,1,0,1,0,1,0,1,0,:price,:ck,:depot)"),
        {{QStringLiteral("code"), op.code},
         {QStringLiteral("name"), op.name},
         {QStringLiteral("pass"), TestPasswords::cheapHash(op.password)},
         {QStringLiteral("part"), op.part},
         {QStringLiteral("flag"), op.disabled ? 1 : 0},
         {QStringLiteral("price"), op.price ? 1 : 0},
         {QStringLiteral("ck"), op.ckFlag},
         {QStringLiteral("depot"), op.depots}});
}

bool addRole(TdmData &dm, const QString &code, const QStringList &limitCodes)
{
    // The role's name is its code. The insert stops at the first failing row and leaves earlier
    // rows in place. An empty list gives a role with no PartLimit rows.
    if (!dm.ExecCommand(QStringLiteral("insert into PartList (F_Code,F_Name,F_Flag) values (:c,:n,0)"),
                        {{QStringLiteral("c"), code}, {QStringLiteral("n"), code}}))
        return false;
    for (const QString &l : limitCodes)
        if (!dm.ExecCommand(QStringLiteral("insert into PartLimit (F_PartCode,F_LmtCode) values (:p,:l)"),
                            {{QStringLiteral("p"), code}, {QStringLiteral("l"), l}}))
            return false;
    return true;
}

bool loginDirect(TdmData &dm, const QString &code, TFrmMain *main)
{
    OperatorProfile p;
    // Any result other than Loaded returns false before the session is touched.
    if (OperatorProfile::load(dm, code, &p) != OperatorProfile::LoadResult::Loaded)
        return false;
    p.applyTo(Session::instance());
    // A null main window updates only the session.
    if (main)
        main->applyLogin();
    return true;
}

} // namespace ShellFixture
