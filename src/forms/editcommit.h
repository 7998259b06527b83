#pragma once

class QKeyEvent;
class QWidget;

// What the operator typed counts before a window acts on it. A number or date box takes its
// text as its value only when it is left or Enter is pressed, and a grid cell editor hands its
// text to the grid only when it closes; a save, an audit, a print or closing reached by a key
// or by a button that takes no focus would otherwise work with the value from before the
// typing. Every such path of a window commits the focused editor first:
//
//   EditCommit::commitFocused(this);   // before reading the fields
class EditCommit
{
public:
    // Commits the editor holding the focus inside `scope` (a number or date box, a cell editor
    // of a grid, a box inside a cell editor). Nothing happens when the focus is elsewhere.
    static void commitFocused(QWidget *scope);

    // Whether a key press stands for a command of the window (Ctrl or Alt with a key, a
    // function key) rather than for editing text; copy, paste, undo, select-all and the moves
    // by words stay the editor's.
    static bool isCommandKey(const QKeyEvent *event);
};
