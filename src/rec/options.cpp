/*
 * Parses the recorder's command line and checks its folder before use. parseOptions feeds each
 * word to a single Parser. A word starting with "--" is split at its first "=", and the name is
 * matched against the five options. A value comes from after the "=" or from the next word, which
 * value consumes by advancing next. folderProblem stats the folder, then proves it writable by
 * creating and removing a probe file named after the process id.
 */
#include "options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors.h"

namespace pom::rec {

namespace {

constexpr int HighestPort = 255;

std::string quoted(const std::string& text)
{
    return "„" + text + "”";
}

int portNumber(const std::string& text)
{
    // At most three decimal digits, so stoi cannot overflow. "+5", "-1", "0x10" and "256" are all
    // refused, and "07" gives 7.
    const bool digits = !text.empty() && text.size() <= 3
        && text.find_first_not_of("0123456789") == std::string::npos;
    const int n = digits ? std::stoi(text) : -1;
    if (n < 0 || n > HighestPort)
        throw UsageError("--port: " + quoted(text) + " nie jest numerem portu od 0 do 255");
    return n;
}

struct Parser {
    const std::vector<std::string>& args;
    std::size_t next = 0;
    RecOptions options;
    bool dirGiven = false;

    // The value of name: after "=" in the same word, or the next word.
    std::string value(const std::string& name, const std::optional<std::string>& inline_)
    {
        if (inline_)
            return *inline_;
        if (next >= args.size())
            throw UsageError(name + ": brak wartości");
        // The next word is taken even when it starts with "--", so "--dir --quiet" names a folder
        // called "--quiet".
        return args[next++];
    }

    void once(bool& given, const std::string& name)
    {
        if (given)
            throw UsageError(name + " podano dwa razy");
        given = true;
    }

    void flag(bool& on, const std::string& name, const std::optional<std::string>& inline_)
    {
        // "--quiet=1" is refused, but a flag given twice is accepted without complaint.
        if (inline_)
            throw UsageError(name + " nie przyjmuje wartości");
        on = true;
    }

    void take(const std::string& word)
    {
        // Only words starting with "--" are split. "--port=5" gives name "--port" and value "5",
        // while "--port=" gives an empty value that portNumber refuses.
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
        const std::string name = word.substr(0, equals);
        const std::optional<std::string> inline_ =
            equals == std::string::npos ? std::nullopt : std::optional(word.substr(equals + 1));
        // Whether a port was given follows from the stored value, since -1 is never a parsed port.
        // dir needs its own flag because its default "." is also a valid value.
        bool portGiven = options.port >= 0;
        if (name == "--dir") {
            once(dirGiven, name);
            options.dir = value(name, inline_);
            // Refused both as "--dir=" and as an empty next word.
            if (options.dir.empty())
                throw UsageError("--dir: pusta nazwa folderu");
        } else if (name == "--port") {
            once(portGiven, name);
            options.port = portNumber(value(name, inline_));
        } else if (name == "--quiet") {
            flag(options.quiet, name, inline_);
        } else if (name == "--help") {
            flag(options.help, name, inline_);
        } else if (name == "--version") {
            flag(options.version, name, inline_);
        } else {
            // A word without "--", such as a bare folder name, also lands here, because its name
            // is the whole word.
            throw UsageError("nieznana opcja " + quoted(word) + " (pomiarownik-rec --help)");
        }
    }
};

} // namespace

RecOptions parseOptions(const std::vector<std::string>& args)
{
    Parser parser{args, 0, RecOptions{}, false};
    while (parser.next < args.size())
        parser.take(args[parser.next++]);
    return parser.options;
}

std::optional<std::string> folderProblem(const std::string& dir)
{
    const std::string named = "--dir: " + quoted(dir);
    struct stat info{};
    if (::stat(dir.c_str(), &info) != 0)
        return named + ": " + ioErrorText(ioCodeFromErrno(errno));
    if (!S_ISDIR(info.st_mode))
        return named + " nie jest folderem";
    // Asked of the file system itself: permission bits say nothing of a
    // read-only mount, and nothing of root. The probe goes again at once.
    const std::string probe = dir + "/.pomiarownik-rec-" + std::to_string(::getpid());
    // O_EXCL means a file that already has the probe's name is neither opened nor removed.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return named + ": nie można w nim pisać (" + ioErrorText(ioCodeFromErrno(errno)) + ")";
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

std::string usageText()
{
    return "Użycie: pomiarownik-rec [--dir FOLDER] [--port N] [--quiet]\n"
           "Zapisuje pomiary termometru do zrx1.txt w folderze (domyślnie bieżącym),\n"
           "z ustawieniami z config.kvt, tak jak okno Pomiarownika, lecz bez okna.\n"
           "\n"
           "  --dir FOLDER  folder z config.kvt i dziennikami\n"
           "  --port N      tylko port numer N (0-255), bez przeszukiwania\n"
           "  --quiet       bez wierszy pomiarów na standardowym wyjściu\n"
           "  --help        ten opis\n"
           "  --version     wersja programu\n"
           "\n"
           "Kody wyjścia: 0 zatrzymany sygnałem, 1 nie znaleziono termometru,\n"
           "2 błąd wywołania lub ustawień albo w folderze pracuje już inny pomiar,\n"
           "3 nie można założyć dziennika.\n"
           "SIGTERM i SIGINT kończą pomiar, SIGHUP wczytuje config.kvt ponownie.\n";
}

} // namespace pom::rec
