// The guard around calls into a module: a crash becomes a ModuleCrash, again
// and again, inside nested guards too, and leaves the thread's signal mask
// as it was before the call (a fault signal left blocked would end the
// process at the next fault).
#include <gtest/gtest.h>

#include <pthread.h>

#include <csignal>
#include <cstring>
#include <string>

#include "host/guard.h"

namespace {

void write_to_unmapped_memory() {
    volatile int* p = reinterpret_cast<int*>(0x10);
    *p = 1;
}

void illegal_instruction() { __builtin_trap(); }

sigset_t current_mask() {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return mask;
}

bool same_mask(const sigset_t& a, const sigset_t& b) {
    for (int sig = 1; sig < 32; ++sig)
        if (sigismember(&a, sig) != sigismember(&b, sig)) return false;
    return true;
}

std::string crash_of(void (*fault)()) {
    try {
        host::guarded("the call", [fault] { fault(); });
    } catch (const host::ModuleCrash& e) {
        return e.what();
    }
    return "no crash";
}

TEST(Guard, RepeatedFaultsAreEachCaughtAndKeepTheMask) {
    // A signal the host blocks stays blocked; no fault signal is left blocked.
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    const sigset_t before = current_mask();
    for (int round = 0; round < 3; ++round) {
        EXPECT_NE(crash_of(write_to_unmapped_memory).find("the call crashed: Segmentation fault"),
                  std::string::npos);
        EXPECT_TRUE(same_mask(current_mask(), before)) << "after fault " << round;
        const std::string illegal = crash_of(illegal_instruction);
        EXPECT_NE(illegal.find("illegal instruction"), std::string::npos) << illegal;
        EXPECT_TRUE(same_mask(current_mask(), before)) << "after the illegal instruction " << round;
    }
    pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
    // A call that does not crash returns as usual.
    int calls = 0;
    host::guarded("the call", [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(Guard, TheInnermostGuardCatchesAndTheOuterOneStillWorks) {
    const sigset_t before = current_mask();
    std::string inner, outer;
    try {
        host::guarded("the outer call", [&] {
            try {
                host::guarded("the inner call", [] { write_to_unmapped_memory(); });
            } catch (const host::ModuleCrash& e) {
                inner = e.what();
            }
            EXPECT_TRUE(same_mask(current_mask(), before));
            illegal_instruction();
        });
    } catch (const host::ModuleCrash& e) {
        outer = e.what();
    }
    EXPECT_EQ(inner.rfind("the inner call crashed: Segmentation fault", 0), 0u) << inner;
    EXPECT_EQ(outer.rfind("the outer call crashed:", 0), 0u) << outer;
    EXPECT_NE(outer.find("illegal instruction"), std::string::npos) << outer;
    EXPECT_TRUE(same_mask(current_mask(), before));
}

}  // namespace
