#pragma once
// One recorder per working folder. The window and the recorder without a
// window each take this lock before they keep, empty or open anything in
// their folder, and hold it for their whole run. The system releases it when
// the process ends, however it ends, so a crash or a kill leaves no stale
// lock. The lock file stays in the folder: removing it at the end could race
// with the next recorder taking it.
#include <cstdint>
#include <string>

namespace pom {

inline const std::string FolderLockFileName = ".pomiarownik.lock";
inline const std::string FolderBusyMessage = "Pomiarownik już pracuje w tym folderze.";

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of folder (the working folder when empty). True when it
    // is held now. Otherwise busy() says whether another process holds it,
    // and error() is FolderBusyMessage then, or the platform's text of why
    // the lock file could not be made or locked (a folder that cannot be
    // written, for one): there no recorder can write either.
    bool take(const std::string& folder = {});
    // Lets the lock go before the end of the process.
    void release();

    bool held() const { return m_handle != NoHandle; }
    bool busy() const { return m_busy; }
    const std::string& error() const { return m_error; }

private:
    static constexpr std::intptr_t NoHandle = -1;
    // A descriptor on POSIX, a HANDLE's value on Windows.
    std::intptr_t m_handle = NoHandle;
    bool m_busy = false;
    std::string m_error;
};

// The lock file's path in folder.
std::string folderLockPath(const std::string& folder);

} // namespace pom
