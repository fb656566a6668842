#pragma once

#include "extract/SafeDestination.h"

#include <QString>

#include <functional>
#include <optional>

// Our ZIP layer over libzip. It keeps the contract the job routine was
// written for: a listing call that leaves the total unpacked size, an
// extracting call that reports every written file to a service callback
// that can stop it, a password callback that can give up, and non-zero
// return codes on failure.
namespace ZipLayer {

// The return codes, with the meanings ZIP tools give them.
enum Code : int {
    Ok = 0,
    Warning = 1, // some entries skipped
    Error = 2, // a damaged entry (bad CRC, bad data)
    BadError = 3, // the archive's structure is damaged
    Memory = 4,
    NoZip = 9, // not a ZIP archive, or cut off
    Param = 10,
    NotFound = 11, // the archive does not exist or cannot be read
    Disk = 50, // a file could not be written or made: the disk is full
    CannotCreate = 84, // a file or folder could not be made for another reason
                       // (read-only file system, no permission, something in the way)
    Stopped = 80, // the service callback or a checkpoint stopped it
    Unsupported = 81, // compression or encryption we cannot read
    BadPassword = 82, // no password fitted, or the user gave up
    Refused = 83, // an entry would land outside the destination
};

struct Callbacks
{
    // After each written file: its path (destination included, '/' as
    // separator) and its size. Non-zero stops the extraction.
    std::function<int(const QString &path, quint64 size)> service;
    // A password for an encrypted entry. Called again after a wrong one;
    // nothing gives up: no more asking for this archive.
    std::function<std::optional<QString>(const QString &entryName)> password;
    // Before each entry and after each data block of at most 128 KiB: false
    // stops (abort); it may sleep (pause).
    std::function<bool()> checkpoint;
    // What the user must be told: an entry refused and why, the system's
    // reason for a failed write, a damaged entry.
    std::function<void(const QString &line)> message;
    // How files are written (tests put a failing device here).
    SafeDestination::Writer writer;
};

// Checks the archive's directory and sums the unpacked sizes.
int List(const QString &archive, quint64 *totalSize, const Callbacks &callbacks);

// Extracts every entry under destination, recreating the stored folders
// and overwriting existing files; a later entry of the same path wins. Links
// are made after all other entries. The first entry that fails stops the
// extraction with its code; the destination is made only for a readable
// archive.
int Extract(const QString &archive, const QString &destination, const Callbacks &callbacks);

// The libzip version the layer runs on.
QString LibraryVersion();

} // namespace ZipLayer
