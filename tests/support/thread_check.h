// The check that every test starting a thread of the program's own lies in a listed thread-test
// file (tests/threads.cmake), so that the ThreadSanitizer run, which runs only those, misses none.
#pragma once

#include <string>
#include <vector>

namespace marevo_test {

// The listed files, as paths below tests/ (generated from tests/threads.cmake).
const std::vector<std::string>& ThreadTestFiles();

// Adds the listener that watches each test's threads; call after InitGoogleTest.
void InstallThreadCheck();

// Whether a test of an unlisted file started a thread of its own (the run then fails).
bool ThreadCheckFailed();

} // namespace marevo_test
