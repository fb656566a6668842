/*
 * Drives an OptionTree the way a keyboard and mouse user would. It checks that group, check, text,
 * radio and number rows read and write their values, that setters report no edits while user
 * actions do, and that focus reaches the row editors. Each test gets a fresh tree from init, built
 * by fill, shown and made active; cleanup destroys it again. The number test is data driven: it
 * steps typed text with the arrow keys against the range that fill gives the delay row.
 */
#include "Grab.h"
#include "widgets/NumberEdit.h"
#include "widgets/OptionTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A tree with one row of each kind, as an options page builds it.
void fill(OptionTree &tree)
{
    // The last argument is the parent row's key: list sits under clean, and the other rows sit
    // under general. The expandRow calls below open every parent, so clicks and arrow keys can
    // reach the child rows.
    tree.addGroup(u"general"_s, u"General"_s);
    tree.addCheck(u"clean"_s, u"Clean up"_s, false, u"general"_s);
    tree.addText(u"list"_s, u"Keep these: "_s, u"AVI,NFO"_s, u"clean"_s);
    tree.addRadioGroup(u"level"_s, u"Level"_s, { u"None"_s, u"Some"_s, u"All"_s }, 1, u"general"_s);
    // The delay row starts at 300, with 5 as its least and 1500 as its greatest value; the
    // stepping test below depends on these bounds.
    tree.addNumber(u"delay"_s, u"Delay: "_s, u"300"_s, 5, 1500, u"general"_s);
    tree.expandRow(u"general"_s);
    tree.expandRow(u"clean"_s);
    tree.expandRow(u"level"_s);
}

// Makes the row current the way arrow keys would.
void goTo(OptionTree &tree, const QString &key)
{
    // Focus comes first so that the key clicks the callers send next land on the tree.
    tree.setFocus();
    tree.setCurrentItem(tree.row(key), 0);
}

QTreeWidgetItem *choice(OptionTree &tree, int index)
{
    // Indexes 0 to 2 are None, Some and All, in the order fill adds them.
    return tree.row(u"level"_s)->child(index);
}

} // namespace

class TestOptionTree : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OptionTree> m_tree;

private Q_SLOTS:
    void init()
    {
        // A new tree for each test, so values and edits made by one test never carry into the
        // next.
        m_tree = std::make_unique<OptionTree>();
        fill(*m_tree);
        m_tree->resize(400, 300);
        m_tree->show();
        // Key clicks only take effect in an active window, so a tree that never gets focus fails
        // here rather than in a later check.
        QVERIFY(QTest::qWaitForWindowActive(m_tree.get()));
    }

    void cleanup() { m_tree.reset(); }

    void readsAndSetsEveryKindWithoutReportingAnEdit()
    {
        // The spy exists before any setter runs, so a count of 0 at the end shows that none of the
        // programmatic changes counts as a user edit.
        QSignalSpy edited(m_tree.get(), &OptionTree::edited);
        QCOMPARE(m_tree->value(u"clean"_s), 0);
        QCOMPARE(m_tree->value(u"level"_s), 1);
        QCOMPARE(m_tree->text(u"list"_s), u"AVI,NFO"_s);
        QCOMPARE(m_tree->text(u"delay"_s), u"300"_s);

        m_tree->setValue(u"clean"_s, 1);
        m_tree->setValue(u"level"_s, 2);
        m_tree->setText(u"list"_s, u"ISO"_s);
        // The text setter keeps the text as given, even on a number row, with no check against its
        // digits or range.
        m_tree->setText(u"delay"_s, u"no digits"_s);
        QCOMPARE(m_tree->value(u"clean"_s), 1);
        QCOMPARE(m_tree->value(u"level"_s), 2);
        QCOMPARE(m_tree->text(u"list"_s), u"ISO"_s);
        QCOMPARE(m_tree->text(u"delay"_s), u"no digits"_s);
        // A value that names no choice chooses none.
        m_tree->setValue(u"level"_s, 7);
        QCOMPARE(m_tree->value(u"level"_s), -1);
        QCOMPARE(edited.count(), 0);

        // After removeAllRows, lookups by key find nothing: row gives null and text gives an empty
        // string, with no failure.
        m_tree->removeAllRows();
        QCOMPARE(m_tree->topLevelItemCount(), 0);
        QVERIFY(!m_tree->row(u"clean"_s));
        QCOMPARE(m_tree->text(u"list"_s), QString());
    }

    void spaceTicksAndChoosesLikeAClick()
    {
        QSignalSpy edited(m_tree.get(), &OptionTree::edited);
        goTo(*m_tree, u"clean"_s);
        // Space on a check row toggles it and reports one edit, as a click would.
        QTest::keyClick(m_tree.get(), Qt::Key_Space);
        QCOMPARE(m_tree->value(u"clean"_s), 1);
        QCOMPARE(edited.count(), 1);

        // Down from the last choice's sibling rows: onto "All", then Space.
        m_tree->setCurrentItem(choice(*m_tree, 1), 0);
        QTest::keyClick(m_tree.get(), Qt::Key_Down);
        QCOMPARE(m_tree->currentItem(), choice(*m_tree, 2));
        QTest::keyClick(m_tree.get(), Qt::Key_Space);
        QCOMPARE(m_tree->value(u"level"_s), 2);
        // Choosing All unticks Some, so only one choice in the group is ticked at a time.
        QCOMPARE(choice(*m_tree, 1)->checkState(0), Qt::Unchecked);
        // The chosen one stays chosen when pressed again.
        QTest::keyClick(m_tree.get(), Qt::Key_Space);
        QCOMPARE(m_tree->value(u"level"_s), 2);

        // A mouse click on the box does the same.
        const QModelIndex general = m_tree->model()->index(0, 0);
        // Row 0 of the top level is the General group, and its first child is the Clean up row;
        // the label check below confirms this.
        const QModelIndex clean = m_tree->model()->index(0, 0, general);
        QCOMPARE(clean.data().toString(), u"Clean up"_s);
        QStyleOptionViewItem box;
        box.initFrom(m_tree.get());
        box.rect = m_tree->visualRect(clean);
        // Where the style places the check indicator depends on the features it is told about;
        // with a box and text, the rect matches where the view paints the box, so the click hits
        // the box and not the label.
        box.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        box.text = clean.data().toString();
        const QRect indicator = m_tree->style()->subElementRect(
            QStyle::SE_ItemViewItemCheckIndicator, &box, m_tree.get());
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, indicator.center());
        QCOMPARE(m_tree->value(u"clean"_s), 0);
        // The count covers every edit made in this test, not just the click.
        QCOMPARE(edited.count(), 4);
    }

    void editorsAreReachedByKeyboardAndNamed()
    {
        QSignalSpy edited(m_tree.get(), &OptionTree::edited);
        auto *list = qobject_cast<QLineEdit *>(m_tree->editor(u"list"_s));
        auto *delay = qobject_cast<NumberEdit *>(m_tree->editor(u"delay"_s));
        QVERIFY(list && delay);
        // Each accessible name is the row label with its trailing colon and space dropped.
        QCOMPARE(list->accessibleName(), u"Keep these"_s);
        QCOMPARE(delay->accessibleName(), u"Delay"_s);

        goTo(*m_tree, u"list"_s);
        // F2 on the current row opens that row's editor and moves focus into it.
        QTest::keyClick(m_tree.get(), Qt::Key_F2);
        QVERIFY(list->hasFocus());
        QTest::keyClicks(list, u"ISO"_s); // replaces the selected text
        QCOMPARE(m_tree->text(u"list"_s), u"ISO"_s);
        QVERIFY(edited.count() > 0);
        // Escape hands focus back to the tree, with the edited row still current.
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(m_tree->hasFocus());
        QCOMPARE(m_tree->currentItem(), m_tree->row(u"list"_s));

        // Tab walks from the tree into the editors in row order.
        QTest::keyClick(m_tree.get(), Qt::Key_Tab);
        QVERIFY(list->hasFocus());
        // Tab goes on from the list editor to the delay editor, and the current row follows focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(delay->hasFocus());
        QCOMPARE(m_tree->currentItem(), m_tree->row(u"delay"_s));
        grabIfAsked(*m_tree, u"option-tree"_s);
    }

    void numberStepsWithinItsRangeAndKeepsTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stepped");
        QTest::newRow("up") << u"300"_s << int(Qt::Key_Up) << u"301"_s;
        QTest::newRow("down") << u"300"_s << int(Qt::Key_Down) << u"299"_s;
        // With no number to start from, Up lands on the least value, 5.
        QTest::newRow("no digits steps up to the least") << u"soon"_s << int(Qt::Key_Up) << u"5"_s;
        // 99999 lies above 1500, so Down clamps to 1500 instead of giving 99998.
        QTest::newRow("above the range steps down into it")
            << u"99999"_s << int(Qt::Key_Down) << u"1500"_s;
        QTest::newRow("the greatest goes no higher") << u"1500"_s << int(Qt::Key_Up) << u"1500"_s;
    }

    void numberStepsWithinItsRangeAndKeepsTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, stepped);
        auto *delay = qobject_cast<NumberEdit *>(m_tree->editor(u"delay"_s));
        delay->setFocus();
        // Selecting all first makes the typed text replace the starting 300 instead of adding to
        // it.
        delay->selectAll();
        QTest::keyClicks(delay, typed);
        // Typed text is kept exactly as typed, even with no digits or outside the range; only an
        // arrow step brings it into range.
        QCOMPARE(m_tree->text(u"delay"_s), typed);
        QTest::keyClick(delay, Qt::Key(key));
        QCOMPARE(m_tree->text(u"delay"_s), stepped);
    }
};

QTEST_MAIN(TestOptionTree)
#include "tst_optiontree.moc"
