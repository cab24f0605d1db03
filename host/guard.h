// Calls into the module under test, guarded: a crash of the module (an
// invalid memory access, an illegal instruction, a division by zero, ...)
// ends the call with a ModuleCrash instead of ending the process. Natively
// the fault signals jump back to the guarded call; under Windows a vectored
// exception handler does.
//
// After a crash the module's state cannot be trusted: the caller reports it
// and unloads the module. Guards nest (a service the module calls may call
// back into it); the innermost one catches.
#ifndef KSV80_HOST_GUARD_H
#define KSV80_HOST_GUARD_H

#include <stdexcept>
#include <string>

namespace host {

struct ModuleCrash : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
void run_guarded(const char* what, void (*call)(void*), void* context);
}

// The x87 unit's precision control (24, 53 or 64 bits of significand) that
// every guarded call starts with, as a simulator's 3D driver may leave it for
// the panel; 0 leaves the unit as the caller has it. The default is 53 in
// the 32-bit Windows build (as Windows starts every program), else 0. After the
// call the caller's precision control is back (the rest of the control word
// stays as the call left it), and a call that left another precision than it
// was given is reported to the hook of set_x87_report. Takes 0, 24, 53 and 64
// on x86 (else only 0); throws std::invalid_argument for anything else.
void set_x87_precision(int bits);
int x87_precision();
// The precision control of the x87 unit now: 24, 53 or 64 (0 without one).
int current_x87_precision();
// WHAT names the call ("the update routine"), SET and LEFT the precisions.
using X87Report = void (*)(const char* what, int set, int left);
void set_x87_report(X87Report report);

// Runs BODY; if the code it runs crashes, throws ModuleCrash("WHAT crashed:
// REASON"), WHAT naming the call ("the update routine").
template <typename Body>
void guarded(const char* what, Body&& body) {
    detail::run_guarded(
        what, [](void* b) { (*static_cast<Body*>(b))(); }, &body);
}

}  // namespace host

#endif  // KSV80_HOST_GUARD_H
