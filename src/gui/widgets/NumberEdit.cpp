/*
 * A spin box whose line-edit text is never checked or rewritten: validate accepts any input, and
 * the text is read as a number through atoiClamped only to step it or to decide which arrows are
 * enabled. Edits made by the user and steps both come out as textEdited, while setText stays
 * silent.
 */
#include "widgets/NumberEdit.h"

#include "common/LeadingNumber.h"

#include <QLineEdit>
#include <QStyle>

#include <algorithm>

NumberEdit::NumberEdit(int minimum, int maximum, QWidget *parent)
    : QAbstractSpinBox(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    // QLineEdit::textEdited fires only for the user's own edits, so setText never emits this
    // signal.
    connect(lineEdit(), &QLineEdit::textEdited, this, &NumberEdit::textEdited);
}

QString NumberEdit::text() const
{
    return lineEdit()->text();
}

void NumberEdit::setText(const QString &text)
{
    lineEdit()->setText(text);
    update();
}

int NumberEdit::number() const
{
    return atoiClamped(text());
}

// A step starts from the number the text begins with and lands in range.
void NumberEdit::stepBy(int steps)
{
    // Adding in 64 bits keeps number() plus steps from overflowing before the clamp: with "120" in
    // a range of 0 to 100, one step up gives 100.
    const qint64 stepped = qint64(number()) + steps;
    const int value = int(std::clamp<qint64>(stepped, m_minimum, m_maximum));
    lineEdit()->setText(QString::number(value));
    lineEdit()->selectAll();
    // Emitted by hand, because the setText above does not emit textEdited.
    Q_EMIT textEdited(text());
}

QValidator::State NumberEdit::validate(QString &, int &) const
{
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled NumberEdit::stepEnabled() const
{
    // A read-only editor enables neither arrow.
    if (isReadOnly())
        return StepNone;
    const int value = number();
    StepEnabled enabled = StepNone;
    if (value < m_maximum)
        enabled |= StepUpEnabled;
    if (value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

// Room for the largest number of the range, like a spin box.
QSize NumberEdit::sizeHint() const
{
    QSize hint = QAbstractSpinBox::sizeHint();
    // The widest text is the maximum plus two more characters, with two scroll-bar extents added
    // for the frame and arrows.
    const QString widest = QString::number(m_maximum) + QStringLiteral("00");
    hint.setWidth(std::max(hint.width(),
        fontMetrics().horizontalAdvance(widest)
            + 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    return hint;
}
