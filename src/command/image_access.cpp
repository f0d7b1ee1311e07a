/*
 * Opens a D88 image for update or reading and reports failures on standard error, naming the file
 * or not as the caller chooses.
 */
#include "command/image_access.h"

#include <cerrno>

#include "command/file_messages.h"
#include "common/messages.h"

bool openImageOrReport(D88Image& image, const char* path, ImageAccess access, FileNaming naming,
                       DirectoryWalk walk) {
    // `walk` applies only to read-only opening.
    const bool opened = access == ImageAccess::Update ? image.open(path) : image.openReadOnly(path, walk);
    if (!opened) {
        if (naming == FileNaming::Named) {
            // errno is taken straight after the failed open, before anything else can change it.
            printFileMessage(Message::NamedImageCannotOpen, path, {errno, {}});
        } else {
            printMessage<Message::CannotOpenImage>(stderr);
        }
        return false;
    }
    // Opening can succeed while reading the directory of disks fails, so that is checked too.
    return imageReadOrReport(image, naming == FileNaming::Named ? path : nullptr);
}

bool imageReadOrReport(const D88Image& image, const char* path) {
    if (!image.readFailed()) {
        return true;
    }
    if (path != nullptr) {
        printFileMessage(Message::NamedImageReadFailed, path, {});
    } else {
        printMessage<Message::ImageReadFailed>(stderr);
    }
    return false;
}
