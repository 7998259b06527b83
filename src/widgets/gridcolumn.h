#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

#include <functional>
#include <optional>

// One column of a DataGrid: which field it shows and how.
struct GridColumn {
    enum class FooterType { None = 0, Text = 1, Sum = 2 };
    enum class SortMarker { None, Up, Down };
    // Horizontal alignment of cells and footer; Default follows the field (numbers right,
    // everything else left).
    enum class Align { Default, Left, Center, Right };

    QString fieldName;
    QString caption;
    int width = 80;
    bool visible = true;
    bool readOnly = false;
    Align alignment = Align::Default;
    Qt::Alignment titleAlignment = Qt::AlignCenter;
    QString displayFormat;          // number or date display format of the cells

    FooterType footerType = FooterType::None;
    QString footerValue;            // the footer's fixed text
    QString footerFormat;           // display format of a summing footer
    Align footerAlignment = Align::Default;

    SortMarker sortMarker = SortMarker::None;

    bool checkMark = false;         // a yes/no column: a check mark instead of 1/0
    bool editButton = false;        // an ellipsis button in the cells
    bool editButtonAlways = false;  // shown on every row, not only on the current cell

    // A window's own display rule: the text of a value (a blank for a placeholder date, a
    // caption for a flag); nothing: the display format applies. Not part of a saved layout.
    std::function<std::optional<QString>(const QVariant &value, const QString &format)> valueText;

    GridColumn() = default;
    GridColumn(const QString &field, const QString &title, int w = 80)
        : fieldName(field), caption(title), width(w) {}

    // Whether the cells show a check mark: columns marked so, the audit flag and the columns
    // whose title asks a yes/no question ("停用否").
    bool showsCheckMark() const
    {
        return checkMark || fieldName.compare(QLatin1String("F_checkFlag"), Qt::CaseInsensitive) == 0
               || caption.trimmed().endsWith(QChar(0x5426));   // 否
    }

    // Sets the format of the cells and of the footer together.
    void setFormat(const QString &format)
    {
        displayFormat = format;
        footerFormat = format;
    }
    // Cells and footer aligned alike.
    void setAlignment(Align a)
    {
        alignment = a;
        footerAlignment = a;
    }
    // A fixed-text footer.
    void setFooterText(const QString &text)
    {
        footerType = FooterType::Text;
        footerValue = text;
    }
    // A summing footer with the column's format.
    void setFooterSum()
    {
        footerType = FooterType::Sum;
        footerFormat = displayFormat;
    }
};
