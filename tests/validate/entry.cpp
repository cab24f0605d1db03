// The entry point of a Windows fixture without the module frame: it runs the
// constructors, as the frame's does, and succeeds.
#if defined(_WIN32)
extern void (*__CTOR_LIST__[])();

extern "C" __attribute__((stdcall)) int DllMain(void*, unsigned long reason, void*) {
    if (reason == 1) {
        int n = 0;
        while (__CTOR_LIST__[n + 1] != nullptr) ++n;
        for (; n > 0; --n) __CTOR_LIST__[n]();
    }
    return 1;
}
#endif
