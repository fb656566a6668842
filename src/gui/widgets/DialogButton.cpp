#include "widgets/DialogButton.h"

#include <QPushButton>

QPushButton *dialogButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    button->setMinimumSize(50, 25);
    return button;
}
