// The x87 precision control of guarded calls: each starts with the one set,
// the caller has its own back after it (also after a crash), and a call that
// leaves another is reported.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "host/guard.h"

namespace {

struct X87Change {
    std::string what;
    int set, left;
};
std::vector<X87Change> x87_changes;

void leave_x87_precision(std::uint16_t field) {
    std::uint16_t control;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<std::uint16_t>((control & ~0x0300) | field);
    __asm__ volatile("fldcw %0" : : "m"(control));
}

TEST(X87Precision, EachGuardedCallStartsWithItAndTheCallerGetsItsOwnBack) {
    const int caller = host::current_x87_precision();
    ASSERT_EQ(caller, 64);  // Linux starts a program so
    x87_changes.clear();
    host::set_x87_report([](const char* what, int set, int left) {
        x87_changes.push_back({what, set, left});
    });
    for (int bits : {24, 53, 64}) {
        SCOPED_TRACE(bits);
        host::set_x87_precision(bits);
        int inside = 0;
        host::guarded("a call", [&] { inside = host::current_x87_precision(); });
        EXPECT_EQ(inside, bits);
        EXPECT_EQ(host::current_x87_precision(), caller);
    }
    EXPECT_TRUE(x87_changes.empty());

    host::set_x87_precision(24);
    host::guarded("the update routine", [] { leave_x87_precision(0x0200); });
    ASSERT_EQ(x87_changes.size(), 1u);
    EXPECT_EQ(x87_changes[0].what, "the update routine");
    EXPECT_EQ(x87_changes[0].set, 24);
    EXPECT_EQ(x87_changes[0].left, 53);
    EXPECT_EQ(host::current_x87_precision(), caller);

    // A crash: the caller's precision back, nothing else reported.
    leave_x87_precision(0x0200);
    EXPECT_THROW(host::guarded("a crash",
                               [] {
                                   leave_x87_precision(0x0000);
                                   std::raise(SIGSEGV);
                               }),
                 host::ModuleCrash);
    EXPECT_EQ(host::current_x87_precision(), 53);
    EXPECT_EQ(x87_changes.size(), 1u);
    leave_x87_precision(0x0300);

    // 0: the call runs with whatever the caller has.
    host::set_x87_precision(0);
    int inside = 0;
    host::guarded("a call", [&] {
        inside = host::current_x87_precision();
        leave_x87_precision(0x0000);
    });
    EXPECT_EQ(inside, 64);
    EXPECT_EQ(host::current_x87_precision(), 24);
    EXPECT_EQ(x87_changes.size(), 1u);
    leave_x87_precision(0x0300);
    EXPECT_THROW(host::set_x87_precision(32), std::invalid_argument);
    host::set_x87_report(nullptr);
}

}  // namespace
