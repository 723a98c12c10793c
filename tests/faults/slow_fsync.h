#pragma once
// A disk that takes its time to force bytes down: this test program's own
// fsync, which every file layer call in the program reaches, waits first.
#include <atomic>

namespace pom::test::slow_fsync {

// Each fsync from now on sleeps this long before it does its work; 0 for none.
void setDelayMs(int ms);
// fsync calls begun and finished so far.
int entered();
int finished();

} // namespace pom::test::slow_fsync
