#include "fsys/file_system_name.h"

#include <sys/stat.h>

#include "basicfs/layout.h"
#include "fsys/basic_image_sectors.h"
#include "fsys/fat_image_sectors.h"

std::string fileSystemName(D88Image& image, const char* path) {
    // Sector data are read from the file by position: only a regular file
    // is opened again.
    struct stat status {};
    if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode)) {
        return "-";
    }
    BasicImageSectors basic(image, path);
    const basicfs::Detection detection = basicfs::detectFileSystem(basic);
    if (detection.kind == basicfs::FileSystemKind::DiskBasic) {
        return detection.layout->name;
    }
    const char* fat = fat12LayoutOfDisk(image, path);
    return fat != nullptr ? fat : "-";
}
