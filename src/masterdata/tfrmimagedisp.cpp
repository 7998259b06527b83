/*
 * A modal viewer for one picture: it loads image files, shows them at one of a fixed list of zoom
 * steps, exports them as JPEG, GIF, BMP or PNG, and can be cleared. ChoosePicture runs it and
 * returns the shown picture's path on "保存", or the given path on cancel. Every change to the
 * image, path or step goes through refresh, which redraws the label inside the scroll area,
 * enables the zoom actions by the step limits and fills the three status panels. The raw file
 * bytes and lowercase format are kept only for images loaded by showFile, and GIF export needs
 * both.
 */
#include "tfrmimagedisp.h"

#include "forms/toolicons.h"
#include "platform/showmess.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>

namespace {

// Zoom factors listed by step; step n uses entry n - 1, so step 1 is 0.05 and step 15 is 10.0.
constexpr std::array<double, TfrmImageDisp::StepCount> kFactors{0.05, 0.07, 0.1, 0.15, 0.2, 0.3, 0.5, 0.7,
                                                                1.0,  1.5,  2.0, 3.0,  5.0, 7.0, 10.0};

const QString kOpenFilter = QStringLiteral("Image Files (*.bmp *.jpg *.jpeg *.gif *.png);;Bitmap Files (*.jpg *.jpeg);;"
                                           "Bitmap Files (*.gif);;Bitmap Files (*.bmp);;PNG Files (*.png)");
// The order fixes writePicture's type: the chosen filter's index plus one gives 1 JPEG, 2 GIF, 3
// BMP and 4 PNG.
const QStringList kSaveFilters{QStringLiteral("Bitmap Files (*.jpg *.jpeg)"), QStringLiteral("Bitmap Files (*.gif)"),
                               QStringLiteral("Bitmap Files (*.bmp)"), QStringLiteral("PNG Files (*.png)")};

} // namespace

double TfrmImageDisp::zoomFactor(int step)
{
    // Out-of-range steps are clamped first: step 0 gives 0.05 and step 20 gives 10.0.
    return kFactors.at(size_t(qBound(1, step, StepCount) - 1));
}

TfrmImageDisp::TfrmImageDisp(QWidget *parent)
    : QDialog(parent), m_menu(new QMenuBar(this)), m_tools(new QToolBar(this)), m_scroll(new QScrollArea(this)),
      Image1(new QLabel), StatusBar1(new QStatusBar(this)), m_panelPath(new QLabel(StatusBar1)),
      m_panelSize(new QLabel(StatusBar1)), m_panelZoom(new QLabel(StatusBar1))
{
    setObjectName(QStringLiteral("frmImageDisp"));
    setWindowTitle(QStringLiteral("图像显示"));
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    m_tools->setObjectName(QStringLiteral("ToolBar1"));
    m_tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    QMenu *menu = m_menu->addMenu(QStringLiteral("图像"));
    // Each command becomes one action, added to both the menu and the toolbar; the zoom-in and
    // zoom-out actions are kept because refresh enables them.
    const struct {
        const char *name;
        const char *caption;
        void (TfrmImageDisp::*slot)();
        const char *icon;
        QStyle::StandardPixmap fallback;
    } commands[] = {{"acLoad", "载入", &TfrmImageDisp::acLoadExecute, "document-open", QStyle::SP_DialogOpenButton},
                    {"acOutput", "输出", &TfrmImageDisp::acOutputExecute, "document-save-as", QStyle::SP_DriveFDIcon},
                    {"acClear", "清空", &TfrmImageDisp::acClearExecute, "edit-clear", QStyle::SP_DialogResetButton},
                    {"acZoomIn", "放大", &TfrmImageDisp::acZoomInExecute, "zoom-in", QStyle::SP_ArrowUp},
                    {"acZoomOut", "缩小", &TfrmImageDisp::acZoomOutExecute, "zoom-out", QStyle::SP_ArrowDown},
                    {"acOriginal", "原始", &TfrmImageDisp::acOriginalExecute, "zoom-original", QStyle::SP_TitleBarNormalButton},
                    {"acFullScreen", "全屏", &TfrmImageDisp::acFullScreenExecute, "view-fullscreen", QStyle::SP_TitleBarMaxButton},
                    {"acSave", "保存", &TfrmImageDisp::acSaveExecute, "document-save", QStyle::SP_DialogSaveButton},
                    {"acCancel", "取消", &TfrmImageDisp::acCancelExecute, "window-close", QStyle::SP_DialogCancelButton}};
    for (const auto &c : commands) {
        QAction *a = addCommand(c.name, QString::fromUtf8(c.caption), c.slot);
        a->setIcon(ToolIcons::icon(QLatin1String(c.icon), c.fallback, style()));
        menu->addAction(a);
        m_tools->addAction(a);
        if (c.slot == &TfrmImageDisp::acZoomInExecute)
            acZoomIn = a;
        if (c.slot == &TfrmImageDisp::acZoomOutExecute)
            acZoomOut = a;
    }

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setWidget(Image1);
    m_scroll->setAlignment(Qt::AlignCenter);
    // Not resizable, so the label keeps the size refresh gives it and the scroll area scrolls over
    // it.
    m_scroll->setWidgetResizable(false);

    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_panelPath->setObjectName(QStringLiteral("StatusPanel0"));
    m_panelSize->setObjectName(QStringLiteral("StatusPanel1"));
    m_panelZoom->setObjectName(QStringLiteral("StatusPanel2"));
    StatusBar1->addWidget(m_panelPath, 1);
    StatusBar1->addWidget(m_panelSize);
    StatusBar1->addWidget(m_panelZoom);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->setMenuBar(m_menu);
    lay->addWidget(m_tools);
    lay->addWidget(m_scroll, 1);
    lay->addWidget(StatusBar1);

    // As large as the screen, less 30 pixels of height.
    if (QScreen *screen = this->screen()) {
        const QRect r = screen->availableGeometry();
        // The width is the available width; the height is the full screen height less 30, but
        // never under 200.
        resize(r.width(), qMax(200, screen->geometry().height() - 30));
    }
    // Runs only after acZoomIn and acZoomOut exist, since refresh uses both.
    refresh();
}

TfrmImageDisp::~TfrmImageDisp() = default;

QAction *TfrmImageDisp::addCommand(const char *name, const QString &caption, void (TfrmImageDisp::*slot)())
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
}

QString TfrmImageDisp::ChoosePicture(const QString &currentPath)
{
    refresh();
    // After "清空" and then "保存" the returned path is empty.
    return exec() == QDialog::Accepted ? m_path : currentPath;
}

// Bytes and format are cleared, so an image set this way cannot be exported as GIF.
void TfrmImageDisp::setPicture(const QImage &image, const QString &path)
{
    m_image = image;
    m_path = path;
    m_bytes.clear();
    m_format.clear();
    m_step = OriginalStep;
    refresh();
}

bool TfrmImageDisp::showFile(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    QFile f(file);
    QByteArray bytes;
    // A file that will not open leaves the bytes empty; the reader then yields a null image and
    // the error is shown.
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    // The bytes are read through a buffer so the same bytes can be kept for a later GIF export.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowMess(QStringLiteral("读取文件：") + file + QStringLiteral("时发生错误！") + QLatin1Char('\r')
                     + QStringLiteral("该文件不是标准格式的文件，或者该文件已经被损坏！"),
                 MessError, this);
        return false;
    }
    m_image = image;
    m_path = file;
    m_bytes = bytes;
    m_format = format.toLower();
    m_step = OriginalStep;
    refresh();
    return true;
}

// A non-matching suffix is appended rather than replaced: "a.png" written as type 1 becomes
// "a.png.jpg".
bool TfrmImageDisp::writePicture(const QString &file, int type)
{
    if (m_image.isNull() || file.isEmpty())
        return false;
    QString name = file;
    const QString suffix = QFileInfo(name).suffix().toLower();
    QByteArray data;
    switch (type) {
    case 1: {
        if (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg"))
            name += QStringLiteral(".jpg");
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "jpeg");
        break;
    }
    case 2:
        if (m_format != "gif") {
            ShowMess(QStringLiteral("只有从GIF文件载入的图像才能输出为GIF文件！"), MessWarning, this);
            return false;
        }
        if (suffix != QLatin1String("gif"))
            name += QStringLiteral(".gif");
        // GIF output writes the loaded file's bytes unchanged, with no re-encoding.
        data = m_bytes;
        break;
    case 3: {
        if (suffix != QLatin1String("bmp"))
            name += QStringLiteral(".bmp");
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "bmp");
        break;
    }
    default: {
        if (suffix != QLatin1String("png"))
            name += QStringLiteral(".png");
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "png");
        break;
    }
    }
    QSaveFile out(name);
    // Empty data, for example from a failed encoding, is reported as a write error; QSaveFile
    // replaces the target only on commit.
    if (data.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        ShowMess(QStringLiteral("写入文件：") + name + QStringLiteral("时发生错误！"), MessError, this);
        return false;
    }
    return true;
}

void TfrmImageDisp::acLoadExecute()
{
    // The dialog opens in the folder of the current path.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("载入"), QFileInfo(m_path).absolutePath(), kOpenFilter);
    if (!file.isEmpty())
        showFile(file);
}

void TfrmImageDisp::acOutputExecute()
{
    if (m_image.isNull())
        return;
    QString selected = kSaveFilters.first();
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("输出"), QString(),
                                                      kSaveFilters.join(QStringLiteral(";;")), &selected);
    if (file.isEmpty())
        return;
    writePicture(file, int(kSaveFilters.indexOf(selected)) + 1);
}

void TfrmImageDisp::acClearExecute()
{
    m_image = QImage();
    m_path.clear();
    m_bytes.clear();
    m_format.clear();
    m_step = OriginalStep;
    refresh();
}

void TfrmImageDisp::setStep(int step)
{
    m_step = qBound(1, step, int(StepCount));
    refresh();
}

void TfrmImageDisp::acZoomInExecute()
{
    setStep(m_step + 1);
}

void TfrmImageDisp::acZoomOutExecute()
{
    setStep(m_step - 1);
}

void TfrmImageDisp::acOriginalExecute()
{
    setStep(OriginalStep);
}

void TfrmImageDisp::acFullScreenExecute()
{
    // Full screen hides the menu, toolbar and status bar and drops the frame; Escape calls
    // leaveFullScreen to bring them back.
    m_fullScreen = true;
    m_menu->hide();
    m_tools->hide();
    StatusBar1->hide();
    setWindowFlag(Qt::FramelessWindowHint, true);
    showFullScreen();
}

void TfrmImageDisp::leaveFullScreen()
{
    m_fullScreen = false;
    setWindowFlag(Qt::FramelessWindowHint, false);
    m_menu->show();
    m_tools->show();
    StatusBar1->show();
    showNormal();
}

void TfrmImageDisp::acSaveExecute()
{
    accept();
}

void TfrmImageDisp::acCancelExecute()
{
    reject();
}

void TfrmImageDisp::refresh()
{
    // Zoom in stops at step StepCount and zoom out at step 1.
    acZoomIn->setEnabled(m_step < StepCount);
    acZoomOut->setEnabled(m_step > 1);
    if (m_image.isNull()) {
        Image1->clear();
        Image1->resize(0, 0);
        m_panelSize->clear();
    } else {
        const double f = zoomFactor(m_step);
        // Each side is scaled and rounded with a minimum of 1: a 400x300 image at 0.05 becomes
        // 20x15.
        const QSize size(qMax(1, qRound(m_image.width() * f)), qMax(1, qRound(m_image.height() * f)));
        // At the original step the image is shown unscaled.
        const QImage shown = m_step == OriginalStep ? m_image : m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        Image1->setPixmap(QPixmap::fromImage(shown));
        Image1->resize(shown.size());
        // The size panel always shows the unscaled image size.
        m_panelSize->setText(QStringLiteral("%1x%2").arg(m_image.width()).arg(m_image.height()));
    }
    m_panelPath->setText(m_path);
    // The factor as a rounded percentage, e.g. 0.07 shows "7%".
    m_panelZoom->setText(QStringLiteral("%1%").arg(qRound(zoomFactor(m_step) * 100)));
}

void TfrmImageDisp::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *h = m_scroll->horizontalScrollBar();
    QScrollBar *v = m_scroll->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Escape:
        // In full screen, Escape only leaves full screen; a second Escape closes the dialog as
        // cancelled.
        if (m_fullScreen)
            leaveFullScreen();
        else
            reject();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Space:
    case Qt::Key_Slash:
        // Backspace, Space and slash all reset to the original size.
        acOriginalExecute();
        return;
    case Qt::Key_Left:
        // Arrow keys scroll by one single step, Page Up and Page Down by one page of the vertical
        // bar.
        h->setValue(h->value() - h->singleStep());
        return;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        return;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return;
    case Qt::Key_PageUp:
        v->setValue(v->value() - v->pageStep());
        return;
    case Qt::Key_PageDown:
        v->setValue(v->value() + v->pageStep());
        return;
    default:
        // Any other key goes to QDialog's default handling.
        QDialog::keyPressEvent(event);
    }
}
