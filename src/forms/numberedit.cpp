/*
 * Provides a spin box without arrows that edits a double and shows it through DisplayFormat,
 * either plainly or in a set format. When the text still equals the formatted current value,
 * valueFromText hands back the stored value rather than reparsing it, so decimals hidden by the
 * format survive. Validation keeps only the digits, points and minus signs, then rejects letters
 * that are not literals of the format.
 */
#include "numberedit.h"

#include "data/displayformat.h"

#include <QLineEdit>

NumberEdit::NumberEdit(QWidget *parent, int decimals) : QDoubleSpinBox(parent)
{
    setDecimals(decimals);
    // The range is ±1e15, wide enough for amounts; QDoubleSpinBox clamps entries to it.
    setRange(-1e15, 1e15);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With keyboard tracking off, the value changes only when the edit is committed (Enter or loss
    // of focus), not on each keystroke.
    setKeyboardTracking(false);
    // If the text is not acceptable when the edit is committed, the last good value comes back.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void NumberEdit::setDisplayFormat(const QString &format)
{
    m_format = format;
    // Re-show the value in the new format.
    lineEdit()->setText(textFromValue(value()));
}

QString NumberEdit::textFromValue(double value) const
{
    // With no format set, the value is shown as a plain number.
    if (m_format.isEmpty())
        return DisplayFormat::plainNumber(value);
    return DisplayFormat::formatNumber(value, m_format);
}

QString NumberEdit::numericPart(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            out += c;
    }
    return out;
}

double NumberEdit::valueFromText(const QString &text) const
{
    // The text shown for the value is the value itself, with every decimal it holds.
    if (text == textFromValue(value()))
        return value();
    const QString n = numericPart(text);
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok ? v : 0.0;
}

QValidator::State NumberEdit::validate(QString &input, int &) const
{
    const QString n = numericPart(input);
    // A half-typed number (nothing yet, a lone minus sign or a lone point) may still become valid,
    // so it is Intermediate rather than Invalid.
    if (n.isEmpty() || n == QLatin1String("-") || n == QLatin1String(".") || n == QLatin1String("-."))
        return QValidator::Intermediate;
    bool ok = false;
    n.toDouble(&ok);
    if (!ok)
        return QValidator::Invalid;
    // Letters other than the format's literals are not part of a number.
    for (const QChar c : input) {
        if (c.isLetter() && !m_format.contains(c))
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

void NumberEdit::fixup(QString &input) const
{
    // When no digit is left, the text becomes the formatted zero.
    if (numericPart(input).isEmpty())
        input = textFromValue(0);
}
