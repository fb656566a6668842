/*
 * Checks that DialogPrompts shows its questions and notices in message boxes on the window it is
 * given, with plain text, the expected icon, and the answer taken from the button clicked.
 * askYesNo and inform block inside the box's own event loop, so whenBoxOpens arms a polling timer
 * before the call; once a visible box appears, the timer records what the box showed and clicks a
 * button.
 */
#include "widgets/DialogPrompts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Acts on the window's message box once it is open, as a person would.
void whenBoxOpens(QWidget &window, std::function<void(QMessageBox &)> act)
{
    // The timer is a child of the window, so it is deleted with the window even if no box ever
    // appears.
    auto *poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, poll, [&window, poll, act] {
        auto *box = window.findChild<QMessageBox *>();
        if (!box || !box->isVisible())
            return;
        // Deletion is deferred because this lambda is running inside the timer's own timeout
        // emission.
        poll->deleteLater();
        act(*box);
    });
    poll->start(10);
}

} // namespace

class TestDialogPrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionIsTheWindowsPlainTextBox_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::addColumn<bool>("answer");

        QTest::newRow("yes") << QMessageBox::Yes << true;
        QTest::newRow("no") << QMessageBox::No << false;
    }

    void questionIsTheWindowsPlainTextBox()
    {
        QFETCH(QMessageBox::StandardButton, button);
        QFETCH(bool, answer);

        QWidget window;
        window.show();
        DialogPrompts prompts;
        prompts.setWindow(&window);
        QString caption;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Copies the box's title, text, format and icon before the click ends the box, so they can
        // be compared after askYesNo returns.
        whenBoxOpens(window, [&](QMessageBox &box) {
            caption = box.windowTitle();
            text = box.text();
            format = box.textFormat();
            icon = box.icon();
            box.button(button)->click();
        });

        // An archive's name that looks like markup shows as typed.
        QCOMPARE(prompts.askYesNo(u"Remove <b>set</b> & more?"_s, u"Tarvo"_s), answer);
        QCOMPARE(caption, u"Tarvo"_s);
        QCOMPARE(text, u"Remove <b>set</b> & more?"_s);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::Question);
    }

    void informationBoxHasItsIconAndOk()
    {
        QWidget window;
        window.show();
        // Passes the window to the constructor, the other way of setting it besides setWindow.
        DialogPrompts prompts(&window);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenBoxOpens(window, [&](QMessageBox &box) {
            icon = box.icon();
            box.button(QMessageBox::Ok)->click();
        });

        prompts.inform(u"Done"_s, u"Tarvo"_s);
        QCOMPARE(icon, QMessageBox::Information);
    }
};

QTEST_MAIN(TestDialogPrompts)
#include "tst_dialogprompts.moc"
