#include "log_tail.h"

#include <algorithm>
#include <cstring>

#include "file_io.h"

namespace pom {

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

class ReadOnly {
public:
    explicit ReadOnly(const std::string& name) : m_fd(fileio::openFile(name, fileio::OpenMode::Read)) {}
    ~ReadOnly() { fileio::closeFile(m_fd); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// One line's kept characters, gathered across chunks: up to its first CR and
// at most limit of them; the rest of the line is passed over.
class LineKeeper {
public:
    explicit LineKeeper(std::size_t limit) : m_limit(limit) {}

    void add(std::string_view piece)
    {
        if (m_full)
            return;
        const std::size_t cr = piece.find('\r');
        const std::size_t kept = std::min({cr, m_limit - m_line.size(), piece.size()});
        m_line.append(piece.substr(0, kept));
        m_full = cr != std::string_view::npos || m_line.size() == m_limit;
    }
    // The whole line, whose last piece is piece: that piece itself, cut, when
    // the line lies in it whole, so that its bytes need no copying.
    std::string_view end(std::string_view piece)
    {
        if (m_line.empty() && !m_full)
            return piece.substr(0, std::min(piece.find('\r'), m_limit));
        add(piece);
        return m_line;
    }
    void next()
    {
        m_line.clear();
        m_full = false;
    }

private:
    std::size_t m_limit;
    std::string m_line;
    bool m_full = false;
};

} // namespace

bool LogTail::read(const std::function<void(std::string_view line)>& take)
{
    const ReadOnly file(m_name);
    const fileio::FileFacts facts = fileio::factsOf(file.fd());
    const Identity found{facts.volume, facts.index};
    if ((m_identity && *m_identity != found) || facts.size < m_offset) {
        m_identity.reset();
        m_offset = 0;
        return false;
    }
    m_identity = found;
    // From the start no seek is needed, and a pipe could not take one.
    if (m_offset > 0)
        fileio::seekTo(file.fd(), m_offset);
    std::string chunk(ChunkSize, '\0');
    LineKeeper keeper(m_limit);
    std::uint64_t chunkAt = m_offset;
    for (std::size_t got; (got = fileio::readSome(file.fd(), chunk.data(), chunk.size())) > 0; chunkAt += got) {
        const std::string_view bytes(chunk.data(), got);
        for (std::size_t from = 0; from < got;) {
            const std::size_t lf = bytes.find('\n', from);
            if (lf == std::string_view::npos) {
                keeper.add(bytes.substr(from));
                break;
            }
            m_offset = chunkAt + lf + 1;
            take(keeper.end(bytes.substr(from, lf - from)));
            keeper.next();
            from = lf + 1;
        }
    }
    return true;
}

} // namespace pom
