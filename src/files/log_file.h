#pragma once
// The measurement log: a header with the date, an empty line, then one
// "count TAB time TAB value" line per sample; CR LF, code page 1250.
#include <cstdint>
#include <string>

#include "buffers.h"
#include "datetime.h"
#include "errors.h"
#include "regional.h"
#include "text_file.h"

namespace pom {

inline const std::string DefaultLogName = "zrx1.txt";
inline const std::string LogHeaderPrefix = "TORNI - Zapis temperatury:   ";
inline const std::string CaptionPrefix = "Pomiarownik.     ";

// The refusal to record into a default log that still holds an earlier
// run's recording, which could not be kept under its time.
inline const std::string EarlierRecordingMessage =
    "Plik " + DefaultLogName + " zawiera poprzedni zapis, którego nie udało się zachować. "
    "Przed pomiarem wybierz Plik → Zapisuj jako.";

struct LogState {
    std::string LogFileName;  // UTF-8; a full path once a dialog chose it
    TextFile LogFile;
    // The current log holds a recording of an earlier run: neither a header
    // nor a line of this run goes into it.
    bool HoldsEarlierRecording = false;
};

// The refusal, raised while the current log holds an earlier recording.
class EarlierRecordingError : public Error {
public:
    EarlierRecordingError() : Error("EInOutError", EarlierRecordingMessage) {}
};

void RequireLogOfThisRun(const LogState& log);

// The window caption whenever LogFileName changes.
std::string WindowCaption(const std::string& logFileName);

// LogFileName := "zrx1.txt"; the file is created empty or cut to zero bytes.
void CreateDefaultLog(LogState& log);
// Appends the header line and the empty line to the existing current log,
// which must be empty: one that holds anything is an earlier recording and
// is refused, left as it is and marked so.
void WriteLogHeader(LogState& log, DateTime today, const RegionalFormats& formats);

// A current log that has gone is made again: created new under
// LogFileName, header dated today and the empty line. One that is back in
// the meantime is left as it is.
void StartLogAgain(LogState& log, DateTime today, const RegionalFormats& formats);
// name, replaced if it exists, becomes the current log, started with the
// header dated today and the empty line. The current log changes only once
// that has succeeded, and it holds no earlier recording.
void StartLogAs(LogState& log, const std::string& name, DateTime today, const RegionalFormats& formats);

// The measurement line's file bytes without the line end: count, TAB, time,
// TAB, characters 1 to 7 of the reply (fewer when it is shorter).
std::string LogLineText(std::int32_t sampleCount, DateTime now, const Buffer65& rxBuffer,
                        const RegionalFormats& formats);

} // namespace pom
