#pragma once

#include <QDialog>

class OptionTree;
class Prompts;
class QPushButton;
class SettingsStore;
namespace Settings {
struct IntKey;
} // namespace Settings

// "Velmo settings": the watcher's own settings as a tree of option rows.
// Saving keeps the autostart entry in step with "Run in background", which
// also hides Velmo in the tray at start-up, and then writes every row.
class CWatcherSettingsDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CWatcherSettingsDlg)

public:
    CWatcherSettingsDlg(const SettingsStore &settings, Prompts &prompts, QWidget *parent = nullptr);

    // Fills the tree from the store, with the defaults Velmo itself reads.
    void LoadPage();
    // "Apply".
    void SavePage();
    // The post-execution command in effect, which may be newer than the
    // stored one; it does not count as a change.
    void showPostExecution(const QString &command);

Q_SIGNALS:
    // The settings were written.
    void saved();

private:
    void check(const Settings::IntKey &key, const QString &label);
    int flag(const Settings::IntKey &key) const;
    void updateAutostart(int autoRun);
    void setChanged(bool changed);

    const SettingsStore &m_settings;
    Prompts &m_prompts;
    OptionTree *m_tree;
    QPushButton *m_apply;
    QPushButton *m_save;
    QPushButton *m_close;
};
