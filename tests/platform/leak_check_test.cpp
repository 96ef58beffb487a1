// The leak checker that every test binary runs at exit, with the options the binaries set
// (test_main.cpp). Libraries loaded at run time (Mesa's driver, Qt's image plugins) keep their
// thread-local blocks on the heap; the leak checker's own guess at such a block's extent reads the
// 16 bytes before it whenever the block starts 16 bytes past a page boundary, which on the
// sanitizer's heap are an allocation header, and its scan then crashes on the address it read.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define MAREVO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAREVO_LEAK_CHECKED 1
#endif
#endif
#ifdef MAREVO_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#ifdef MAREVO_LEAK_CHECKED
enum ChildExit { kChecked = 0, kMissedThePage = 3, kLeaksReported = 4, kNoModule = 5 };

// In a child: allocates from the block's size class until the next chunk is expected `step`
// bytes on, at a page start + 16, lets glibc allocate the module's block, and runs the leak check
// when the block did land there.
[[noreturn]] void RunChild(int step) {
    void* module = dlopen(MAREVO_TLS_MODULE, RTLD_NOW);
    if (!module) _exit(kNoModule);
    auto block = reinterpret_cast<char* (*)()>(dlsym(module, "marevo_tls_block"));
    if (!block) _exit(kNoModule);
    static std::vector<void*> kept; // reachable, so the walk itself leaks nothing
    kept.reserve(1 << 17);
    for (size_t i = 0; i < kept.capacity(); ++i) {
        void* p = std::malloc(16);
        kept.push_back(p);
        if ((reinterpret_cast<uintptr_t>(p) + step) % 4096 == 16) break;
    }
    if (reinterpret_cast<uintptr_t>(block()) % 4096 != 16) _exit(kMissedThePage);
    _exit(__lsan_do_recoverable_leak_check() ? kLeaksReported : kChecked);
}
#endif

TEST(LeakCheck, ALoadedLibrarysThreadBlockAtAPageStartIsScannedWithoutCrashing) {
#ifndef MAREVO_LEAK_CHECKED
    GTEST_SKIP() << "needs the address sanitizer's leak checker";
#else
    bool landed = false;
    for (int step = 32; step <= 4096 && !landed; step += 32) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) RunChild(step);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The tracer's crash ends the check with a fatal error: an abort, or exit code 1.
        ASSERT_TRUE(WIFEXITED(status)) << "the leak check died of signal " << WTERMSIG(status);
        const int code = WEXITSTATUS(status);
        ASSERT_NE(code, kNoModule) << "cannot load " << MAREVO_TLS_MODULE;
        if (code == kMissedThePage) continue;
        EXPECT_TRUE(code == kChecked || code == kLeaksReported)
            << "the leak check ended with exit code " << code;
        landed = true;
    }
    EXPECT_TRUE(landed) << "no allocation walk put the library's block at a page start + 16";
#endif
}

} // namespace
