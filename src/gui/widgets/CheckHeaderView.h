#pragma once

#include <QHeaderView>
#include <QList>

// A horizontal header with check boxes in some of its sections, ticked by
// a click on such a section, or by Space while the header has the focus
// (Left and Right pick the box). The boxes only report: whoever listens
// decides what a tick does and when it goes back.
class CheckHeaderView final : public QHeaderView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckHeaderView)

public:
    explicit CheckHeaderView(QList<int> checkSections, QWidget *parent = nullptr);

    bool isChecked(int section) const { return m_checked.contains(section); }
    // Emits toggled when the state changes.
    void setChecked(int section, bool checked);
    // Where a section's box is drawn, in the header's coordinates.
    QRect boxRect(int section) const;
    // The box Space ticks.
    int focusSection() const { return m_checkSections.value(m_focus); }

Q_SIGNALS:
    void toggled(int section, bool checked);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect boxIn(const QRect &section) const;
    // Tells screen readers which box Space ticks and whether it is ticked.
    void describeFocusedBox();
    // The section with a box under position, or -1.
    int boxSectionAt(const QPoint &position) const;

    QList<int> m_checkSections;
    QList<int> m_checked;
    int m_focus = 0; // index into m_checkSections
    int m_pressed = -1;
};
