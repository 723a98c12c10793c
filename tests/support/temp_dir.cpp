/*
 * Creates a uniquely named folder under the system's temporary folder for one test and deletes it
 * with all its contents on destruction. WorkingTempDir also makes that folder the current
 * directory and switches back before the base destructor removes it. Paths are kept as UTF-8
 * std::string and turned into std::filesystem::path through u8string at each use. readBytes and
 * writeBytes copy files byte for byte.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace pom::test {

std::filesystem::path utf8Path(const std::string& name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string utf8Name(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // rather than the string's own buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "pom-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    m_path = utf8Name(std::filesystem::path(name.data()));
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Errors are swallowed so the destructor never throws, which can leave the folder behind.
    std::filesystem::remove_all(utf8Path(m_path), ignored);
}

std::string TempDir::file(const std::string& name) const
{
    return utf8Name(utf8Path(m_path) / utf8Path(name));
}

WorkingTempDir::WorkingTempDir() : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(utf8Path(path()));
}

WorkingTempDir::~WorkingTempDir()
{
    std::error_code ignored;
    // The derived destructor runs before ~TempDir, so the process leaves the folder before the
    // folder is removed.
    std::filesystem::current_path(m_previous, ignored);
}

std::string readBytes(const std::string& name)
{
    std::ifstream in(utf8Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& name, const std::string& bytes)
{
    // A failed open or write is not reported.
    std::ofstream(utf8Path(name), std::ios::binary) << bytes;
}

} // namespace pom::test
