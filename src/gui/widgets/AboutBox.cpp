/*
 * Builds a fixed-size About dialog with the program's icon at message-box size beside its name in
 * bold type at one and a half times the normal size. Beneath the name come the version and build
 * number, both taken from one dotted string, then the word-wrapped description and a single OK
 * button that accepts. plainLabel makes every text label plain text, so a name is never read as
 * markup, and sets its accessible name to that text.
 */
#include "widgets/AboutBox.h"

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
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    label->setAccessibleName(text);
    return label;
}

} // namespace

AboutBox::AboutBox(
    const Program &program, const QString &version, const QIcon &icon, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"about"_s + program.name);
    setWindowTitle(u"About "_s + program.name);
    setAccessibleName(windowTitle());

    const qsizetype lastDot = version.lastIndexOf(u'.');
    auto *iconLabel = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));

    auto *name = plainLabel(program.name, u"aboutName"_s, this);
    QFont bigger = name->font();
    bigger.setBold(true);
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    name->setFont(bigger);

    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(
        plainLabel(program.versionLabel + version.left(lastDot), u"aboutVersion"_s, this));
    texts->addWidget(plainLabel(u"Build: "_s + version.mid(lastDot + 1), u"aboutBuild"_s, this));
    auto *libraries = plainLabel(program.description, u"aboutLibraries"_s, this);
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
    // The dialog takes its layout's size hint and cannot be resized by hand, so the description's
    // 320-pixel minimum width decides where its text wraps.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    libraries->setMinimumWidth(320);
}
