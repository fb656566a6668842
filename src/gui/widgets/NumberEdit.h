#pragma once

#include <QAbstractSpinBox>

// A number typed as text, with spin buttons that step it within a range.
// The text is kept as the user typed it, even out of range or without a
// digit; whoever reads it decides what it means (as C's atoi would).
class NumberEdit final : public QAbstractSpinBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberEdit)

public:
    NumberEdit(int minimum, int maximum, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The user typed or stepped.
    void textEdited(const QString &text);

protected:
    StepEnabled stepEnabled() const override;

private:
    int number() const;

    int m_minimum;
    int m_maximum;
};
