#include "dispformpos.h"

#include "windowsettings.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace {

// Left, top, right and bottom decoration of a framed window, before the window system has
// told us the real one.
constexpr int FrameSide = 4;
constexpr int FrameTop = 30;

QMargins marginsOf(const QWidget *w)
{
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// The window manager's frame around a window: its own once shown, else that of another shown
// window (the window manager decorates them alike), else an allowance.
QMargins frameMargins(const QWidget *form)
{
    if (form->isVisible() && form->frameGeometry() != form->geometry())
        return marginsOf(form);
    const QWidget *owner = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    if (owner && owner->isVisible() && owner->frameGeometry() != owner->geometry())
        return marginsOf(owner);
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (const QWidget *top : tops)
        if (top != form && top->isVisible() && !top->isMaximized() && top->frameGeometry() != top->geometry()
            && !(top->windowFlags() & Qt::FramelessWindowHint) && top->windowType() != Qt::Popup)
            return marginsOf(top);
    return QMargins(FrameSide, FrameTop, FrameSide, FrameSide);
}

QRect workArea(const QWidget *form)
{
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The window a dialog is centred on.
const QWidget *ownerOf(const QWidget *form)
{
    if (form->parentWidget()) {
        const QWidget *w = form->parentWidget()->window();
        if (w && w->isVisible())
            return w;
    }
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (const QWidget *top : tops)
        if (top != form && top->isVisible() && qobject_cast<const QMainWindow *>(top))
            return top;
    return nullptr;
}

// Moves a client rectangle so that it and its frame lie on the work area.
QRect keepOnScreen(QRect client, const QMargins &m, const QRect &work)
{
    QRect frame = client.marginsAdded(m);
    if (frame.right() > work.right())
        frame.moveRight(work.right());
    if (frame.bottom() > work.bottom())
        frame.moveBottom(work.bottom());
    if (frame.left() < work.left())
        frame.moveLeft(work.left());
    if (frame.top() < work.top())
        frame.moveTop(work.top());
    return frame.marginsRemoved(m);
}

// Watches a placed dialog: when the operator (through the window system) resized it or moved it
// by more than the window manager's own adjustments, its size and position are remembered when
// it is hidden.
class PlacementKeeper : public QObject
{
public:
    PlacementKeeper(QWidget *form, const QString &key) : QObject(form), m_form(form), m_key(key)
    {
        setObjectName(QStringLiteral("PlacementKeeper"));
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_shown = true;
            m_changed = false;
            m_placedSize = m_form->size();
            m_placedPos = m_form->pos();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_shown && event->spontaneous() && m_form->isVisible() && !m_form->isMinimized()
                && !m_form->isMaximized())
                m_changed = true;
            break;
        case QEvent::Hide:
            if (m_changed && !m_form->isMinimized() && !m_form->isMaximized()
                && (m_form->size() != m_placedSize || (m_form->pos() - m_placedPos).manhattanLength() > WmShift))
                WindowSettings::saveDialogPlacement(m_key, m_form->size(), m_form->pos());
            m_shown = false;
            m_changed = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // How far a window manager may shift a window when it maps it.
    static constexpr int WmShift = 40;
    QWidget *m_form;
    QString m_key;
    QSize m_placedSize;
    QPoint m_placedPos;
    bool m_shown = false;
    bool m_changed = false;
};

void placeDialog(QWidget *form)
{
    // Sizes as they will be once shown: style applied, layout settled.
    form->ensurePolished();
    if (QLayout *layout = form->layout())
        layout->activate();
    const QRect work = workArea(form);
    const QMargins m = frameMargins(form);
    const QRect room = work.marginsRemoved(m);
    const QString key = FormPlacement::placementKey(form);

    QSize size = FormPlacement::requestedSize(form, work);
    const WindowSettings::Placement saved = WindowSettings::dialogPlacement(key);
    QRect client;
    if (saved.valid) {
        size = saved.size.expandedTo(form->minimumSizeHint()).expandedTo(form->minimumSize());
        size = size.boundedTo(form->maximumSize()).boundedTo(room.size());
        const QRect wanted(saved.pos + QPoint(m.left(), m.top()), size);
        if (work.contains(wanted.marginsAdded(m)))
            client = wanted;
    }
    if (client.isNull()) {
        client = QRect(QPoint(0, 0), size);
        const QWidget *owner = ownerOf(form);
        client.moveCenter(owner ? owner->frameGeometry().center() : work.center());
    }
    client = keepOnScreen(client, m, work);
    form->resize(client.size());
    form->move(client.topLeft() - QPoint(m.left(), m.top()));
    if (!form->findChild<PlacementKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        new PlacementKeeper(form, key);
}

void placeMainWindow(QWidget *form)
{
    const QRect work = workArea(form);
    const QMargins m = frameMargins(form);
    // The normal geometry: most of the work area, centred, with the whole frame on screen.
    QRect normal(QPoint(0, 0), QSize(work.width() * 9 / 10, work.height() * 9 / 10));
    normal.moveCenter(work.center());
    normal = keepOnScreen(normal.marginsRemoved(m), m, work);
    form->setGeometry(normal);
    form->setWindowState((form->windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
}

} // namespace

namespace FormPlacement {

QSize decorationAllowance()
{
    return QSize(2 * FrameSide, FrameTop + FrameSide);
}

QSize requestedSize(const QWidget *form, const QRect &work)
{
    // A window without a layout has no size hint: it asks for the size it has.
    QSize size = form->sizeHint().isValid() ? form->sizeHint() : form->size();
    if (form->testAttribute(Qt::WA_Resized))
        size = size.expandedTo(form->size());
    size = size.expandedTo(form->minimumSizeHint()).expandedTo(form->minimumSize()).boundedTo(form->maximumSize());
    // Wrapped texts need the height their width gives them.
    if (const QLayout *layout = form->layout(); layout && layout->hasHeightForWidth())
        size.setHeight(std::min(std::max(size.height(), layout->totalHeightForWidth(size.width())), form->maximumHeight()));
    return size.boundedTo(work.marginsRemoved(frameMargins(form)).size()).expandedTo(QSize(1, 1));
}

QString placementKey(const QWidget *form)
{
    const QString cls = QString::fromLatin1(form->metaObject()->className());
    if (cls == QLatin1String("QDialog") && !form->objectName().isEmpty())
        return cls + QLatin1Char('.') + form->objectName();
    return cls;
}

} // namespace FormPlacement

void DispFormPos(QWidget *form, int mode)
{
    if (!form)
        return;
    if (mode == 2)
        placeMainWindow(form);
    else
        placeDialog(form);
}
