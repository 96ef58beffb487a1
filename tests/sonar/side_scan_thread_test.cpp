/*
 * Runs CSideScan's drawing thread with bodies that poll m_drawStop, checking that
 * StopDrawingThread and the destructor return only after the body has ended.
 */
#include "sonar/side_scan.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

TEST(CSideScan, StopWaitsForTheDrawingThreadToEnd) {
    CSideScan scan;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    scan.StartDrawingThread([&] {
        started = true;
        while (!scan.m_drawStop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Outlives the stop request by 20 ms, so a stop that set the flag without joining would
        // return with ended still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // finishing a row
        ended = true;
    });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(scan.m_drawRunning, 1);

    scan.StopDrawingThread();

    EXPECT_TRUE(ended);
    EXPECT_EQ(scan.m_drawRunning, 0);
    EXPECT_EQ(scan.m_drawStop, 0); // ready for the next run
    scan.StopDrawingThread();      // nothing runs: returns at once
}

TEST(CSideScan, DestructionJoinsARunningDrawingThread) {
    // Declared outside the block because the thread still writes it while scan is being destroyed.
    std::atomic<bool> ended{false};
    {
        CSideScan scan;
        scan.StartDrawingThread([&] {
            while (!scan.m_drawStop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
}
