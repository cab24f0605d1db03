#include "host/guard.h"

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#include <ucontext.h>

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#endif

namespace host {
namespace {

// What ended the guarded call, filled in by the handler.
struct Crash {
    char reason[160];
};

#if defined(_WIN32)

struct Guard {
    void* jump[5];  // __builtin_setjmp's buffer
    Guard* outer;
    void* exception_list;  // the thread's handler chain at the guarded call
};

thread_local Guard* current = nullptr;
thread_local Crash crash;

// The head of the thread's chain of exception handlers, the first word of
// its information block.
void* exception_list() {
    void* list;
#if defined(__i386__)
    __asm__ volatile("movl %%fs:0, %0" : "=r"(list));
#else
    __asm__ volatile("movq %%gs:0, %0" : "=r"(list));
#endif
    return list;
}
void set_exception_list(void* list) {
#if defined(__i386__)
    __asm__ volatile("movl %0, %%fs:0" : : "r"(list) : "memory");
#else
    __asm__ volatile("movq %0, %%gs:0" : : "r"(list) : "memory");
#endif
}

const char* exception_name(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "invalid memory access";
        case EXCEPTION_IN_PAGE_ERROR: return "memory that could not be paged in";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
        case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
        case EXCEPTION_INT_OVERFLOW: return "integer overflow";
        case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "floating-point division by zero";
        case EXCEPTION_FLT_INVALID_OPERATION: return "invalid floating-point operation";
        case EXCEPTION_FLT_OVERFLOW: return "floating-point overflow";
        case EXCEPTION_FLT_UNDERFLOW: return "floating-point underflow";
        case EXCEPTION_FLT_INEXACT_RESULT: return "inexact floating-point result";
        case EXCEPTION_FLT_DENORMAL_OPERAND: return "denormal floating-point operand";
        case EXCEPTION_FLT_STACK_CHECK: return "floating-point stack fault";
        case 0xC00002B4: return "floating-point fault (SSE)";  // STATUS_FLOAT_MULTIPLE_FAULTS
        case 0xC00002B5: return "floating-point trap (SSE)";   // STATUS_FLOAT_MULTIPLE_TRAPS
        case 0xC0000409: return "stack buffer overrun";        // STATUS_STACK_BUFFER_OVERRUN
    }
    return nullptr;
}

[[noreturn]] void land() {
    set_exception_list(current->exception_list);
    __builtin_longjmp(current->jump, 1);
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* p) {
    DWORD code = p->ExceptionRecord->ExceptionCode;
    const char* name = exception_name(code);
    if (current == nullptr || name == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    const EXCEPTION_RECORD& r = *p->ExceptionRecord;
    if (code == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters >= 2)
        std::snprintf(crash.reason, sizeof crash.reason, "%s (%s address 0x%lX, code at 0x%lX)",
                      name,
                      r.ExceptionInformation[0] == 1   ? "writing"
                      : r.ExceptionInformation[0] == 8 ? "executing"
                                                       : "reading",
                      static_cast<unsigned long>(r.ExceptionInformation[1]),
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(r.ExceptionAddress)));
    else
        std::snprintf(crash.reason, sizeof crash.reason, "%s (exception 0x%08lX, code at 0x%lX)",
                      name, static_cast<unsigned long>(code),
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(r.ExceptionAddress)));
        // Carried on in land(), in the faulting thread's ordinary context, which
        // jumps back to the guarded call.
#if defined(__i386__)
    p->ContextRecord->Eip = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&land));
#else
    p->ContextRecord->Rip = reinterpret_cast<DWORD64>(&land);
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

void install_handler() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    AddVectoredExceptionHandler(1, on_exception);
}

#else  // native

struct Guard {
    sigjmp_buf jump;  // without the signal mask: saving it costs a system call per call
    Guard* outer;
};

thread_local Guard* current = nullptr;
thread_local Crash crash;
// The thread's signal mask when the fault came, which the handler's return
// would have put back: the jump out of the handler does not, so the landing
// does.
thread_local sigset_t mask_at_fault;

constexpr int signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
struct sigaction previous[64];

const char* signal_detail(int sig, int code) {
    switch (sig) {
        case SIGSEGV: return code == SEGV_ACCERR ? "memory it may not access" : "unmapped memory";
        case SIGBUS:
            return code == BUS_ADRERR ? "memory past the end of a mapped file" : "a bad address";
        case SIGFPE:
            return code == FPE_INTDIV   ? "integer division by zero"
                   : code == FPE_INTOVF ? "integer overflow"
                   : code == FPE_FLTDIV ? "floating-point division by zero"
                   : code == FPE_FLTINV ? "invalid floating-point operation"
                                        : "arithmetic fault";
        case SIGILL: return "illegal instruction";
    }
    return "a trap";
}

void on_signal(int sig, siginfo_t* info, void* context) {
    if (current == nullptr) {
        // Not the module under a guard: whoever handled it before does.
        const struct sigaction& old = previous[sig];
        if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction != nullptr) {
            old.sa_sigaction(sig, info, context);
            return;
        }
        if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
            old.sa_handler(sig);
            return;
        }
        std::signal(sig, SIG_DFL);
        // A fault happens again on return, now with the default action; a
        // signal sent by someone is sent again.
        if (info->si_code <= 0) std::raise(sig);
        return;
    }
    std::snprintf(crash.reason, sizeof crash.reason, "%s, %s at address %p", strsignal(sig),
                  signal_detail(sig, info->si_code), info->si_addr);
    mask_at_fault = static_cast<const ucontext_t*>(context)->uc_sigmask;
    // A fault signal blocked on the way back would end the process at the
    // next fault instead of reaching this handler.
    for (int s : signals) sigdelset(&mask_at_fault, s);
    siglongjmp(current->jump, 1);
}

void install_handler() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A stack of its own, so that a module that overflows its stack is
    // caught too (kept if the process has one already).
    stack_t old_stack;
    if (sigaltstack(nullptr, &old_stack) == 0 && (old_stack.ss_flags & SS_DISABLE)) {
        static char alternate[1 << 16];
        stack_t s{};
        s.ss_sp = alternate;
        s.ss_size = sizeof alternate;
        sigaltstack(&s, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : signals) sigaction(sig, &action, &previous[sig]);
}

#endif

// The x87 precision control of the guarded calls (set_x87_precision). On
// 32-bit Windows, where the modules compute in the x87 unit, 53 bits: what
// Windows gives every program (Wine leaves the 64 of Linux).
#if defined(_WIN32) && defined(__i386__)
int x87_bits = 53;
#else
int x87_bits = 0;
#endif
X87Report x87_report = nullptr;

#if defined(__i386__) || defined(__x86_64__)
constexpr bool has_x87 = true;
constexpr std::uint16_t x87_precision_mask = 0x0300;
std::uint16_t x87_control() {
    std::uint16_t c;
    __asm__ volatile("fnstcw %0" : "=m"(c));
    return c;
}
void set_x87_control(std::uint16_t c) { __asm__ volatile("fldcw %0" : : "m"(c)); }
int precision_bits(std::uint16_t c) {
    switch (c & x87_precision_mask) {
        case 0x0000: return 24;
        case 0x0200: return 53;
        case 0x0300: return 64;
    }
    return 0;  // the reserved setting
}
std::uint16_t precision_field(int bits) {
    return bits == 24 ? 0x0000 : bits == 53 ? 0x0200 : 0x0300;
}
#else
constexpr bool has_x87 = false;
#endif

// Around one guarded call: gives it the precision control set, and the
// caller its own back. Made before the jump buffer is set and not changed
// after, so that a crash finds it intact.
class X87Precision {
public:
    X87Precision() {
#if defined(__i386__) || defined(__x86_64__)
        if (x87_bits == 0) return;
        caller_ = x87_control();
        set_x87_control(static_cast<std::uint16_t>((caller_ & ~x87_precision_mask) |
                                                   precision_field(x87_bits)));
        active_ = true;
#endif
    }
    ~X87Precision() {
#if defined(__i386__) || defined(__x86_64__)
        if (!active_) return;
        set_x87_control(static_cast<std::uint16_t>((x87_control() & ~x87_precision_mask) |
                                                   (caller_ & x87_precision_mask)));
#endif
    }
    X87Precision(const X87Precision&) = delete;
    X87Precision& operator=(const X87Precision&) = delete;
    // After the call returned.
    void check(const char* what) const {
#if defined(__i386__) || defined(__x86_64__)
        if (!active_) return;
        int left = precision_bits(x87_control());
        if (left != x87_bits && x87_report != nullptr) x87_report(what, x87_bits, left);
#else
        (void)what;
#endif
    }

private:
    bool active_ = false;
    std::uint16_t caller_ = 0;
};

}  // namespace

void set_x87_precision(int bits) {
    if (!(bits == 0 || (has_x87 && (bits == 24 || bits == 53 || bits == 64))))
        throw std::invalid_argument("x87 precision " + std::to_string(bits) +
                                    (has_x87 ? ": 24, 53 or 64" : ": no x87 unit here"));
    x87_bits = bits;
}

int x87_precision() { return x87_bits; }

int current_x87_precision() {
#if defined(__i386__) || defined(__x86_64__)
    return precision_bits(x87_control());
#else
    return 0;
#endif
}

void set_x87_report(X87Report report) { x87_report = report; }

void detail::run_guarded(const char* what, void (*call)(void*), void* context) {
#if defined(_WIN32) && defined(__i386__)
    // A crash jumps back here with the registers of the faulting code: the
    // registers this function must keep for its caller are saved on entry
    // and restored on the way out, also when it throws.
    __asm__ volatile("" ::: "ebx", "esi", "edi");
#endif
    install_handler();
    X87Precision precision;
    Guard g;
    g.outer = current;
#if defined(_WIN32)
    g.exception_list = exception_list();
    if (__builtin_setjmp(g.jump) != 0) {
#else
    if (sigsetjmp(g.jump, 0) != 0) {
        // The handler's own mask (the fault's signal blocked) is still on.
        pthread_sigmask(SIG_SETMASK, &mask_at_fault, nullptr);
#endif
        current = g.outer;
        // The module may have left the floating-point unit in any state.
        std::fesetenv(FE_DFL_ENV);
        throw ModuleCrash(std::string(what) + " crashed: " + crash.reason);
    }
    current = &g;
    try {
        call(context);
    } catch (...) {
        current = g.outer;
        throw;
    }
    current = g.outer;
    precision.check(what);
}

}  // namespace host
