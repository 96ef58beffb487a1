// Keeps the list of thread tests honest. ThreadSanitizer runs only the test binaries built from the
// files listed in tests/threads.cmake; every other binary runs under AddressSanitizer alone. So
// each binary watches the threads its tests start: a test that starts a thread of the program's
// own (std::thread, std::async, or a start routine in our own code) in a binary that is not a
// thread-test binary fails the run, naming the file to list.
//
// Threads that a library starts for itself (Qt's pools and watchers, GLib's bus thread, Mesa's
// rasteriser, libcurl's resolver) do not count: their hand-overs happen inside code that the
// sanitizer does not see.
#include "thread_check.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

std::atomic<unsigned long> g_ownThreadsStarted{0};

using PthreadCreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

PthreadCreateFn RealPthreadCreate() {
    static PthreadCreateFn real =
        reinterpret_cast<PthreadCreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
    return real;
}

// The object that holds this file's code: the test executable.
const char* TestExecutableName() {
    static const char* name = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&RealPthreadCreate), &info) && info.dli_fname)
            return info.dli_fname;
        return "";
    }();
    return name;
}

// Whether a start routine belongs to the program: the executable itself, the renderer library,
// or the C++ runtime's thread launcher behind std::thread and std::async.
bool IsOwnThread(void* (*routine)(void*)) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(routine), &info) || !info.dli_fname) return true;
    const char* file = info.dli_fname;
    if (std::strcmp(file, TestExecutableName()) == 0) return true;
    const char* base = std::strrchr(file, '/');
    base = base ? base + 1 : file;
    return std::strncmp(base, "libstdc++.so", 12) == 0 ||
           std::strncmp(base, "libscenovar.so", 14) == 0;
}

bool FileIsThreadTest(const char* file) {
    // Unity builds and CMake both pass absolute paths; the list holds paths below tests/.
    const std::string path = file ? file : "";
    for (const std::string& listed : marevo_test::ThreadTestFiles()) {
        const std::string suffix = "/tests/" + listed;
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

} // namespace

// Every pthread_create of the process passes here first (the executable's definition comes before
// the sanitizer runtime's and the C library's), and then on to the next one.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                              void* (*routine)(void*), void* arg) {
    if (IsOwnThread(routine)) g_ownThreadsStarted.fetch_add(1);
    PthreadCreateFn real = RealPthreadCreate();
    if (!real) return EAGAIN;
    return real(thread, attr, routine, arg);
}

namespace marevo_test {

bool ThreadCheckFailed() {
    const unsigned long started = g_ownThreadsStarted.load();
    if (started == 0) return false;
    // CTest runs one test a process, so the tests that ran are the ones that started them.
    std::vector<std::string> unlisted;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(j);
            if (test.should_run() && !FileIsThreadTest(test.file()))
                unlisted.push_back(std::string(test.test_suite_name()) + "." + test.name() + " (" +
                                   test.file() + ")");
        }
    }
    if (unlisted.empty()) return false;
    std::fprintf(stderr,
                 "[thread check] %lu thread(s) of the program's own were started by %s, whose "
                 "file is not listed in tests/threads.cmake: list it there so ThreadSanitizer "
                 "runs it.\n",
                 started, unlisted.size() == 1 ? "this test" : "one of these tests");
    for (const std::string& name : unlisted)
        std::fprintf(stderr, "[thread check]   %s\n", name.c_str());
    return true;
}

} // namespace marevo_test
