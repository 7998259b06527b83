#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStyle>

#include <functional>

// One row of a window's tool table: the button's id and object name, its caption and image,
// the keys that press it and when it may be pressed. GridWindowShell builds the toolbar from a
// list of rows; a row without an object name is a separator.
//
//   {ToolNew, "tbNew", "新增", "document-new", QStyle::SP_FileIcon, {Qt::CTRL | Qt::Key_A},
//    [this] { tbNewClick(); }, [this] { return browsing(); }}
struct ToolSpec {
    int id = -1;
    const char *objectName = nullptr;
    QString caption;
    // A freedesktop icon name, looked up in the icon theme; the style's pixmap when missing.
    QString icon;
    QStyle::StandardPixmap fallback = QStyle::SP_CustomBase;
    // Keys that press the button from anywhere in the window. Plain editing keys (Home, End,
    // Delete) are left to a text field that has the focus.
    QList<QKeyCombination> keys;
    std::function<void()> run;
    // Whether the button is enabled now; empty: always. GridWindowShell::updateTools() applies it.
    std::function<bool()> enabledWhen;

    bool isSeparator() const { return objectName == nullptr; }
    static ToolSpec separator() { return {}; }
};
