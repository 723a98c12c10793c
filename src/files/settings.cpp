#include "settings.h"

#include <filesystem>
#include <system_error>

#include "convert.h"
#include "cp1250.h"
#include "errors.h"
#include "file_io.h"
#include "text_file.h"

namespace pom {

namespace {

constexpr std::size_t NumberLimit = 16;  // bytes of an interval line converted
constexpr std::int32_t MinutesMs = 60000;
constexpr std::int32_t SecondsMs = 1000;
const std::string SlidingWord = "plynacy";
const std::string PlottingWord = "kresl";

void writeLines(TextFile& file, Controls& controls)
{
    const auto field = [&](Ctl c) { file.writeLn(utf8ToCp1250(controls.text(c))); };
    file.writeLn(SettingsHeader);
    field(Ctl::Edit4);
    field(Ctl::Edit5);
    file.writeLn(controls.checked(Ctl::CheckBox3) ? "1" : "0");
    file.writeLn(controls.checked(Ctl::CheckBox2) ? SlidingWord : "auto");
    file.writeLn(controls.checked(Ctl::CheckBox1) ? PlottingWord : "blank");
    file.writeLn(intToStr(static_cast<std::int32_t>(controls.selectedColour())));
    field(Ctl::Edit10);
    field(Ctl::Edit1);
    field(Ctl::Edit2);
}

// The lenient number of an interval line, times its unit, in 32 bits.
std::int32_t intervalPart(const std::string& line, std::int32_t unitMs)
{
    std::int32_t errorPos = 0; // the run-time reports it; nobody consults it
    return wrap32(std::int64_t{valInt(line.substr(0, NumberLimit), errorPos)} * unitMs);
}

void readLines(TextFile& file, Controls& controls, std::int32_t& intervalWait)
{
    const auto line = [&] { return file.readLn(SettingsFieldLimit); };
    const auto field = [&](Ctl c, const std::string& bytes) { controls.setText(c, cp1250ToUtf8(bytes)); };
    file.readLn(0);
    field(Ctl::Edit4, line());
    field(Ctl::Edit5, line());
    controls.setChecked(Ctl::CheckBox3, line().starts_with('1'));
    controls.setChecked(Ctl::CheckBox2, line() == SlidingWord);
    controls.setChecked(Ctl::CheckBox1, line() == PlottingWord);
    controls.setSelectedColour(static_cast<Colour>(file.readIntegerLn()));
    field(Ctl::Edit10, line());
    const std::string minutes = line();
    intervalWait = intervalPart(minutes, MinutesMs);
    field(Ctl::Edit1, minutes);
    const std::string seconds = line();
    intervalWait = wrap32(std::int64_t{intervalWait} + intervalPart(seconds, SecondsMs));
    field(Ctl::Edit2, seconds);
}

namespace fs = std::filesystem;

// The file a save replaces: a link is followed, so that the link stays and
// its file gets the new lines. Empty when the name holds no regular file to
// replace (a device, a directory, a link that leads nowhere): such a name is
// written, or refused, directly.
fs::path replacedFile(const std::string& name)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(name, ec);
    if (ec || !fs::exists(status))
        return fs::path(name);
    const fs::path target = fs::is_symlink(status) ? fs::canonical(name, ec) : fs::path(name);
    if (ec || !fs::is_regular_file(fs::status(target, ec)) || ec)
        return {};
    return target;
}

// The ten lines into the open file, which is then released even when they fail.
void writeAndClose(TextFile& file, Controls& controls, bool toDisk)
{
    try {
        writeLines(file, controls);
        if (toDisk)
            file.flush();
    } catch (...) {
        // Release the file rather than hold it for the rest of the run; the
        // first error is the one the operator sees.
        closeIgnoringError(file);
        throw;
    }
    file.close();
}

// Whole or not at all: the lines go into a new file beside the old one, are
// forced to disk, and that file is renamed over the old one in one step. A
// failure removes the new file and leaves the old one as it was.
void saveReplacing(SettingsState& s, Controls& controls, const fs::path& target)
{
    // Appended piece by piece: "." + a temporary string makes GCC's
    // optimiser warn of overlapping copies.
    std::string name(".");
    name.append(target.filename().string()).append(".tmp");
    const fs::path temporary = target.parent_path() / name;
    s.SettingsFile.assign(temporary.string());
    try {
        s.SettingsFile.rewrite();
        writeAndClose(s.SettingsFile, controls, true);
        fileio::renameReplacing(temporary.string(), target.string());
    } catch (...) {
        std::error_code ec;
        fs::remove(temporary, ec);
        s.SettingsFile.assign(s.SettingsFileName);
        throw;
    }
    s.SettingsFile.assign(s.SettingsFileName);
}

} // namespace

void Button1Click(SettingsState& s, Controls& controls)
{
    s.SettingsFileName = SettingsFileDefaultName;
    const fs::path target = replacedFile(s.SettingsFileName);
    if (!target.empty()) {
        saveReplacing(s, controls, target);
        return;
    }
    s.SettingsFile.assign(s.SettingsFileName);
    s.SettingsFile.rewrite();
    writeAndClose(s.SettingsFile, controls, false);
}

void WriteDesignSettings()
{
    TextFile file;
    file.assign(SettingsFileDefaultName);
    file.rewrite();
    file.writeLn(SettingsHeader);
    for (const char* line : {"25", "22", "0", "auto", "blank", "255", "100", "0", "0"})
        file.writeLn(line);
    file.close();
}

void LoadSettings(Controls& controls, std::int32_t& intervalWait)
{
    TextFile file; // closed by its destructor when an error ends the load
    file.assign(SettingsFileDefaultName);
    file.reset();
    readLines(file, controls, intervalWait);
    file.close();
}

} // namespace pom
