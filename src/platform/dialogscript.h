#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Lets tests answer file and input dialogs in advance, cancel long work and see what the
// program asked the desktop to open, instead of showing dialogs and starting programs. While a
// script is installed no file or input dialog is shown and no program is started; a dialog with
// no queued answer counts as cancelled (unless proposed names are accepted, see below).
//
//   DialogScript script;
//   script.chooseFile(dir.filePath("out.csv"), 5);   // the next save/open dialog
//   window.tbExportClick();
class DialogScript
{
public:
    DialogScript();
    virtual ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    // The next file dialog returns this file name and type (the 1-based index of its filter;
    // 0 keeps the dialog's preselected type).
    void chooseFile(const QString &fileName, int typeIndex = 0);
    // The next file dialog is cancelled.
    void cancelDialog();
    // File dialogs without a queued answer accept their proposed name inside this folder.
    void acceptProposedIn(const QString &folder) { m_folder = folder; }
    QString acceptFolder() const { return m_folder; }
    // The next input dialog returns this text (or is cancelled).
    void enterText(const QString &text);
    void cancelInput();
    // The next long work with a progress dialog is cancelled by the operator at its first step.
    void cancelBusyWork() { ++m_busyCancels; }
    // Whether opening a file with the desktop's program succeeds.
    void setOpenSucceeds(bool ok) { m_openSucceeds = ok; }

    // What the dialogs were shown with: "proposed name|type index" for file dialogs, the label
    // for input dialogs, in order.
    const QStringList &proposed() const { return m_proposed; }
    // The captions of the dialogs shown, in order.
    const QStringList &captions() const { return m_captions; }
    // The files the program asked the desktop to open, in order.
    const QStringList &opened() const { return m_opened; }
    // The notices long work left in the status bar, in order.
    const QStringList &notices() const { return m_notices; }

    static DialogScript *current();

    struct Answer {
        bool accepted = false;
        QString fileName;
        int typeIndex = 0;
    };
    Answer takeFile(const QString &caption, const QString &proposedName, int typeIndex);
    Answer takeText(const QString &caption, const QString &label);
    bool takeBusyCancel();
    bool open(const QString &fileName);
    void recordNotice(const QString &text) { m_notices << text; }

private:
    QList<Answer> m_files;
    QList<Answer> m_texts;
    QStringList m_proposed;
    QStringList m_captions;
    QStringList m_opened;
    QStringList m_notices;
    QString m_folder;
    int m_busyCancels = 0;
    bool m_openSucceeds = true;
    DialogScript *m_previous = nullptr;
};

// File and input dialogs that a DialogScript answers in tests.
namespace Dialogs {

struct FileChoice {
    bool accepted = false;
    QString fileName;
    int typeIndex = 1;   // 1-based index of the chosen filter
};

// A save dialog with the proposed name (a bare name or a path) and the type preselected.
FileChoice saveFile(QWidget *parent, const QString &caption, const QString &proposedName, const QStringList &filters,
                    int typeIndex = 1);
// An open dialog starting in the folder.
FileChoice openFile(QWidget *parent, const QString &caption, const QString &folder, const QStringList &filters);
// A text input box (its typed characters hidden when masked); false when cancelled.
bool getText(QWidget *parent, const QString &caption, const QString &label, QString *text, bool masked = false);
// A folder dialog starting in `folder` (a script answers it as a file dialog); false when
// cancelled.
bool chooseFolder(QWidget *parent, const QString &caption, const QString &folder, QString *chosen);
// The folder save dialogs start in when the caller has no better one: the user's documents
// folder (the accepting folder of a test script).
QString defaultFolder();
// Asks the desktop to open a file with its program.
bool openWithDesktop(const QString &fileName);
// Asks the desktop to open an address (a web page, a new mail); a script records it.
bool openAddress(const QString &url);

} // namespace Dialogs
