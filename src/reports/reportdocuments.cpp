/*
 * Maps each document kind to the permission command and opening function of its window, and
 * supplies the modal loop that invoice and payment windows run in. open() checks canOpen() and
 * then calls the table's function; the modal path creates the window, locates the document and
 * blocks in runModal() until the window closes or is destroyed.
 */
#include "reportdocuments.h"

#include "data/session.h"
#include "documents/tfrmfkcaigoudeptgl.h"
#include "documents/tfrmincaigouddgl.h"
#include "documents/tfrmincaigoudeptgl.h"
#include "documents/tfrmkpcaigoudeptgl.h"
#include "documents/tfrmoutcaigoudeptgl.h"
#include "platform/dispformpos.h"
#include "platform/mdiwindows.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace ReportDocuments {

namespace {

struct Opener {
    DocKind kind;
    int command;    // the permission of the document window's command
    std::function<void(const DocumentLink &, QWidget *)> open;
};

// The MDI opening of a goods-document window class T.
template <class T>
void openMdi(const DocumentLink &link, QWidget *)
{
    T *w = Mdi::openOrActivate<T>();
    w->locateDocument(link.code, link.entryDate);
}

const QList<Opener> &openers()
{
    // Kinds missing from this table make canOpen() false.
    static const QList<Opener> table{
        {DocKind::Order, 301, &openMdi<TFrmInCaigouDdGl>},
        {DocKind::Receipt, 302, &openMdi<TFrmInCaiGouDeptGl>},
        {DocKind::Return, 303, &openMdi<TFrmOutCaigouDeptGl>},
        {DocKind::Invoice, 304, &openModal<TfrmKPcaigouDeptGL>},
        {DocKind::Payment, 305, &openModal<TfrmFkCaiGouDeptGl>},
    };
    return table;
}

const Opener *opener(DocKind kind)
{
    for (const Opener &o : openers())
        if (o.kind == kind)
            return &o;
    return nullptr;
}

// Ends a modal loop when its window closes.
class CloseWatch : public QObject
{
public:
    CloseWatch(QWidget *w, QEventLoop *loop) : QObject(w), m_loop(loop) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Quitting through the queue lets the close event finish before exec() returns; returning
        // false never blocks the close.
        if (event->type() == QEvent::Close && watched == parent())
            QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop *m_loop;
};

} // namespace

bool canOpen(DocKind kind)
{
    const Opener *o = opener(kind);
    // The command number is checked as its decimal text, e.g. 304 as "304".
    return o && Session::instance().hasLimit(QString::number(o->command));
}

bool open(const DocumentLink &link, QWidget *from)
{
    if (!canOpen(link.kind))
        return false;
    opener(link.kind)->open(link, from);
    return true;
}

void runModal(QWidget *window)
{
    QPointer<QWidget> w(window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlag(Qt::Window);
    w->setWindowModality(Qt::ApplicationModal);
    DispFormPos(w.data(), 1);
    QEventLoop loop;
    new CloseWatch(w.data(), &loop);
    // Covers a window destroyed without a close event.
    QObject::connect(w.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    loop.exec();
    // QPointer is null once the window is gone, so this deletes nothing then; otherwise it removes
    // a window that is still open.
    delete w.data();
}

} // namespace ReportDocuments
