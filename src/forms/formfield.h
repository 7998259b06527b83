#pragma once

#include "data/sqlstatement.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

// One field of a header or an editor: what it is called, what it shows, where its value comes
// from and goes to, and where it sits. A form is a table of these rows; FormBinder builds and
// runs it.
//
//   {.name = "edtName", .caption = "名    称：", .column = "F_Name", .param = "Name", .row = 0, .col = 1}
struct FormField {
    enum class Kind {
        Text,   // a line edit
        Number, // a number field (NumberEdit)
        Money,  // a number field whose value is stored rounded to four decimals
        Date,   // a date picker
        OptionalDate, // a date picker with a check box; unchecked is "no date" (1900-08-14)
        Memo,   // several lines; Tab leaves it
        Combo,  // an editable drop-down list: `items`, or `list` refilled when it is entered
        Picker, // a line edit with a pick button (supplier, employee, goods, goods type)
        Check,  // a check box carrying its own caption
    };
    // What a date field shows for a missing date (none, or before 1901-08-14).
    enum class MissingDate {
        Today,    // the current date
        ZeroDate, // 1899-12-30, the zero date of the date fields; the sentinel shows as stored
    };

    const char *name = "";          // the object name
    QString caption{};              // the label (a check box's own text)
    Kind kind = Kind::Text;
    const char *column = nullptr;   // the row's column the field shows; none: not shown
    const char *param = nullptr;    // the statement parameter it fills; none: not collected
    bool trim = true;               // the text is collected trimmed
    QString required{};             // the message when it is left empty; empty: optional
    int row = 0;
    int col = 0;                    // in label and field pairs: field column 2 * col + 1
    int span = 1;                   // grid columns the field takes
    QStringList items{};            // a combo's fixed list
    SqlStatement list{};            // a combo's list, read again each time the field is entered
    QString pickTip{};              // the pick button's tool tip
    int width = 0;                  // the minimum width; 0: the layout's choice
    int decimals = 4;               // a number's decimals kept
    const char *labelName = nullptr; // the label's object name, for a caption set later
    int height = 0;                 // a memo's height in pixels; 0: three lines; -1: the room left
    MissingDate missingDate = MissingDate::Today;
    bool keepOnClear = false;       // clearing leaves the value
    QWidget *widget = nullptr;      // a field the window made itself, only placed and labelled
};
