#include "LogFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

namespace {

enum Kind { KindInfo, KindError, KindDevInfo };

const char *kindName(int kind)
{
    switch (kind) {
    case KindInfo:
        return "Info";
    case KindError:
        return "Error";
    default:
        return "DevInfo";
    }
}

bool levelLetsThrough(int level, int kind)
{
    switch (kind) {
    case KindError:
        return level >= LogFile::ErrorsOnly;
    case KindInfo:
        return level >= LogFile::InfoAndErrors;
    default:
        return level >= LogFile::Developer;
    }
}

// Callers log from inside error paths and read errno afterwards; logging must
// never be the reason it changed.
class ErrnoGuard
{
public:
    ErrnoGuard()
        : m_saved(errno)
    { }
    ~ErrnoGuard() { errno = m_saved; }
    Q_DISABLE_COPY_MOVE(ErrnoGuard)

private:
    int m_saved;
};

// Number of bytes a UTF-8 sequence starting with this lead byte takes; 0 for
// a byte that cannot start one.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// A cut message must stay valid UTF-8: drop a sequence the cut left partial.
size_t trimPartialSequence(const char *text, size_t length)
{
    size_t start = length;
    while (start > 0 && length - start < 3
        && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return length;
    const int needed = sequenceLength(static_cast<unsigned char>(text[start - 1]));
    const size_t present = length - (start - 1);
    if (needed > 1 && present < static_cast<size_t>(needed))
        return start - 1;
    return length;
}

} // namespace

LogFile::LogFile() = default;

LogFile::~LogFile()
{
    Close();
}

LogFile &LogFile::instance()
{
    static LogFile file;
    return file;
}

bool LogFile::Open(const QString &path)
{
    const ErrnoGuard errnoGuard;
    const std::lock_guard lock(m_lock);
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (path.isEmpty())
        return false;
    m_stream = std::fopen(QFile::encodeName(path).constData(), "ab");
    return m_stream != nullptr;
}

void LogFile::Close()
{
    const ErrnoGuard errnoGuard;
    const std::lock_guard lock(m_lock);
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
}

void LogFile::SetLevel(int level)
{
    const std::lock_guard lock(m_lock);
    m_level = std::clamp(level, int(Off), int(Developer));
}

int LogFile::level() const
{
    const std::lock_guard lock(m_lock);
    return m_level;
}

void LogFile::Info(const char *sourceFile, int line, const char *format, ...)
{
    const ErrnoGuard errnoGuard;
    va_list args;
    va_start(args, format);
    write(KindInfo, sourceFile, line, format, args);
    va_end(args);
}

void LogFile::Error(const char *sourceFile, int line, const char *format, ...)
{
    const ErrnoGuard errnoGuard;
    va_list args;
    va_start(args, format);
    write(KindError, sourceFile, line, format, args);
    va_end(args);
}

void LogFile::DevInfo(const char *sourceFile, int line, const char *format, ...)
{
    const ErrnoGuard errnoGuard;
    va_list args;
    va_start(args, format);
    write(KindDevInfo, sourceFile, line, format, args);
    va_end(args);
}

void LogFile::write(int kind, const char *sourceFile, int line, const char *format, va_list args)
{
    // One lock over formatting and writing keeps each line whole across threads.
    const std::lock_guard lock(m_lock);
    if (!levelLetsThrough(m_level, kind))
        return;

    char message[1024];
    const int formatted = std::vsnprintf(message, sizeof message, format ? format : "", args);
    size_t length = formatted < 0 ? 0 : static_cast<size_t>(formatted);
    if (length >= sizeof message)
        length = trimPartialSequence(message, sizeof message - 1);
    // One message is one line, whatever the text carried.
    std::replace_if(
        message, message + length, [](char c) { return c == '\r' || c == '\n'; }, '|');

    if (!m_stream)
        return;

    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    std::string text;
    text.reserve(length + 128);
    text += stamp;
    text += '\t';
    text += kindName(kind);
    text += '\t';
    if (m_level == Developer) {
        const char *base = sourceFile ? sourceFile : "";
        if (const char *slash = std::strrchr(base, '/'))
            base = slash + 1;
        text += base;
        text += ", ";
        text += std::to_string(line);
        text += '\t';
    }
    text.append(message, length);
    text += "\r\n";

    // Flushed line by line so a crash or a kill loses nothing already logged;
    // a failing disk must not stop the program, so errors are ignored.
    std::fwrite(text.data(), 1, text.size(), m_stream);
    std::fflush(m_stream);
}

int LogLevelFromSetting(int value)
{
    switch (value) {
    case LogFile::Off:
    case LogFile::InfoAndErrors:
        return value;
    default:
        return LogFile::ErrorsOnly;
    }
}
