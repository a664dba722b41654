// A process's scheduling state as /proc shows it, for tests that act when a program they run
// waits ('S': it sleeps, which the capture tool does only while it waits on a pipe or a child).
#pragma once

#include <sys/types.h>

namespace testing_support {

// The state letter of process `pid` ('R' running, 'S' sleeping, 'T' stopped, 'Z' a zombie);
// 0 when there is no such process.
char ProcessState(pid_t pid);

}  // namespace testing_support
