// An owner on another thread lets the shared block go; the owner left alone with it then writes
// it in place. Its look at the owner count must order the other thread's reads before that
// write: the thread sanitizer reports a race otherwise.
#include "platform/shared_array.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(SharedArrayThreads, AnOwnerLeftAloneWritesInPlaceAfterTheOtherThreadsReads) {
    for (int round = 0; round < 50; ++round) {
        SharedArray<int> mine(CArray<int>(64, 1));
        const int* block = mine.Get().data();
        std::atomic<bool> dropped{false};
        long sum = 0;
        std::thread reader([theirs = mine, &dropped, &sum]() mutable {
            for (int v : theirs) sum += v;
            theirs.RemoveAll();
            // Relaxed on purpose: only the owner count may order the reads before the write.
            dropped.store(true, std::memory_order_relaxed);
        });
        while (!dropped.load(std::memory_order_relaxed)) std::this_thread::yield();
        CArray<int>& elements = mine.Edit();
        EXPECT_EQ(elements.data(), block); // alone again: no copy
        for (int& v : elements) v = 2;
        reader.join();
        EXPECT_EQ(sum, 64);
    }
}
