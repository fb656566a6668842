/*
 * Builds the fixed-size About dialog. The icon is shown at the style's message-box size beside the
 * program name. The version string is split at its last dot into a version line and a build line.
 * A note names the libraries along with the running Qt version, and an OK button closes the
 * dialog.
 */
#include "tarvo/AboutTarvo.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *plainLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps the version and the notes from being read as rich text. The accessible name
    // repeats the text for screen readers.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    label->setAccessibleName(text);
    return label;
}

} // namespace

AboutTarvo::AboutTarvo(const QString &version, const QIcon &icon, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"aboutTarvo"_s);
    setWindowTitle(u"About Tarvo"_s);
    setAccessibleName(windowTitle());

    const qsizetype lastDot = version.lastIndexOf(u'.');
    auto *iconLabel = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));

    auto *name = plainLabel(u"Tarvo"_s, u"aboutName"_s, this);
    QFont bigger = name->font();
    bigger.setBold(true);
    // The name is half again the label's own size, so 10 pt becomes 15 pt.
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    name->setFont(bigger);

    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(plainLabel(version.left(lastDot), u"aboutVersion"_s, this));
    texts->addWidget(plainLabel(u"Build: "_s + version.mid(lastDot + 1), u"aboutBuild"_s, this));
    auto *libraries = plainLabel(
        u"Tarvo unpacks RAR sets with the UnRAR library and ZIP archives with libzip; its "
        "windows are drawn with Qt %1. It comes without any warranty: keep copies of what "
        "you cannot download again."_s.arg(QString::fromLatin1(qVersion())),
        u"aboutLibraries"_s, this);
    libraries->setWordWrap(true);
    texts->addWidget(libraries);

    auto *top = new QHBoxLayout;
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(u"OK"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // SetFixedSize sizes the dialog to its layout's size hint, so the wrapping library note's
    // minimum of 320 pixels sets the dialog's width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    libraries->setMinimumWidth(320);
}
