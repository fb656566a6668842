#pragma once

class QPushButton;
class QString;
class QWidget;

// A push button of a dialog's button row, named as it reads for screen
// readers, never taking Enter for itself, and at least 50 by 25 pixels; a
// wider text or font widens it.
QPushButton *dialogButton(const QString &text, const QString &objectName, QWidget *parent);
