#pragma once

#include <QDialog>

class LogSink;
class OptionTree;
class Prompts;
class QPushButton;
class SettingsStore;
namespace Settings {
struct IntKey;
struct TextKey;
} // namespace Settings

// "Tarvo - Settings": every setting the user may change, as a tree of option
// rows. Saving warns about the risky choices and asks the user to accept
// them, refuses malformed extension lists, writes every value, keeps Velmo's
// autostart entry in step and applies the log level at once. "Defaults"
// empties the settings so every reader falls back to its own default.
class CSettingsDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSettingsDlg)

public:
    CSettingsDlg(
        const SettingsStore &settings, LogSink &log, Prompts &prompts, QWidget *parent = nullptr);

    // Fills the tree from the store, with the page's own defaults.
    void LoadPage();
    // "Apply": false when it stopped without writing anything.
    bool SavePage();
    // "Defaults": asks, then removes every setting.
    void SetDefaults();

private:
    void group(const QString &key, const QString &label, const QString &parent = {});
    void check(const Settings::IntKey &key, const QString &label, const QString &parent);
    void text(const Settings::TextKey &key, const QString &label, const QString &parent);
    void radios(const Settings::IntKey &key, const QString &label, const QStringList &choices,
        const QString &parent);
    int flag(const Settings::IntKey &key) const;
    int choice(const Settings::IntKey &key) const;
    QString text(const Settings::TextKey &key) const;

    QStringList warnings() const;
    bool listsAreValid();
    void updateAutostart(int autoRun);
    void writeRows(int hideToTray);
    void setChanged(bool changed);
    // "Scan with Tarvo" in Thunar and Nautilus for this user.
    void addFileManagerActions();

    const SettingsStore &m_settings;
    LogSink &m_log;
    Prompts &m_prompts;
    OptionTree *m_tree;
    QPushButton *m_defaults;
    QPushButton *m_fileManagers;
    QPushButton *m_apply;
    QPushButton *m_save;
    QPushButton *m_hide;
};
