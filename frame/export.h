// KSV80_EXPORT marks what a module, FSSound or the bench exports: the
// natively built libraries and executables hide every other symbol, and on
// Windows it is an export of the DLL or executable (a module's .def file
// also lists its two records, FSSound's its ordinals).
#ifndef KSV80_FRAME_EXPORT_H
#define KSV80_FRAME_EXPORT_H

#if defined(_WIN32)
#define KSV80_EXPORT __declspec(dllexport)
#else
#define KSV80_EXPORT __attribute__((visibility("default")))
#endif

#endif  // KSV80_FRAME_EXPORT_H
