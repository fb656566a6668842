/*
 * Offers five thread priority levels, both in a combo box and as checkable menu actions, indexed
 * by the stored setting value. A user's choice from either goes through apply, which writes the
 * setting, gives the level to the extraction queue and logs it. showChecks keeps the one checked
 * action matched to the box's current index. The actions are built from the highest level down, so
 * action i stands for level LevelCount - 1 - i.
 */
#include "tarvo/PriorityChoice.h"

#include "common/LogSink.h"
#include "common/Settings.h"
#include "extract/ExtractionQueue.h"

#include <QAction>
#include <QComboBox>

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Level
{
    QString entry; // in the box and the menu
    QString logName;
};

// Index = the stored value.
const std::array<Level, 5> &levels()
{
    static const std::array<Level, 5> table { {
        { u"Low"_s, u"low"_s },
        { u"Below normal"_s, u"below normal"_s },
        { u"Normal"_s, u"normal"_s },
        { u"Above normal"_s, u"above normal"_s },
        { u"High"_s, u"high"_s },
    } };
    return table;
}

constexpr int LevelCount = int(std::tuple_size_v<std::array<Level, 5>>);
constexpr int BoxWidth = 160;

} // namespace

PriorityChoice::PriorityChoice(Services services, QWidget &parent)
    : QObject(&parent)
    , m_services(services)
    , m_box(new QComboBox(&parent))
{
    m_box->setObjectName(u"priorityBox"_s);
    m_box->setAccessibleName(u"Thread priority"_s);
    m_box->setFixedWidth(BoxWidth);
    for (const Level &level : levels())
        m_box->addItem(level.entry);
    // A stored value outside the table selects nothing.
    const int stored = Settings::ThreadPriority.read(m_services.settings);
    // An index of -1 leaves the box empty and every action unchecked.
    m_box->setCurrentIndex(stored >= 0 && stored < LevelCount ? stored : -1);
    // activated fires only for the user's own pick, while currentIndexChanged also fires for
    // setCurrentIndex, so the checks follow every change but only a user's choice is stored.
    connect(m_box, &QComboBox::activated, this, &PriorityChoice::apply);
    connect(m_box, &QComboBox::currentIndexChanged, this, &PriorityChoice::showChecks);

    for (int level = LevelCount - 1; level >= 0; --level) {
        auto *action = new QAction(levels()[level].entry, this);
        action->setObjectName(u"priority"_s + QString::number(level));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, level] { choose(level); });
        m_actions << action;
    }
    showChecks();
}

void PriorityChoice::choose(int level)
{
    // setCurrentIndex does not emit activated, so apply is called directly.
    m_box->setCurrentIndex(level);
    apply();
}

// The menu's items set the selection first; without one nothing changes.
void PriorityChoice::apply()
{
    const int level = m_box->currentIndex();
    // This runs before the level check, so an action that unchecked itself when it was triggered
    // gets its check mark back, even when the level did not change.
    showChecks();
    if (level < 0)
        return;
    Settings::ThreadPriority.write(m_services.settings, level);
    m_services.queue.SetPriority(level);
    m_services.log.AddInformation(u"Threadpriority set to "_s + levels()[level].logName);
}

void PriorityChoice::showChecks()
{
    const int selected = m_box->currentIndex();
    // Example: level 4, "High", checks action 0, the first item in the menu.
    for (int i = 0; i < LevelCount; ++i)
        m_actions[i]->setChecked(LevelCount - 1 - i == selected);
}
