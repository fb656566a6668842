#pragma once

#include <QString>

#include <cstdarg>
#include <cstdio>
#include <mutex>

// The process-wide log file: appended text lines with a time stamp, a level
// name and the message. Every call is one step under the lock, so lines from
// several threads never mix, and no call changes the caller's errno.
class LogFile final
{
public:
    enum Level { Off = 0, ErrorsOnly = 1, InfoAndErrors = 2, Developer = 3 };

    LogFile();
    ~LogFile();
    Q_DISABLE_COPY_MOVE(LogFile)

    // The one log file of the running program.
    static LogFile &instance();

    // Opens (creating, never truncating) the file at the full path for
    // appending; closes the previous one first. False when it cannot be opened.
    bool Open(const QString &path);
    void Close();

    void SetLevel(int level);
    int level() const;

    void Info(const char *sourceFile, int line, const char *format, ...)
        __attribute__((format(printf, 4, 5)));
    void Error(const char *sourceFile, int line, const char *format, ...)
        __attribute__((format(printf, 4, 5)));
    void DevInfo(const char *sourceFile, int line, const char *format, ...)
        __attribute__((format(printf, 4, 5)));

private:
    void write(int kind, const char *sourceFile, int line, const char *format, va_list args);

    mutable std::mutex m_lock;
    std::FILE *m_stream = nullptr;
    int m_level = Off;
};

// The level the LogLevel setting selects: 0 and 2 as they are, any other
// value errors only. No setting selects the developer level.
int LogLevelFromSetting(int value);

#define LOG_INFO(...) LogFile::instance().Info(__FILE__, __LINE__, __VA_ARGS__)
#define LOG_ERROR(...) LogFile::instance().Error(__FILE__, __LINE__, __VA_ARGS__)
#define LOG_DEVINFO(...) LogFile::instance().DevInfo(__FILE__, __LINE__, __VA_ARGS__)
