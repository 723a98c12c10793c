#pragma once
// Where the worker may be held. Every method is a safe point: the log is
// closed and no port call is under way. false means the worker must end.
#include <cstdint>
#include <functional>

namespace pom {

class RunGate {
public:
    virtual ~RunGate() = default;
    // Holds while paused.
    virtual bool checkpoint() = 0;
    // Waits ms milliseconds; a pause holds it, and time spent paused counts.
    virtual bool wait(int ms) = 0;
    // Waits until lengthMs() milliseconds have passed since the call, held
    // and counted like wait(). A gate that can be told of a change reads the
    // length again then, so the wait in progress follows it; this one waits
    // for the length as it stands at the start.
    virtual bool waitFollowing(const std::function<std::int32_t()>& lengthMs) { return wait(lengthMs()); }
    // A checkpoint that, when it lets the worker on, marks it as working on
    // the log until leaveLogSection(): a pause lets that stretch finish.
    virtual bool enterLogSection() = 0;
    virtual void leaveLogSection() = 0;
};

} // namespace pom
