#include "update/VersionTokenReader.h"

namespace {

constexpr QByteArrayView Token = "TARVO=";
constexpr char VersionEnd = ';';

} // namespace

std::optional<VersionTokenReader::Version> VersionTokenReader::read(QByteArrayView piece)
{
    for (const char c : piece) {
        if (m_inVersion) {
            if (c == VersionEnd) {
                Version found = std::move(m_version);
                reset();
                return found;
            }
            if (m_version.text.size() < MaxVersionBytes)
                m_version.text.append(c);
            else
                m_version.cut = true;
            continue;
        }
        // The token's first letter occurs in it only once, so a mismatch
        // can only restart the match at that letter.
        if (c == Token[m_matched])
            ++m_matched;
        else
            m_matched = c == Token[0] ? 1 : 0;
        if (m_matched == Token.size()) {
            m_matched = 0;
            m_inVersion = true;
        }
    }
    return std::nullopt;
}

void VersionTokenReader::reset()
{
    m_matched = 0;
    m_inVersion = false;
    m_version = {};
}
