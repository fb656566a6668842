/*
 * Draws a horizontal header whose listed sections hold a check box before the label, and keeps the
 * ticked sections in m_checked. A mouse press on such a section marks it pressed and draws it
 * sunken; a release over the same section flips it. Space or Select flips the box at m_focus, and
 * Left and Right cycle m_focus through m_checkSections. Every change goes through setChecked,
 * which refreshes the screen-reader description, repaints and emits toggled, while other sections
 * and keys get QHeaderView's handling.
 */
#include "widgets/CheckHeaderView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

CheckHeaderView::CheckHeaderView(QList<int> checkSections, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_checkSections(std::move(checkSections))
{
    // Reachable with Tab, so Space can tick the box without a mouse.
    setFocusPolicy(Qt::TabFocus);
    setSectionsClickable(true);
    // The description needs the header text, which exists only once the model gives the header its
    // sections.
    connect(this, &QHeaderView::sectionCountChanged, this, &CheckHeaderView::describeFocusedBox);
}

void CheckHeaderView::describeFocusedBox()
{
    const int section = focusSection();
    const QString label
        = model() ? model()->headerData(section, orientation()).toString() : QString();
    setAccessibleDescription(label
        + (isChecked(section) ? QStringLiteral(" check box, checked")
                              : QStringLiteral(" check box, not checked")));
}

void CheckHeaderView::setChecked(int section, bool checked)
{
    // A call that changes nothing, or names a section without a box, returns at once: toggled
    // fires only on a real change, and m_checked never holds a duplicate or a section without a
    // box.
    if (checked == isChecked(section) || !m_checkSections.contains(section))
        return;
    if (checked)
        m_checked.append(section);
    else
        m_checked.removeAll(section);
    // The description always speaks of the focused box, whichever box changed.
    describeFocusedBox();
    viewport()->update();
    Q_EMIT toggled(section, checked);
}

QRect CheckHeaderView::boxIn(const QRect &section) const
{
    QStyleOptionButton box;
    box.initFrom(this);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // The box takes the style's check-indicator size and sits at the section's leading edge,
    // centred vertically, inside the header margin on both sides; alignedRect mirrors the position
    // for right-to-left layouts.
    return QStyle::alignedRect(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
        indicator.size(), section.adjusted(margin, 0, -margin, 0));
}

QRect CheckHeaderView::boxRect(int section) const
{
    const QRect sectionRect(sectionViewportPosition(section), 0, sectionSize(section), height());
    // sectionViewportPosition already allows for scrolling and is relative to the viewport; the
    // translation turns it into header coordinates.
    return boxIn(sectionRect).translated(viewport()->pos());
}

void CheckHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!m_checkSections.contains(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    QStyleOptionHeader header;
    initStyleOption(&header);
    initStyleOptionForIndex(&header, logicalIndex);
    header.rect = rect;
    // Only the section's background and frame are drawn here; the label is drawn last, after the
    // box.
    style()->drawControl(QStyle::CE_HeaderSection, &header, painter, this);

    QStyleOptionButton box;
    box.initFrom(this);
    box.rect = boxIn(rect);
    box.state |= isChecked(logicalIndex) ? QStyle::State_On : QStyle::State_Off;
    // The focus ring goes only on the box that Space would tick, and only while the header has the
    // focus.
    const bool focused = hasFocus() && logicalIndex == focusSection();
    if (focused)
        box.state |= QStyle::State_HasFocus;
    if (m_pressed == logicalIndex)
        box.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = box.rect.adjusted(-1, -1, 1, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }

    // The label follows the box.
    header.rect = rect.adjusted(box.rect.right() - rect.left() + 4, 0, 0, 0);
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    style()->drawControl(QStyle::CE_HeaderLabel, &header, painter, this);
}

int CheckHeaderView::boxSectionAt(const QPoint &position) const
{
    const int section = logicalIndexAt(position);
    // Any point in a boxed section counts, not just the box; a point outside every section gives
    // logicalIndexAt's -1.
    return m_checkSections.contains(section) ? section : -1;
}

void CheckHeaderView::mousePressEvent(QMouseEvent *event)
{
    // A press only marks the section. It is kept from QHeaderView, so it does not count as a click
    // on the section.
    if (const int section = boxSectionAt(event->position().toPoint());
        event->button() == Qt::LeftButton && section >= 0) {
        m_pressed = section;
        viewport()->update();
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void CheckHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release anywhere ends the press, but it flips the box only over the section that was
    // pressed, so dragging away cancels.
    if (m_pressed >= 0 && event->button() == Qt::LeftButton) {
        const int section = m_pressed;
        m_pressed = -1;
        viewport()->update();
        if (boxSectionAt(event->position().toPoint()) == section)
            setChecked(section, !isChecked(section));
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void CheckHeaderView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
        // With no boxed sections, QList::value gives 0 from focusSection, and setChecked ignores
        // it because 0 is not in the list.
        setChecked(focusSection(), !isChecked(focusSection()));
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Right in a left-to-right layout, or Left in a right-to-left one, moves to the next box.
        const int step
            = (event->key() == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight) ? 1 : -1;
        const int count = int(m_checkSections.size());
        // Wraps both ways: with three boxes, 2 plus 1 gives 0, and 0 minus 1 plus 3 gives 2.
        m_focus = (m_focus + step + count) % count;
        describeFocusedBox();
        viewport()->update();
        break;
    }
    default:
        // Returning here leaves Tab and other keys unaccepted after the base class has handled
        // them.
        QHeaderView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CheckHeaderView::focusInEvent(QFocusEvent *event)
{
    QHeaderView::focusInEvent(event);
    // The focus ring appears and disappears only on a repaint.
    viewport()->update();
}

void CheckHeaderView::focusOutEvent(QFocusEvent *event)
{
    QHeaderView::focusOutEvent(event);
    viewport()->update();
}
