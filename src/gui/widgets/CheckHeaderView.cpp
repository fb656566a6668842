#include "widgets/CheckHeaderView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

CheckHeaderView::CheckHeaderView(int checkSection, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_checkSection(checkSection)
{
    // Reachable with Tab, so Space can tick the box without a mouse.
    setFocusPolicy(Qt::TabFocus);
    setSectionsClickable(true);
}

void CheckHeaderView::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    viewport()->update();
    Q_EMIT toggled(checked);
}

QRect CheckHeaderView::boxIn(const QRect &section) const
{
    QStyleOptionButton box;
    box.initFrom(this);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    return QStyle::alignedRect(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
        indicator.size(), section.adjusted(margin, 0, -margin, 0));
}

QRect CheckHeaderView::boxRect() const
{
    const QRect section(
        sectionViewportPosition(m_checkSection), 0, sectionSize(m_checkSection), height());
    return boxIn(section).translated(viewport()->pos());
}

void CheckHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex != m_checkSection) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    QStyleOptionHeader header;
    initStyleOption(&header);
    initStyleOptionForIndex(&header, logicalIndex);
    header.rect = rect;
    style()->drawControl(QStyle::CE_HeaderSection, &header, painter, this);

    QStyleOptionButton box;
    box.initFrom(this);
    box.rect = boxIn(rect);
    box.state |= m_checked ? QStyle::State_On : QStyle::State_Off;
    if (hasFocus())
        box.state |= QStyle::State_HasFocus;
    if (m_pressed)
        box.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    if (hasFocus()) {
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

bool CheckHeaderView::onBoxSection(const QPoint &position) const
{
    return logicalIndexAt(position) == m_checkSection;
}

void CheckHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onBoxSection(event->position().toPoint())) {
        m_pressed = true;
        viewport()->update();
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void CheckHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        viewport()->update();
        if (onBoxSection(event->position().toPoint()))
            setChecked(!m_checked);
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void CheckHeaderView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
        setChecked(!m_checked);
        event->accept();
        return;
    }
    QHeaderView::keyPressEvent(event);
}

void CheckHeaderView::focusInEvent(QFocusEvent *event)
{
    QHeaderView::focusInEvent(event);
    viewport()->update();
}

void CheckHeaderView::focusOutEvent(QFocusEvent *event)
{
    QHeaderView::focusOutEvent(event);
    viewport()->update();
}
