#pragma once
// What the fault tests share: a gate that really waits, a small tmpfs of the
// test's own, and a second program holding a file's lock.
#include <sys/types.h>

#include <string>

#include "fakes.h"
#include "run_gate.h"

namespace pom::test {

// Never holds; a wait is a real sleep, so replies have time to arrive.
class SleepGate final : public RunGate {
public:
    bool checkpoint() override { return true; }
    bool wait(int ms) override;
    bool enterLogSection() override { return true; }
    void leaveLogSection() override {}
};

// A tmpfs of sizeKiB mounted on a fresh folder, unmounted at the end. Needs
// root: available() says whether it can be made.
class ScratchMount {
public:
    explicit ScratchMount(int sizeKiB);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    static bool available();
    const std::string& path() const { return m_path; }
    void remount(bool readOnly);
    // Writes a filler file until the system reports the disk full.
    void fill();
    void unfill();

private:
    std::string m_path;
    std::string m_options;
};

// Another process holding an exclusive flock on a file until released.
class LockHolder {
public:
    explicit LockHolder(const std::string& path);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    void release();
    // Ends the holder with SIGKILL: no chance to let go of anything itself.
    void kill();

private:
    pid_t m_pid = -1;
    int m_release = -1;
};

} // namespace pom::test
