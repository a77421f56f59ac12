#pragma once

#include <gtest/gtest.h>

#include "vqmap/platform/time/VirtualScheduler.hpp"
#include "vqmap/workers/Threader.hpp"
#include "vqmap/workers/Threader2.hpp"
#include "vqmap/workers/Throttler.hpp"

namespace vqmap::test {

// Installs a fresh virtual scheduler for one test and empties the process-wide work queues on
// both sides, so no action or budget leaks from one test into the next.
class VirtualTimeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetQueues();
        Scheduler::setCurrent(&scheduler_);
    }
    void TearDown() override {
        resetQueues();
        Scheduler::setCurrent(nullptr);
    }
    static void resetQueues() {
        Throttler::reset();
        Threader::reset();
        Threader2::reset();
    }

    VirtualScheduler scheduler_;
};

}  // namespace vqmap::test
