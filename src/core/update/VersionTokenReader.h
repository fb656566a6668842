#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Finds "TARVO=" and the version text after it, up to the next ';', in a
// response read piece by piece: a token split between two pieces is still
// found. Whatever the response's size, it holds no more than the start of
// one version text.
class VersionTokenReader final
{
public:
    static constexpr qsizetype MaxVersionBytes = 160;

    struct Version
    {
        QByteArray text; // at most MaxVersionBytes
        bool cut = false; // the server's text was longer
    };

    // The first version completed in this piece; the rest of the piece is
    // not looked at.
    std::optional<Version> read(QByteArrayView piece);
    // Forgets a token begun in earlier pieces.
    void reset();

private:
    qsizetype m_matched = 0; // characters of the token seen so far
    bool m_inVersion = false;
    Version m_version;
};
