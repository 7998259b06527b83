#pragma once

#include "reportdescriptor.h"

#include <QWidget>

#include <functional>

// Opens the document behind a report row in its own window, on the day it was entered, with the
// document selected - one table keyed by document kind. Receipts, returns and orders open as
// their MDI windows (or are brought to the front); invoices and payments open as a separate,
// modal window for this one purpose, leaving an open MDI window of their kind alone.
namespace ReportDocuments {

// Whether the operator holds the command of the kind's window and the program has the window.
bool canOpen(DocKind kind);
// Opens the document; false (nothing happens) when canOpen() is false.
bool open(const DocumentLink &link, QWidget *from);

// Shows a top-level window modally: returns when the window is closed (and destroyed).
void runModal(QWidget *window);

// The modal opening of a document window class T (invoices and payments).
template <class T>
void openModal(const DocumentLink &link, QWidget *from)
{
    Q_UNUSED(from);
    auto *w = new T();
    w->locateDocument(link.code, link.entryDate);
    runModal(w);
}

} // namespace ReportDocuments
