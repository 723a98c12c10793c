#pragma once
// The event loop for a while, with one timer to end it: unlike QTest::qWait,
// which looks every few milliseconds, it wakes the process only at the end,
// so a count of wake-ups over the wait is the program's own.
#include <QEventLoop>
#include <QTimer>

namespace pom::test {

inline void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace pom::test
