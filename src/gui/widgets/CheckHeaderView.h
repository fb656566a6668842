#pragma once

#include <QHeaderView>

// A horizontal header with a check box in one section, ticked by a click on
// that section or by Space while the header has the focus. The box only
// reports: whoever listens decides what a tick does and when it goes back.
class CheckHeaderView final : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckHeaderView)

public:
    explicit CheckHeaderView(int checkSection, QWidget *parent = nullptr);

    int checkSection() const { return m_checkSection; }
    bool isChecked() const { return m_checked; }
    // Emits toggled when the state changes.
    void setChecked(bool checked);
    // Where the box is drawn, in the header's coordinates.
    QRect boxRect() const;

Q_SIGNALS:
    void toggled(bool checked);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect boxIn(const QRect &section) const;
    bool onBoxSection(const QPoint &position) const;

    int m_checkSection;
    bool m_checked = false;
    bool m_pressed = false;
};
