#pragma once

#include <QString>
#include <QtGlobal>

class LogFile;

struct LogColour
{
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    friend bool operator==(const LogColour &, const LogColour &) = default;
};

namespace LogColours {
inline constexpr LogColour Black { 0, 0, 0 };
inline constexpr LogColour Stamp { 150, 150, 150 };
inline constexpr LogColour InformationPrefix { 0, 0, 190 };
inline constexpr LogColour ErrorPrefix { 255, 0, 0 };
inline constexpr LogColour Welcome { 0, 0, 200 };
inline constexpr LogColour Started { 0, 0, 190 };
inline constexpr LogColour Finished { 0, 150, 50 };
inline constexpr LogColour FileError { 190, 50, 0 };
} // namespace LogColours

// One entry as the log pane shows it: stamp, prefix and text, each a run of
// its own colour.
struct LogEntry
{
    QString stamp; // "[hh:mm:ss] ", or a single blank for the centred welcome line
    QString prefix; // empty, "Information: " or "*Error*: "
    LogColour prefixColour;
    QString text; // the caller's text, shown literally, followed by CR LF
    LogColour textColour;
    bool underline = false;
    bool bold = false;
    bool centred = false;
};

// The three log operations every subsystem reports through. The base class
// builds the entry and forwards it to the log file exactly as the pane does;
// a front end only shows it. Callable from any thread.
class LogSink
{
public:
    explicit LogSink(LogFile &file);
    virtual ~LogSink();
    Q_DISABLE_COPY_MOVE(LogSink)

    void AddPlain(const QString &text, LogColour colour = LogColours::Black, bool underline = false,
        bool bold = false);
    void AddInformation(const QString &text, LogColour colour = LogColours::Black,
        bool underline = false, bool bold = false);
    void AddError(const QString &text, LogColour colour = LogColours::Black, bool underline = false,
        bool bold = false);
    // The program's welcome line: centred, with a blank in place of the time.
    void AddWelcome(const QString &text);

protected:
    // Shows one whole entry; called on the caller's thread, so an
    // implementation keeps entries whole and in each thread's order.
    virtual void showEntry(const LogEntry &entry) = 0;

private:
    void AddEntry(const QString &prefix, LogColour prefixColour, const QString &text,
        LogColour colour, bool underline, bool bold, bool welcome);

    LogFile &m_file;
};
