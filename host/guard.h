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

// Runs BODY; if the code it runs crashes, throws ModuleCrash("WHAT crashed:
// REASON"), WHAT naming the call ("the update routine").
template <typename Body>
void guarded(const char* what, Body&& body) {
    detail::run_guarded(
        what, [](void* b) { (*static_cast<Body*>(b))(); }, &body);
}

}  // namespace host

#endif  // KSV80_HOST_GUARD_H
