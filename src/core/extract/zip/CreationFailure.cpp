/*
 * Turns a SafeDestination answer that is not a success into one of the layer's codes, telling the
 * user why first, so callers need only pass the code on.
 */
#include "extract/zip/CreationFailure.h"

#include "common/PrintableText.h"
#include "extract/zip/Hooks.h"
#include "extract/zip/ZipLayer.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace ZipLayer {

int creationFailure(
    const Hooks &hooks, const QString &entryName, const SafeDestination::Result &result)
{
    // Both kinds of refusal return Refused and differ only in the message: a plain refusal carries
    // its own reason, while a protected path gets SafeDestination's fixed wording.
    if (result.status == SafeDestination::Status::Refused) {
        hooks.tell(PrintableText(entryName) + u" refused: "_s + result.reason);
        return Refused;
    }
    if (result.status == SafeDestination::Status::Protected) {
        hooks.tell(SafeDestination::protectedRefusal(PrintableText(entryName)));
        return Refused;
    }
    hooks.tell(u"Could not create "_s + result.reason);
    // Only a full disk is told as one.
    return result.error == ENOSPC || result.error == EDQUOT ? Disk : CannotCreate;
}

} // namespace ZipLayer
