#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it; and byte-exact file reads and writes. Names are
// UTF-8 on every system: Windows would read a narrow path in its ANSI code
// page.
#include <filesystem>
#include <string>

namespace pom::test {

std::filesystem::path utf8Path(const std::string& name);
std::string utf8Name(const std::filesystem::path& path);

class TempDir {
public:
    TempDir();
    virtual ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // A full path inside the folder.
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

// A TempDir that is the working directory while it lives: the log's and the
// settings' default names are relative.
class WorkingTempDir final : public TempDir {
public:
    WorkingTempDir();
    ~WorkingTempDir() override;

private:
    std::filesystem::path m_previous;
};

std::string readBytes(const std::string& name);
void writeBytes(const std::string& name, const std::string& bytes);

} // namespace pom::test
