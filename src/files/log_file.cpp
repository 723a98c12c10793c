#include "log_file.h"

#include <filesystem>
#include <system_error>

#include "convert.h"
#include "cp1250.h"
#include "errors.h"

namespace pom {

namespace {

// After a failure the log must still end up closed, so that the next cycle
// (or a resume) starts from a clean, closed file; the first error is the one
// the caller reports.
template <class Step>
void closingOnFailure(TextFile& file, Step step)
{
    try {
        step();
    } catch (const Error&) {
        closeIgnoringError(file);
        throw;
    }
}

// Lines 1 and 2 into the file open for writing, which is then closed.
void writeHeaderAndClose(TextFile& file, DateTime today, const RegionalFormats& formats)
{
    closingOnFailure(file, [&] {
        file.writeLn(utf8ToCp1250(LogHeaderPrefix + formatDate(today, formats)));
        file.writeLn();
        file.close();
    });
}

} // namespace

std::string WindowCaption(const std::string& logFileName)
{
    return CaptionPrefix + logFileName;
}

void CreateDefaultLog(LogState& log)
{
    log.LogFileName = DefaultLogName;
    log.LogFile.assign(log.LogFileName);
    log.LogFile.rewrite();
    log.LogFile.close();
}

void RequireLogOfThisRun(const LogState& log)
{
    if (log.HoldsEarlierRecording)
        throw EarlierRecordingError();
}

void WriteLogHeader(LogState& log, DateTime today, const RegionalFormats& formats)
{
    RequireLogOfThisRun(log);
    log.LogFile.append();
    // Held open while its size is read: no other writer can slip in between.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(log.LogFileName), ec);
    if (!ec && size != 0) {
        closeIgnoringError(log.LogFile);
        log.HoldsEarlierRecording = true;
        RequireLogOfThisRun(log);
    }
    writeHeaderAndClose(log.LogFile, today, formats);
}

void StartLogAgain(LogState& log, DateTime today, const RegionalFormats& formats)
{
    log.LogFile.assign(log.LogFileName);
    try {
        log.LogFile.create();
    } catch (const InOutError& error) {
        // Back in the meantime: recording goes on in it as it is.
        if (error.code() == io::FileExists)
            return;
        throw;
    }
    writeHeaderAndClose(log.LogFile, today, formats);
}

void StartLogAs(LogState& log, const std::string& name, DateTime today, const RegionalFormats& formats)
{
    TextFile file;
    file.assign(name);
    file.rewrite();
    writeHeaderAndClose(file, today, formats);
    log.LogFileName = name;
    log.LogFile.assign(log.LogFileName);
    log.HoldsEarlierRecording = false;
}

std::string LogLineText(std::int32_t sampleCount, DateTime now, const Buffer65& rxBuffer,
                        const RegionalFormats& formats)
{
    const std::string fields = intToStr(sampleCount) + '\t' + formatTime(now, formats) + '\t';
    // The reply's bytes are already single-byte text and go into the file as received.
    return utf8ToCp1250(fields) + bufferText(rxBuffer).substr(0, ValueLength);
}

} // namespace pom
