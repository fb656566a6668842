#pragma once

class QPushButton;
class QString;
class QWidget;

// A push button named as it reads for screen readers (without its
// mnemonic's "&") that never takes Enter for itself.
QPushButton *namedButton(const QString &text, const QString &objectName, QWidget *parent);

// A button of a dialog's button row: a named button at least 50 by 25
// pixels; a wider text or font widens it.
QPushButton *dialogButton(const QString &text, const QString &objectName, QWidget *parent);
