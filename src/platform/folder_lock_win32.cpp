// The folder lock on Windows: the lock file opened with no sharing at all,
// so a second open, by any program, is refused until this process lets go
// or ends.
#include "folder_lock.h"

#include "win32_api.h"

#include "errors.h"
#include "win32_text.h"

namespace pom {

bool FolderLock::take(const std::string& folder)
{
    release();
    m_busy = false;
    m_error.clear();
    const auto wide = win32::wideFromUtf8(folderLockPath(folder));
    if (!wide) {
        m_error = ioErrorText(io::InvalidFilename);
        return false;
    }
    const HANDLE h = CreateFileW(wide->c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        m_busy = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
        m_error = m_busy ? FolderBusyMessage : ioErrorText(static_cast<int>(error));
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(h);
    return true;
}

void FolderLock::release()
{
    if (m_handle == NoHandle)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = NoHandle;
}

} // namespace pom
