/*
 * Maps a table name, compared without regard to case, to the list window that edits it and to the
 * command number the operator must hold. Opening goes through the MDI helper, which hands back the
 * window, and the record is then looked up by its F_Code.
 */
#include "reportrecords.h"

#include "data/session.h"
#include "masterdata/tfrmcltman.h"
#include "masterdata/tfrmempman.h"
#include "masterdata/tfrmgoodgl.h"
#include "platform/mdiwindows.h"

#include <QList>

#include <functional>

namespace ReportRecords {

namespace {

struct Opener {
    const char *table;
    int command;    // the permission of the list window's command
    std::function<ListWindowBase *()> open;
};

const QList<Opener> &openers()
{
    // The table is built on the first call and kept; its lambdas create a window only when open()
    // calls them.
    static const QList<Opener> table{
        {"t_employee", 201, [] { return Mdi::openOrActivate<TfrmEmpMan>(); }},
        {"t_client", 202, [] { return Mdi::openOrActivate<TfrmCltMan>([] { return new TfrmCltMan(0); }); }},
        {"t_goods", 203, [] { return Mdi::openOrActivate<TFrmGoodGl>(); }},
    };
    return table;
}

const Opener *opener(const QString &table)
{
    for (const Opener &o : openers())
        if (table.compare(QLatin1String(o.table), Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

} // namespace

bool canOpen(const QString &table)
{
    const Opener *o = opener(table);
    return o && Session::instance().hasLimit(QString::number(o->command));
}

bool open(const QString &table, const QString &code, QWidget *from)
{
    Q_UNUSED(from);
    // A blank code is refused before any window is created or brought forward.
    if (!canOpen(table) || code.trimmed().isEmpty())
        return false;
    ListWindowBase *w = opener(table)->open();
    if (!w)
        return false;
    // A list filtered otherwise is read again in full before giving up.
    return w->locate(QStringLiteral("F_Code"), code) || (w->reload() && w->locate(QStringLiteral("F_Code"), code));
}

} // namespace ReportRecords
