/*
 * Makes push buttons whose accessible name drops the mnemonic "&", so "&Open" is read as "Open",
 * and that never become the default when focused; dialogButton adds a minimum size of 50 by 25.
 */
#include "widgets/DialogButton.h"

#include <QPushButton>

QPushButton *namedButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(QString(text).remove(u'&'));
    button->setAutoDefault(false);
    return button;
}

QPushButton *dialogButton(const QString &text, const QString &objectName, QWidget *parent)
{
    QPushButton *button = namedButton(text, objectName, parent);
    button->setMinimumSize(50, 25);
    return button;
}
