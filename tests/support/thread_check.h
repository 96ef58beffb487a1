// The check that every test starting a thread of the program's own lies in a listed thread-test
// file (tests/threads.cmake), so that the ThreadSanitizer run, which runs only those, misses none.
#pragma once

#include <string>
#include <vector>

namespace marevo_test {

// The listed files, as paths below tests/ (generated from tests/threads.cmake).
const std::vector<std::string>& ThreadTestFiles();

// Whether a test of an unlisted file that ran in this process started a thread of the program's
// own; says which on standard error (the run then fails). Call after RUN_ALL_TESTS.
bool ThreadCheckFailed();

} // namespace marevo_test
