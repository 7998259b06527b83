/*
 * Keeps a stack of installed DialogScript objects through g_script and m_previous. It routes the
 * Dialogs functions either to the current script or to real Qt dialogs and the desktop. A script
 * answer is taken from the front of its queue, and each file or input request logs its caption and
 * proposed name. A file request with nothing queued falls back to the accepting folder; a text
 * request with nothing queued counts as cancelled. Both paths return the same FileChoice shape,
 * with type indexes 1-based over the filter list.
 */
#include "dialogscript.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QStandardPaths>
#include <QUrl>

namespace {
DialogScript *g_script = nullptr;
}

// Scripts nest: a new one hides the current one and its destructor restores it, so they must be
// destroyed in reverse order of creation.
DialogScript::DialogScript() : m_previous(g_script) { g_script = this; }

DialogScript::~DialogScript() { g_script = m_previous; }

DialogScript *DialogScript::current() { return g_script; }

void DialogScript::chooseFile(const QString &fileName, int typeIndex) { m_files.append({true, fileName, typeIndex}); }

void DialogScript::cancelDialog() { m_files.append({false, QString(), 0}); }

void DialogScript::enterText(const QString &text) { m_texts.append({true, text, 0}); }

void DialogScript::cancelInput() { m_texts.append({false, QString(), 0}); }

DialogScript::Answer DialogScript::takeFile(const QString &caption, const QString &proposedName, int typeIndex)
{
    // Logged before the answer is taken, so a cancelled dialog still shows up in proposed() and
    // captions().
    m_proposed << QStringLiteral("%1|%2").arg(proposedName).arg(typeIndex);
    m_captions << caption;
    if (!m_files.isEmpty())
        return m_files.takeFirst();
    // With folder "out" and proposed name "sub/report.csv" the answer is "out/report.csv",
    // accepted, with type 0 so the caller's type stands.
    if (!m_folder.isEmpty() && !proposedName.isEmpty())
        return {true, QDir(m_folder).filePath(QFileInfo(proposedName).fileName()), 0};
    // No queued answer and no folder (or no proposed name): an unaccepted answer, which callers
    // treat as a cancel.
    return {};
}

DialogScript::Answer DialogScript::takeText(const QString &caption, const QString &label)
{
    m_proposed << label;
    m_captions << caption;
    return m_texts.isEmpty() ? Answer{} : m_texts.takeFirst();
}

bool DialogScript::takeBusyCancel()
{
    // Each cancelBusyWork() call cancels one job.
    if (m_busyCancels <= 0)
        return false;
    --m_busyCancels;
    return true;
}

bool DialogScript::open(const QString &fileName)
{
    m_opened << fileName;
    // The name is logged whether or not the open is set to succeed.
    return m_openSucceeds;
}

namespace Dialogs {

namespace {

FileChoice fromScript(DialogScript *s, const QString &caption, const QString &proposedName, int typeIndex, int types)
{
    const DialogScript::Answer a = s->takeFile(caption, proposedName, typeIndex);
    FileChoice c;
    // A blank name counts as cancelled even when the script accepted it.
    c.accepted = a.accepted && !a.fileName.trimmed().isEmpty();
    c.fileName = a.fileName;
    // Type 0 keeps the preselected type; when filters exist, any type is clamped to 1..types, so a
    // script asking for type 5 of 3 filters gets 3.
    c.typeIndex = a.typeIndex > 0 ? a.typeIndex : typeIndex;
    if (types > 0)
        c.typeIndex = std::clamp(c.typeIndex, 1, types);
    return c;
}

FileChoice run(QFileDialog &dlg, const QStringList &filters, int typeIndex)
{
    FileChoice c;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return c;
    c.fileName = dlg.selectedFiles().first();
    c.accepted = !c.fileName.trimmed().isEmpty();
    // indexOf() gives -1 for an unknown filter, so chosen becomes 0 and the preselected type is
    // kept; otherwise chosen is the 1-based position.
    const int chosen = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    c.typeIndex = chosen > 0 ? chosen : typeIndex;
    return c;
}

} // namespace

FileChoice saveFile(QWidget *parent, const QString &caption, const QString &proposedName, const QStringList &filters,
                    int typeIndex)
{
    // Clamped before both paths, so filters.at(typeIndex - 1) below stays in range; with no
    // filters the type is 1.
    typeIndex = filters.isEmpty() ? 1 : std::clamp(typeIndex, 1, int(filters.size()));
    if (DialogScript *s = DialogScript::current())
        return fromScript(s, caption, proposedName, typeIndex, int(filters.size()));
    QFileDialog dlg(parent, caption);
    dlg.setObjectName(QStringLiteral("SaveFileDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        dlg.selectNameFilter(filters.at(typeIndex - 1));
    }
    const QFileInfo proposed(proposedName);
    // A full path is split into the starting folder and the file name; a bare name starts in
    // defaultFolder().
    if (proposed.isAbsolute()) {
        dlg.setDirectory(proposed.absolutePath());
        dlg.selectFile(proposed.fileName());
    } else {
        dlg.setDirectory(defaultFolder());
        dlg.selectFile(proposedName);
    }
    return run(dlg, filters, typeIndex);
}

FileChoice openFile(QWidget *parent, const QString &caption, const QString &folder, const QStringList &filters)
{
    if (DialogScript *s = DialogScript::current())
        return fromScript(s, caption, folder, 1, int(filters.size()));
    QFileDialog dlg(parent, caption, folder);
    dlg.setObjectName(QStringLiteral("OpenFileDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (!filters.isEmpty())
        dlg.setNameFilters(filters);
    return run(dlg, filters, 1);
}

bool getText(QWidget *parent, const QString &caption, const QString &label, QString *text, bool masked)
{
    if (DialogScript *s = DialogScript::current()) {
        const DialogScript::Answer a = s->takeText(caption, label);
        // The script's text arrives in the answer's fileName field.
        if (a.accepted && text)
            *text = a.fileName;
        return a.accepted;
    }
    bool ok = false;
    // A masked box starts empty; an unmasked one starts with the caller's current text.
    const QString value = QInputDialog::getText(parent, caption, label, masked ? QLineEdit::Password : QLineEdit::Normal,
                                                masked || !text ? QString() : *text, &ok);
    if (ok && text)
        *text = value;
    return ok;
}

bool chooseFolder(QWidget *parent, const QString &caption, const QString &folder, QString *chosen)
{
    if (DialogScript *s = DialogScript::current()) {
        // Type 0 is passed, so a folder answer is a file answer without a type.
        const DialogScript::Answer a = s->takeFile(caption, folder, 0);
        if (a.accepted && chosen)
            *chosen = a.fileName;
        return a.accepted;
    }
    const QString dir = QFileDialog::getExistingDirectory(parent, caption, folder);
    // An empty result is how getExistingDirectory() reports a cancel.
    if (dir.isEmpty())
        return false;
    if (chosen)
        *chosen = dir;
    return true;
}

QString defaultFolder()
{
    // A script's accepting folder takes precedence, so tests never touch the real documents
    // folder.
    if (DialogScript *s = DialogScript::current(); s && !s->acceptFolder().isEmpty())
        return s->acceptFolder();
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location is used only when it names an existing folder; otherwise the home
    // folder is used.
    if (!docs.isEmpty() && QFileInfo(docs).isDir())
        return docs;
    return QDir::homePath();
}

bool openWithDesktop(const QString &fileName)
{
    // Under a script nothing is started: the request is logged and the script's preset result is
    // returned.
    if (DialogScript *s = DialogScript::current())
        return s->open(fileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

bool openAddress(const QString &url)
{
    if (DialogScript *s = DialogScript::current())
        return s->open(url);
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace Dialogs
