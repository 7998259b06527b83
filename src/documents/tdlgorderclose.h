#pragma once

#include "orderclosing.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;
class TdmData;

// "订单结案" / "取消结案": the lines of one audited order with what was ordered, delivered,
// closed and is still outstanding; the clerk ticks the lines (all that can be closed, or all
// that are closed, at the start) and confirms. The change runs through OrderClosing; a refusal
// or failure is shown and the dialog stays open.
class TDlgOrderClose : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Close, Reopen };

    // Reads the order's lines (a failure is shown and the list stays empty: loaded() is false).
    TDlgOrderClose(TdmData &dm, const QString &orderCode, std::optional<qint64> version, Mode mode,
                   QWidget *parent = nullptr);

    bool loaded() const { return m_loaded; }
    // Whether any line can be chosen (something to close, or something closed).
    bool hasChoice() const;
    // Ticks exactly the lines of these goods codes (all choosable lines when empty).
    void choose(const QStringList &goodsCodes);
    // "确定": asks, then closes or reopens the ticked lines; accepts when done.
    void btnOkClick();

private:
    void fill();
    QList<qint64> chosenIds() const;

    TdmData &m_dm;
    QString m_code;
    std::optional<qint64> m_version;
    Mode m_mode;
    QList<OrderClosing::Line> m_lines;
    bool m_loaded = false;
    QTableWidget *lvLines;
    QPushButton *btnOk;
};
