/*
 * Keeps MDI children to one open window per exact class. openOrActivate looks for an open window
 * with findOpen and brings it forward with activate; otherwise it builds one and passes it to
 * addChild. addChild shows the child maximised or at a cascaded place from childGeometry, and
 * records in WindowSettings whether the operator last maximised a window of that class. All
 * lookups reach the main window's area through its object name, so they find nothing before that
 * window exists.
 */
#include "mdiwindows.h"

#include "windowsettings.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace Mdi {

namespace {
const QString kAreaName = QStringLiteral("mdiArea");

// Starts at the widget's parent, so it returns the nearest enclosing sub-window and never the
// widget itself.
QMdiSubWindow *subWindowOf(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
    return nullptr;
}

// Share of the MDI area a new child takes (when it asks for less).
constexpr double ChildShareWide = 0.8;
constexpr double ChildShareHigh = 0.85;
constexpr int CascadeStep = 24;

QString classOf(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className());
}
} // namespace

QRect childGeometry(const QSize &wanted, const QSize &area, int openChildren)
{
    // Example: an area of 1000×800 and a hint of 500×300 give a size of 800×680.
    QSize size(std::max(wanted.width(), int(area.width() * ChildShareWide)),
               std::max(wanted.height(), int(area.height() * ChildShareHigh)));
    size = size.boundedTo(area);
    // The cascade restarts after six windows: with 2 open children the offset is 48 px, and with 7
    // it is 24 px.
    const int step = CascadeStep * (std::max(0, openChildren) % 6);
    // Capped so the child's right and bottom edges stay inside the area; a child as large as the
    // area gets no offset.
    QPoint pos(std::min(step, area.width() - size.width()), std::min(step, area.height() - size.height()));
    return QRect(QPoint(std::max(0, pos.x()), std::max(0, pos.y())), size);
}

QMdiArea *mainArea()
{
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    // The first top-level window that holds such an area wins.
    for (QWidget *top : tops) {
        if (auto *area = top->findChild<QMdiArea *>(kAreaName))
            return area;
    }
    return nullptr;
}

QWidget *findOpen(const QMetaObject &cls, QMdiArea *area)
{
    if (!area)
        area = mainArea();
    if (area) {
        const QList<QMdiSubWindow *> subs = area->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow *sub : subs) {
            // A closed child is hidden until its deletion runs: it no longer counts as open.
            QWidget *w = sub->widget();
            if (w && w->metaObject() == &cls && !sub->isHidden())
                return w;
        }
    }
    // Windows outside an area count only when they are deleted on close, which addChild sets for
    // the windows it shows without an area.
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops)
        if (top->metaObject() == &cls && top->testAttribute(Qt::WA_DeleteOnClose) && !top->isHidden())
            return top;
    return nullptr;
}

void activate(QWidget *window)
{
    if (!window)
        return;
    // For a child in an area, the sub-window frame is restored, activated and raised, not the
    // inner widget.
    if (QMdiSubWindow *sub = subWindowOf(window)) {
        if (sub->isMinimized())
            sub->showNormal();
        else
            sub->show();
        window->show();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
        window->setFocus();
        return;
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    window->setFocus();
}

void addChild(QWidget *window, QMdiArea *area)
{
    if (!window)
        return;
    if (!area)
        area = mainArea();
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (area) {
        // Counted before the new window is added, so the first child gets no offset.
        int open = 0;
        for (const QMdiSubWindow *other : area->subWindowList())
            if (other->isVisible())
                ++open;
        QMdiSubWindow *sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(window->windowIcon());
        const QString cls = classOf(window);
        // The window opens maximised when the operator last left a window of this class maximised.
        if (WindowSettings::childMaximized(cls)) {
            sub->showMaximized();
        } else {
            sub->setGeometry(childGeometry(sub->sizeHint(), area->viewport()->size(), open));
            sub->show();
        }
        // The operator's last choice (maximised or not) is what the next window of the class gets.
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                         [cls](Qt::WindowStates, Qt::WindowStates now) {
                             // Minimising is ignored, so it does not overwrite the last choice
                             // between maximised and normal.
                             if (!(now & Qt::WindowMinimized))
                                 WindowSettings::saveChildMaximized(cls, bool(now & Qt::WindowMaximized));
                         });
        area->setActiveSubWindow(sub);
        window->setFocus();
    } else {
        window->show();
    }
}

QWidget *openOrActivate(const QMetaObject &cls, const std::function<QWidget *()> &create, QMdiArea *area)
{
    if (QWidget *open = findOpen(cls, area)) {
        activate(open);
        return open;
    }
    QWidget *w = create();
    addChild(w, area);
    return w;
}

QAction *command(int code)
{
    QMdiArea *area = mainArea();
    if (!area)
        return nullptr;
    // Looked up by the object name "Action" followed by the code, below the area's top-level
    // window.
    return area->window()->findChild<QAction *>(QStringLiteral("Action%1").arg(code));
}

} // namespace Mdi
