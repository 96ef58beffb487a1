// Scheduling priority of the calling thread.
#pragma once

namespace platform {

//! Gives the calling thread the lowest scheduling priority (the largest nice value); the other
//! threads of the process keep theirs. False when the system refused.
bool LowerCurrentThreadPriority();

} // namespace platform
