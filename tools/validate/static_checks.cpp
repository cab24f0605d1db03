/*
 * Inspects a module file without running its code and turns what it finds into a list of pass,
 * fail or not-run results. The entry point reads the file, tells PE from ELF by the first bytes
 * and hands it to the checks of that format. These gather problem texts into a list for each
 * check, and a shared collector turns the list into one result, where an empty list means a pass.
 * Exceptions from the parsers and decoders are caught and become problem texts too, so a damaged
 * file still gets its report. The strictness level decides how much of the imports is questioned
 * and whether machine code is swept.
 */
#include "static_checks.h"

#include <algorithm>
#include <cctype>
#include <set>

#if !defined(_WIN32)
#include "elf_file.h"
#endif
#include "host/module.h"
#include "host/resources.h"
#include "base/system.h"
#include "tools/cpu/pentium_instructions.h"
#include "base/pe.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace validate {
namespace {

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 0x7F can have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string base_name(const std::string& path) {
    // Either separator counts, whichever comes last: "a/b\c.gau" gives "c.gau". A path without one
    // is returned whole.
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& i : items) s += (s.empty() ? "" : ", ") + i;
    return s;
}

// The C runtime a module may import, and the simulator's sound library.
const std::set<std::string> allowed_dlls = {"msvcrt.dll", "kernel32.dll", "fssound.dll"};
// What the C runtime's own start-up and locking take from the system.
const std::set<std::string> allowed_kernel32 = {"DeleteCriticalSection",
                                                "EnterCriticalSection",
                                                "FreeLibrary",
                                                "GetLastError",
                                                "GetModuleHandleA",
                                                "GetModuleHandleW",
                                                "GetProcAddress",
                                                "InitializeCriticalSection",
                                                "IsDBCSLeadByteEx",
                                                "LeaveCriticalSection",
                                                "LoadLibraryA",
                                                "MultiByteToWideChar",
                                                "Sleep",
                                                "TlsGetValue",
                                                "VirtualProtect",
                                                "VirtualQuery",
                                                "WideCharToMultiByte"};
#if !defined(_WIN32)
// Native: the C and C++ runtimes, the sanitizers' runtimes and the sound library.
bool allowed_native_library(const std::string& name) {
    // Matched as prefixes so that version suffixes pass: "libc.so.6" starts with "libc.so", while
    // "libcrypto.so.3" matches nothing here.
    static const char* const prefixes[] = {"libc.so",      "libm.so",    "libgcc_s.so",
                                           "libstdc++.so", "libasan.so", "libubsan.so",
                                           "ld-linux",     "FSSound.so"};
    for (const char* p : prefixes)
        if (name.rfind(p, 0) == 0) return true;
    return false;
}
#endif

// Collects the results of one file in the order the checks are added. That order matters:
// static_checks reads the first result as the verdict on the file itself.
struct Checks {
    std::string file;
    std::vector<Result> results;
    // The state follows from the list alone: no problems is a pass with an empty message, anything
    // else a fail with the problems joined by commas.
    void add(Check check, const std::vector<std::string>& problems) {
        Result r;
        r.file = file;
        r.check = check;
        r.state = problems.empty() ? State::pass : State::fail;
        r.message = join(problems);
        results.push_back(r);
    }
    // For a check whose input could not be obtained. The message then carries the reason instead
    // of a list of problems.
    void not_run(Check check, const std::string& why) {
        Result r;
        r.file = file;
        r.check = check;
        r.state = State::not_run;
        r.message = why;
        results.push_back(r);
    }
};

// Bitmaps of a resource set that the host cannot decode.
void check_bitmap(uint32_t id, const std::vector<uint8_t>& data,
                  std::vector<std::string>& problems) {
    // The decoded picture is thrown away; only whether decoding throws matters. The id goes into
    // the message so that the bitmap can be found among the others.
    try {
        base::decode_dib(data, id);
    } catch (const std::exception& e) {
        problems.push_back("bitmap " + base::hex_id(id) + ": " + e.what());
    }
}

// Appends to the caller's list rather than adding a result, since the caller also has to judge how
// many version resources there are.
void check_version(const std::vector<uint8_t>& data, std::vector<std::string>& problems) {
    try {
        base::VersionInfo v = base::read_version_info(data);
        if (std::all_of(v.file_version, v.file_version + 4, [](uint16_t n) { return n == 0; }))
            problems.push_back("the file version is 0.0.0.0");
        if (v.strings["FileDescription"].empty()) problems.push_back("no FileDescription");
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
}

// Runs the PE checks in a fixed order, with p emptied before each one is filled. The file check
// has to stay first, because static_checks takes the front result for it. A failed check does not
// stop the later ones.
void pe_checks(const base::PeFile& pe, const std::string& path, int strictness, Checks& c) {
    using namespace base;
    std::vector<std::string> p;
    if (pe.machine != machine_i386) p.push_back("machine " + hex_id(pe.machine) + ", not i386");
    if (!(pe.characteristics & characteristic_dll)) p.push_back("not a DLL");
    c.add(Check::file, p);

    p.clear();
    std::vector<std::string> names;
    for (const Export& e : pe.exports) {
        // An export without a name is listed by number, such as "ordinal 3", so it still shows up
        // in the comparison below and makes it fail.
        names.push_back(e.name.empty() ? "ordinal " + std::to_string(e.ordinal) : e.name);
        const Section* s = pe.section_of(e.rva);
        if (s == nullptr) p.push_back("export " + names.back() + " points into no section");
        else if (s->executable())
            p.push_back("export " + names.back() + " is code (section " + s->name + "), not data");
    }
    // Sorting makes the comparison independent of the order in the export table. The match is
    // exact: a missing, extra or repeated name fails. It must come after the loop, which uses
    // names.back() for the export at hand.
    std::sort(names.begin(), names.end());
    if (names != std::vector<std::string>{"ImportTable", "Linkage"})
        p.insert(p.begin(), "exports [" + join(names) + "], not [ImportTable, Linkage]");
    c.add(Check::exports, p);

    p.clear();
    // Compared without directory and without regard to case, as Windows file names are:
    // "Gauge.GAU" matches "c:\panel\gauge.gau".
    if (lower(pe.export_dll_name) != lower(base_name(path)))
        p.push_back("the export directory names \"" + base::shorten(pe.export_dll_name) +
                    "\", the file is " + base_name(path));
    c.add(Check::export_name, p);

    p.clear();
    for (const ImportedLibrary& lib : pe.imports) {
        std::string dll = lower(lib.dll);
        // Below strictness 5 any library is let through here. A library that is refused gets this
        // one message and is not looked at further.
        if (strictness >= 5 && !allowed_dlls.count(dll)) {
            p.push_back("imports " + lib.dll + ", which is not the C runtime");
            continue;
        }
        // From strictness 8 the single functions count as well. The library name was lowered for
        // these comparisons, but function names are compared as written, since they are
        // case-sensitive.
        if (strictness >= 8) {
            if (dll == "kernel32.dll")
                for (const std::string& n : lib.names)
                    if (!allowed_kernel32.count(n))
                        p.push_back("imports " + n + " from " + lib.dll +
                                    ", which the C runtime does not need");
            if (dll == "fssound.dll" && !lib.names.empty())
                p.push_back("imports " + join(lib.names) + " from " + lib.dll +
                            " by name, not by ordinal");
        }
#if defined(_WIN32)
        // This flag maps the library without calling its DllMain or loading what it depends on,
        // yet its export table can still be queried. Every successful load is paired with the
        // FreeLibrary at the end of the loop body.
        HMODULE m = LoadLibraryExA(lib.dll.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        if (m == nullptr) {
            p.push_back(lib.dll + " cannot be loaded: " + base::windows_error_text(GetLastError()));
            continue;
        }
        for (const std::string& n : lib.names)
            if (GetProcAddress(m, n.c_str()) == nullptr) p.push_back(lib.dll + " has no " + n);
        for (uint32_t o : lib.ordinals)
            if (GetProcAddress(m, MAKEINTRESOURCEA(o)) == nullptr)
                p.push_back(lib.dll + " has no ordinal " + std::to_string(o));
        FreeLibrary(m);
#endif
    }
    c.add(Check::imports, p);

    p.clear();
    int versions = 0;
    for (const Resource& r : pe.resources)
        if (!r.type.name && r.type.number == resource_version) {
            ++versions;
            check_version(r.data, p);
        }
    // Each version resource found has already been checked on its own; the wrong count goes in
    // front as the leading problem. With none at all, "0 version resources, not 1" is the only
    // message.
    if (versions != 1) p.insert(p.begin(), std::to_string(versions) + " version resources, not 1");
    c.add(Check::version, p);

    p.clear();
    for (const Resource& r : pe.resources)
        if (!r.type.name && r.type.number == resource_bitmap) {
            // A bitmap with a name is a problem in itself and is not decoded. A module without
            // bitmaps passes.
            if (r.id.name)
                p.push_back("bitmap named \"" + base::shorten(*r.id.name) + "\", not numbered");
            else check_bitmap(r.id.number, r.data, p);
        }
    c.add(Check::resources, p);

    // Below the check's own strictness no result is added at all, not even a not-run one.
    if (strictness >= info(Check::processor).strictness) {
        // Every executable section swept from its start, up to the lists of
        // constructors and destructors the linker puts at the end of the code.
        size_t count = 0;
        std::string first;
        for (const Section& s : pe.sections) {
            if (!s.executable()) continue;
            std::vector<uint8_t> code;
            try {
                // Reads the smaller of the two sizes, to leave out both file padding and memory
                // that has no bytes in the file. Virtual 0x1234 with raw 0x1400 reads 0x1234;
                // virtual 0x3000 with raw 0x1400 reads 0x1400. A virtual size of 0 falls back to
                // the raw size.
                code = pe.read(s.virtual_address,
                               std::min(s.virtual_size ? s.virtual_size : s.raw_size, s.raw_size));
            } catch (const PeError& e) {
                if (first.empty()) first = std::string("section ") + s.name + ": " + e.what();
                // An unreadable section counts as a finding, so the check cannot pass on code that
                // was never swept.
                ++count;
                continue;
            }
            // The lists at the end hold addresses, not instructions, and sweeping them as code
            // could give false findings.
            size_t size = code.size() - cpu::constructor_lists_size(code.data(), code.size());
            for (const cpu::Finding& f :
                 cpu::find_post_pentium(code.data(), size, pe.image_base + s.virtual_address)) {
                // Only the first finding is spelled out; the rest just raise the count, which
                // keeps the message short however many there are.
                if (first.empty())
                    first = f.instruction + " at " + hex_id(f.address) + " (" + f.reason + ")";
                ++count;
            }
        }
        p.clear();
        if (count)
            p.push_back(std::to_string(count) + " instruction" + (count == 1 ? "" : "s") +
                        " a Pentium does not execute, the first " + first);
        c.add(Check::processor, p);
    }
}

#if !defined(_WIN32)
// The counterpart of pe_checks for native modules. If the host refuses the module, the file check
// is the only result and loadable is left untouched.
void elf_checks(const std::vector<uint8_t>& bytes, const std::string& path, int strictness,
                Checks& c, bool& loadable) {
    try {
        host::check_native_module(path);
    } catch (const std::exception& e) {
        c.add(Check::file, {e.what()});
        return;
    }
    c.add(Check::file, {});
    // Depends on the host's check alone. Failures in exports, imports or resources below do not
    // take it back.
    loadable = true;
    std::vector<std::string> p;
    try {
        ElfFile elf = read_elf(bytes);
        std::vector<std::string> names;
        for (const ElfSymbol& s : elf.exports) {
            names.push_back(s.name);
            if (s.function) p.push_back("export " + s.name + " is a function, not data");
        }
        std::sort(names.begin(), names.end());
        if (names != std::vector<std::string>{"ImportTable", "Linkage"})
            p.insert(p.begin(), "exports [" + base::shorten(join(names), 200) +
                                    "], not [ImportTable, Linkage]");
        c.add(Check::exports, p);
        p.clear();
        // Below strictness 5 no library is questioned, but the imports result is still added, as a
        // pass.
        for (const std::string& n : elf.needed)
            if (strictness >= 5 && !allowed_native_library(n))
                p.push_back("needs " + n + ", which is not the C runtime");
        c.add(Check::imports, p);
    } catch (const std::exception& e) {
        // The tables serve both checks, so when they cannot be read the error is reported once
        // under exports, and imports is marked as not run.
        c.add(Check::exports, {e.what()});
        c.not_run(Check::imports, "the file's tables cannot be read");
    }

    // The resources lie beside the native module, compiled as for Windows.
    std::string res = path.substr(0, path.size() - 3) + ".res";
    std::unique_ptr<host::ResourceFile> file;
    try {
        file = host::ResourceFile::read(res);
    } catch (const std::exception& e) {
        // Both checks draw on the same resource file, so both fail with the same message when it
        // cannot be read.
        c.add(Check::version, {e.what()});
        c.add(Check::resources, {e.what()});
        return;
    }
    p.clear();
    int versions = 0;
    for (const host::ResourceEntry& e : file->entries())
        if (e.type.name.empty() && e.type.number == base::resource_version) {
            ++versions;
            check_version(e.data, p);
        }
    if (versions != 1) p.insert(p.begin(), std::to_string(versions) + " version resources, not 1");
    c.add(Check::version, p);
    p.clear();
    for (const host::ResourceEntry& e : file->entries())
        if (e.type.name.empty() && e.type.number == host::bitmap_type)
            check_bitmap(e.id, e.data, p);
    c.add(Check::resources, p);
}
#endif

}  // namespace

// For an image that is already parsed. The path is not opened; it labels the results and supplies
// the file name that the export directory is compared with.
std::vector<Result> pe_file_checks(const base::PeFile& pe, const std::string& path,
                                   int strictness) {
    Checks c{path, {}};
    pe_checks(pe, path, strictness, c);
    return c.results;
}

// The format is chosen by content, not by extension. A file that cannot be read returns early with
// a single failed file check, leaving kind and loadable at their defaults.
StaticOutcome static_checks(const std::string& path, int strictness) {
    StaticOutcome out;
    Checks c{path, {}};
    std::vector<uint8_t> bytes;
    try {
        bytes = base::read_file(path);
    } catch (const std::exception& e) {
        c.add(Check::file, {e.what()});
        out.results = c.results;
        return out;
    }
    // The size is tested first, so that an empty or one-byte file is not indexed past its end.
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
        out.kind = FileKind::pe;
        try {
            base::PeFile pe = base::read_pe(bytes);
            pe_checks(pe, path, strictness, c);
#if defined(_WIN32)
            // Set only in a Windows build, and from the file check alone, which pe_checks adds
            // first. A module with wrong exports or imports can therefore still count as loadable.
            out.loadable = c.results.front().state == State::pass;
#endif
        } catch (const std::exception& e) {
            c.add(Check::file, {e.what()});
        }
    } else if (bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' &&
               bytes[3] == 'F') {
        out.kind = FileKind::elf;
#if defined(_WIN32)
        c.add(Check::file, {"a native module; this build of the validator checks .gau files"});
#else
        // The last argument is a reference, through which elf_checks sets the flag in the outcome
        // directly.
        elf_checks(bytes, path, strictness, c, out.loadable);
#endif
    } else {
        c.add(Check::file, {"neither a PE32 DLL (.gau) nor an ELF shared object (" +
                            std::to_string(bytes.size()) + " bytes)"});
    }
    out.results = c.results;
    return out;
}

}  // namespace validate
