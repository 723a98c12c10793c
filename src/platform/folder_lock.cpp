/*
 * Builds the lock file's path inside a folder, adding a slash unless one ends it, and releases the
 * lock on destruction.
 */
#include "folder_lock.h"

namespace pom {

std::string folderLockPath(const std::string& folder)
{
    if (folder.empty())
        return FolderLockFileName;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + FolderLockFileName : folder + "/" + FolderLockFileName;
}

FolderLock::~FolderLock()
{
    release();
}

} // namespace pom
