// Loading a module file: dlopen natively, LoadLibrary under Windows. Every
// load gives a fresh instance, with every record at its initial value.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

#include "host/guard.h"
#include "host/module.h"
#include "base/system.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#include <signal.h>
#include <link.h>
#include <unistd.h>
#include <elf.h>
#include <cstring>
#endif
#include <cstdio>

namespace host {
namespace {

// Loads gauge modules in place or from a temporary copy, and checks the pointers they export
// before they are followed. The file constructor maps the library under a guard, records the
// address ranges of its image, then tests the two exported records against them; gauge_at and
// gauge_count walk the gauge list by the same test. The ranges must therefore be filled before the
// first in_image call. copy_of runs that constructor on a copy in a folder named after the
// process, and the process id in the name lets a later sweep tell abandoned folders from those in
// use.
std::string strip_extension(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
}

#if defined(_WIN32)
// The libraries a module imports that cannot be loaded from here: the file is
// mapped without its imports, and each library its import directory names is
// tried in turn.
std::string missing_imports(const std::string& path) {
    // This flag maps the file without resolving its imports or running its entry point, so a
    // library that has just failed to load can still be examined. An empty result means no detail
    // is available.
    HMODULE image = LoadLibraryExA(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (image == nullptr) return "";
    std::string missing;
    auto* base = reinterpret_cast<const uint8_t*>(image);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress != 0 && dir.Size != 0) {
        auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
        // Name is an offset from the image base, and a descriptor with a zero Name ends the table.
        for (; d->Name != 0; ++d) {
            const char* library = reinterpret_cast<const char*>(base + d->Name);
            HMODULE found = LoadLibraryExA(library, nullptr, DONT_RESOLVE_DLL_REFERENCES);
            // Names are joined with commas: if A.dll and B.dll both fail, the result is "A.dll,
            // B.dll". A library that is found is released again at once.
            if (found == nullptr) missing += (missing.empty() ? "" : ", ") + std::string(library);
            else FreeLibrary(found);
        }
    }
    FreeLibrary(image);
    return missing;
}

// The resources of a loaded module, found as the simulator finds them.
class ModuleResources : public ResourceSet {
public:
    explicit ModuleResources(HMODULE module) : module_(module) {}
    std::optional<std::vector<uint8_t>> find(const ResourceType& type, uint32_t id) const override {
        // The type goes to Windows as text when it has a name, otherwise as a number packed into
        // the pointer value.
        LPCSTR kind = type.name.empty() ? MAKEINTRESOURCEA(type.number) : type.name.c_str();
        HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), kind);
        if (found == nullptr) return std::nullopt;
        HGLOBAL loaded = LoadResource(module_, found);
        DWORD size = SizeofResource(module_, found);
        auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
        if (bytes == nullptr) return std::nullopt;
        // The caller gets its own copy, which does not depend on the module staying mapped.
        return std::vector<uint8_t>(bytes, bytes + size);
    }

private:
    HMODULE module_;
};
#endif

// make_copy_folder spells this prefix out again when it builds a name. The two must stay the same,
// or the sweep no longer recognises the folders.
constexpr std::string_view copy_folder_prefix = "ksv80-module-";

unsigned long this_process() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// The process of a copy folder's name, "ksv80-module-PID-N", or nothing.
std::optional<unsigned long> copy_folder_process(const std::string& name) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // For "ksv80-module-1234-7" the rest is "1234-7", the dash is at 4 and the process is 1234.
    if (name.rfind(copy_folder_prefix, 0) != 0) return std::nullopt;
    std::string_view rest = std::string_view(name).substr(copy_folder_prefix.size());
    size_t dash = rest.find('-');
    auto digits = [](std::string_view d) {
        // Ten digits at most keep std::stoull within range; the larger values that still pass,
        // such as 9999999999, are turned away by the 32-bit check below. A second dash fails here
        // too, as it is no digit.
        return !d.empty() && d.size() <= 10 &&
               std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1)))
        return std::nullopt;
    unsigned long long pid = std::stoull(std::string(rest.substr(0, dash)));
    if (pid > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<unsigned long>(pid);
}

// Whether process PID runs (or may: one this user cannot ask about is taken
// to run).
bool process_runs(unsigned long pid) {
#if defined(_WIN32)
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // Being denied access shows that the process exists. Other failures are taken to mean that it
    // is gone.
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // If the exit code cannot be read the process counts as running, so that doubt keeps a folder
    // and does not delete it.
    bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
#else
    // kill gives 0 and negative ids a meaning of their own, such as whole process groups. Zero,
    // and values that would not fit pid_t, are answered here and do not reach it.
    if (pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max()))
        return false;
    // Signal 0 delivers nothing and only tests whether the process can be signalled. EPERM means
    // that it exists but this user may not signal it.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// Runs through std::atexit, where an escaping exception would end in std::terminate; hence the
// lookup of the temporary folder reports through an error code.
void remove_own_copy_folders() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (!error) LoadedModule::remove_copy_folders(base.string(), true);
}

#if defined(_WIN32)
// The sections of a mapped image, from its headers in memory.
std::vector<std::pair<uintptr_t, uintptr_t>> image_sections(HMODULE module) {
    std::vector<std::pair<uintptr_t, uintptr_t>> out;
    auto base = reinterpret_cast<uintptr_t>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        // A virtual size of zero falls back to the raw size in the file.
        uint32_t size =
            section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
        // The end is summed in 64 bits and capped at the image size, so a large section size can
        // neither wrap around nor reach past the image. A section at 0x1000 of 0x500 bytes becomes
        // base+0x1000 up to, but not including, base+0x1500.
        if (size && section->VirtualAddress < nt->OptionalHeader.SizeOfImage)
            out.emplace_back(base + section->VirtualAddress,
                             base + std::min<uint64_t>(uint64_t{section->VirtualAddress} + size,
                                                       nt->OptionalHeader.SizeOfImage));
    }
    return out;
}
#else
// The loaded segments of a shared object that dlopen gave.
std::vector<std::pair<uintptr_t, uintptr_t>> image_segments(void* library, uintptr_t& base) {
    // dl_iterate_phdr takes a plain function pointer, so the lambda cannot capture; its input and
    // its result travel through this struct.
    struct Search {
        uintptr_t base;
        std::vector<std::pair<uintptr_t, uintptr_t>> out;
    } search{};
    link_map* map = nullptr;
    // With no link map the list stays empty. in_image then refuses every pointer of the loaded
    // library, and the constructor fails instead of going on unchecked.
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
    search.base = static_cast<uintptr_t>(map->l_addr);
    base = search.base;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // Returning 0 moves on to the next loaded object; the 1 below ends the walk once the
            // object with this load address has been handled.
            if (info->dlpi_addr != s->base) return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& p = info->dlpi_phdr[i];
                // The range uses the size in memory, not the size in the file, so zero-initialised
                // data at the end of a segment counts as part of the image. Addresses in the
                // headers are relative to the load address.
                if (p.p_type == PT_LOAD && p.p_memsz)
                    s->out.emplace_back(info->dlpi_addr + p.p_vaddr,
                                        info->dlpi_addr + p.p_vaddr + p.p_memsz);
            }
            return 1;
        },
        &search);
    return search.out;
}
#endif

std::string address_text(uintptr_t a) {
    // Sixteen hex digits, the "0x" and the terminator need 19 bytes, so a 64-bit address fits.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(a));
    return text;
}

// A new empty folder of this process under the system's temporary folder.
// The first one of the process first clears away what processes that are
// gone left there, and has this process's own removed at its end.
std::filesystem::path make_copy_folder() {
    namespace fs = std::filesystem;
    static std::atomic<unsigned> serial{0};
    unsigned long process = this_process();
    fs::path base = fs::temp_directory_path();
    // A local static is initialised once even when several threads arrive together, so there is
    // one sweep and one atexit registration per process.
    static const bool swept = [&] {
        // Passing false keeps folders that carry this process's own id, since one may belong to a
        // copy being loaded.
        LoadedModule::remove_copy_folders(base.string(), false);
        std::atexit(remove_own_copy_folders);
        return true;
    }();
    (void)swept;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path folder =
            base / ("ksv80-module-" + std::to_string(process) + "-" + std::to_string(serial++));
        std::error_code error;
        // False means an error or a folder that already exists, perhaps from an earlier process
        // with the same id. Either way the next serial number is tried.
        if (fs::create_directory(folder, error)) return folder;
    }
    throw std::runtime_error("cannot make a temporary folder in " + base.string());
}
#if !defined(_WIN32)
// Checks that PATH holds a shared object of this machine whose every part
// lies within the file, before the system's loader maps it: a file cut short
// would otherwise fault inside the loader.
void check_elf_file(const std::string& path) {
    std::vector<uint8_t> bytes = read_file(path);
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(path + ": not a module of this machine: " + why);
    };
#if UINTPTR_MAX == 0xFFFFFFFFu
    using Ehdr = Elf32_Ehdr;
    using Phdr = Elf32_Phdr;
    using Shdr = Elf32_Shdr;
    constexpr unsigned char elf_class = ELFCLASS32;
    constexpr const char* elf_class_name = "32-bit";
#else
    using Ehdr = Elf64_Ehdr;
    using Phdr = Elf64_Phdr;
    using Shdr = Elf64_Shdr;
    constexpr unsigned char elf_class = ELFCLASS64;
    constexpr const char* elf_class_name = "64-bit";
#endif
#if defined(__x86_64__)
    constexpr uint16_t machine = EM_X86_64;
#elif defined(__i386__)
    constexpr uint16_t machine = EM_386;
#elif defined(__aarch64__)
    constexpr uint16_t machine = EM_AARCH64;
#elif defined(__arm__)
    constexpr uint16_t machine = EM_ARM;
#else
#error "the machine of native modules is not known"
#endif
    const uint64_t size = bytes.size();
    // The identification bytes are checked before the full header size, so that a file of the
    // wrong kind is named as such and not as cut short.
    if (size < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
        fail("it is not an ELF file (" + std::to_string(size) + " bytes)");
    if (bytes[EI_CLASS] != elf_class)
        fail(std::string("it is not a ") + elf_class_name + " ELF file");
    if (bytes[EI_DATA] != ELFDATA2LSB) fail("it is not little-endian");
    if (size < sizeof(Ehdr))
        fail("the file is cut short: " + std::to_string(size) + " bytes hold no whole ELF header");
    Ehdr h;
    // Headers are copied out because the byte buffer promises no alignment for them, and an offset
    // in the file may be odd.
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.e_type != ET_DYN)
        fail("it is not a shared object (ELF type " + std::to_string(h.e_type) + ")");
    if (h.e_machine != machine)
        fail("it is built for another machine (ELF machine " + std::to_string(h.e_machine) + ")");
    // Tests whether COUNT items of EACH bytes fit from OFFSET, dividing what remains instead of
    // multiplying, so huge values cannot wrap. With a size of 1000, an offset of 900 and items of
    // 56 bytes, 100 / 56 is 1, so two items are refused.
    auto within = [&](uint64_t offset, uint64_t count, uint64_t each) {
        return offset <= size && (each == 0 || count <= (size - offset) / each);
    };
    // The entry size must match exactly, because the loop below steps through the table by
    // sizeof(Phdr).
    if (h.e_phnum == 0 || h.e_phentsize != sizeof(Phdr) ||
        !within(h.e_phoff, h.e_phnum, sizeof(Phdr)))
        fail("the file is cut short or damaged: its program headers are not within its " +
             std::to_string(size) + " bytes");
    bool dynamic = false;
    for (uint16_t i = 0; i < h.e_phnum; ++i) {
        Phdr p;
        std::memcpy(&p, bytes.data() + h.e_phoff + uint64_t{i} * sizeof(Phdr), sizeof p);
        dynamic |= p.p_type == PT_DYNAMIC;
        // A segment with no bytes in the file, such as one of zeroed memory alone, has nothing to
        // be cut short, so its offset is not tested.
        if (p.p_filesz != 0 && !within(p.p_offset, p.p_filesz, 1))
            fail("the file is cut short: segment " + std::to_string(i) + " needs bytes up to " +
                 std::to_string(uint64_t{p.p_offset} + p.p_filesz) + ", the file has " +
                 std::to_string(size));
    }
    if (!dynamic) fail("it has no dynamic section");
    // An offset of zero means the file has no section header table, which is accepted: loading
    // works from the program headers.
    if (h.e_shoff != 0 &&
        (h.e_shentsize != sizeof(Shdr) || !within(h.e_shoff, h.e_shnum, sizeof(Shdr))))
        fail("the file is cut short: its section headers are not within its " +
             std::to_string(size) + " bytes");
}
#endif

}  // namespace

#if !defined(_WIN32)
// Gives callers outside this file access to the check, which itself sits in the unnamed namespace.
void check_native_module(const std::string& path) { check_elf_file(path); }
#endif

std::unique_ptr<LoadedModule> LoadedModule::copy_of(const std::string& path) {
    namespace fs = std::filesystem;
    if (!file_exists(path)) throw std::runtime_error(path + ": no such module file");
    // Made before the try block: if this throws, there is no folder yet to clean up.
    fs::path folder = make_copy_folder();
    fs::path file = folder / fs::path(path).filename();
    std::unique_ptr<LoadedModule> module;
    try {
        fs::copy_file(path, file);
#if !defined(_WIN32)
        std::string res = strip_extension(path) + ".res";
        // The resource file is optional here, but must keep its stem, as the constructor looks for
        // it beside the library under that name.
        if (file_exists(res)) fs::copy_file(res, folder / fs::path(res).filename());
#endif
        module = std::make_unique<LoadedModule>(file.string());
    } catch (const std::exception& error) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        // The message names the path the caller gave; the inner text may name the temporary copy
        // instead.
        throw std::runtime_error(path + ": cannot load a second copy: " + error.what());
    }
#if defined(_WIN32)
    // A mapped library cannot be deleted: the folder goes with the module.
    module->copy_folder_ = folder.string();
#else
    // The mapping outlives the file and the resources are read: the folder
    // goes at once, so that not even a process that is killed leaves it.
    std::error_code ignored;
    // This has to follow the constructor, which reads the .res file from the folder. copy_folder_
    // stays empty, so the destructor has nothing left to delete.
    fs::remove_all(folder, ignored);
#endif
    return module;
}

int LoadedModule::remove_copy_folders(const std::string& folder, bool own) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return 0;
    const unsigned long me = this_process();
    for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        const fs::directory_entry& entry = *it;
        std::optional<unsigned long> pid = copy_folder_process(entry.path().filename().string());
        // A link of that name is not ours: only real folders go.
        std::error_code kind;
        if (!pid || entry.is_symlink(kind) || !entry.is_directory(kind)) continue;
        // For this process's own id OWN decides; for another id the folder stays while that
        // process runs. With OWN set, folders of processes that are gone are still removed as
        // well.
        if (*pid == me ? !own : process_runs(*pid)) continue;
        std::error_code ignored;
        // On failure remove_all returns the largest value of its type, which is also above zero,
        // so the error code is needed to count only folders that went completely.
        if (fs::remove_all(entry.path(), ignored) > 0 && !ignored) ++removed;
    }
    return removed;
}

const char* module_extension() {
#if defined(_WIN32)
    return ".gau";
#else
    return ".so";
#endif
}

std::string executable_folder() {
    char path[4096];
#if defined(_WIN32)
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return ".";
    std::string exe(path, n);
#else
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    // A length equal to the buffer size may mean a truncated path, so it counts as a failure.
    // readlink adds no terminator, which is why the string is built from n.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return ".";
    std::string exe(path, static_cast<size_t>(n));
#endif
    size_t slash = exe.find_last_of("/\\");
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

std::optional<std::string> find_module(const std::vector<std::string>& folders,
                                       const std::string& name, int build) {
    // Any dot in the name counts as an extension. "KSV80_TAT.so" is first tried as it stands, and
    // in the same folder then with the platform's extension added, before the next folder gets its
    // turn.
    const bool has_extension = name.find('.') != std::string::npos;
    for (const std::string& folder : folders) {
        std::string stem = folder + (build == 2 ? "/lamps-only/" : "/") + name;
        // A name with its extension (KSV80_TAT.so, sas.dll) is the file's name.
        if (has_extension && file_exists(stem)) return stem;
        if (file_exists(stem + module_extension())) return stem + module_extension();
    }
    return std::nullopt;
}

std::optional<std::string> find_module_file(const std::vector<std::string>& folders,
                                            const std::string& name_or_path, int build) {
    // A separator makes it a path: the folder list and the build are then ignored, and there is no
    // fallback to the search.
    if (name_or_path.find_first_of("/\\") != std::string::npos)
        return file_exists(name_or_path) ? std::optional<std::string>(name_or_path) : std::nullopt;
    return find_module(folders, name_or_path, build);
}

std::string LoadedModule::name() const {
    std::string base = strip_extension(path_);
    size_t slash = base.find_last_of("/\\");
    return slash == std::string::npos ? base : base.substr(slash + 1);
}

LoadedModule::LoadedModule(const std::string& path) : path_(path) {
    if (!file_exists(path)) throw std::runtime_error(path + ": no such module file");
    // The system's loader searches its own folders for a name without a
    // folder, and some for a relative path: the file given is loaded.
    std::error_code no_error;
    // Only the system's loader is given this form. path_, the messages and the .res lookup keep
    // the path as the caller wrote it.
    const std::string full = std::filesystem::absolute(path, no_error).string();
#if defined(_WIN32)
    HMODULE module = nullptr;
    DWORD error = 0;
    // Loading runs the library's entry point: the module's code.
    guarded("loading the module", [&] {
        // No message box for a library that is missing or damaged.
        UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        module = LoadLibraryA(full.c_str());
        // Read straight after the load, because later system calls can overwrite the thread's last
        // error.
        error = GetLastError();
        // The error mode belongs to the whole process, so the previous one is put back.
        SetErrorMode(mode);
    });
    if (module == nullptr) {
        std::string why = base::windows_error_text(error);
        // These two codes concern a missing library or a missing function in one, so only for them
        // is the import list searched for a culprit.
        if (error == ERROR_MOD_NOT_FOUND || error == ERROR_PROC_NOT_FOUND) {
            std::string missing = missing_imports(path);
            if (!missing.empty()) why += "; it imports " + missing + ", which cannot be found";
        }
        throw std::runtime_error(path + ": cannot be loaded: " + why);
    }
    library_ = module;
    linkage_ = reinterpret_cast<GAUGESLINKAGE*>(GetProcAddress(module, "Linkage"));
    import_table_ = reinterpret_cast<IMPORTTABLE*>(GetProcAddress(module, "ImportTable"));
    resources_ = std::make_unique<ModuleResources>(module);
    resource_handle_ = module;
    image_base_ = reinterpret_cast<uintptr_t>(module);
    // Must be filled before the in_image checks at the end of the constructor, which would
    // otherwise refuse both records.
    image_ = image_sections(module);
#else
    // Modules that crashed while the system's loader ran them stay half
    // loaded in this process.
    static std::vector<std::string> crashed_while_loading;
    // A module still mapped would keep the state of its last run.
    if (void* stale = dlopen(full.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        // The probe above added a reference to the mapped library, and this gives it back. The
        // load is refused either way.
        dlclose(stale);
        bool crashed = std::find(crashed_while_loading.begin(), crashed_while_loading.end(),
                                 path) != crashed_while_loading.end();
        throw std::runtime_error(
            path + (crashed ? ": crashed while it was loaded before" : ": is still loaded") +
            "; cannot load a fresh instance");
    }
    // Comes before the dlopen that maps the file, so a truncated file ends in an exception with a
    // reason.
    check_native_module(path);
    // Loading runs the module's constructors.
    try {
        guarded("loading the module",
                [&] { library_ = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL); });
    } catch (const ModuleCrash&) {
        // Remembered so that a later attempt on the same path can say why the library is still
        // mapped. There is no handle to close, since library_ is assigned only when dlopen
        // returns.
        crashed_while_loading.push_back(path);
        throw;
    }
    if (library_ == nullptr) throw std::runtime_error(path + ": cannot be loaded: " + dlerror());
    image_ = image_segments(library_, image_base_);
    linkage_ = static_cast<GAUGESLINKAGE*>(dlsym(library_, "Linkage"));
    import_table_ = static_cast<IMPORTTABLE*>(dlsym(library_, "ImportTable"));
    std::string res = strip_extension(path) + ".res";
    try {
        resources_ = ResourceFile::read(res);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the library must be released here,
        // as in the two checks below.
        release();
        throw;
    }
    resource_handle_ = resources_.get();
#endif
    if (linkage_ == nullptr || import_table_ == nullptr) {
        release();
        throw std::runtime_error(path + ": exports no Linkage or no ImportTable");
    }
    // Only the part of Linkage before the gauge list is checked here. The list varies in length,
    // so gauge_at checks its slots one at a time.
    if (!in_image(linkage_, offsetof(GAUGESLINKAGE, gauge_list)) ||
        !in_image(import_table_, sizeof(IMPORTTABLE))) {
        release();
        throw std::runtime_error(path + ": Linkage or ImportTable lies outside the image");
    }
}

// Leaves library_ null and image_ empty, the state in which in_image accepts any pointer and
// release does nothing.
LoadedModule::LoadedModule(std::string name, GAUGESLINKAGE* linkage, IMPORTTABLE* import_table,
                           std::unique_ptr<ResourceSet> resources)
    : path_(std::move(name)),
      linkage_(linkage),
      import_table_(import_table),
      resources_(std::move(resources)) {
    resource_handle_ = resources_.get();
}

LoadedModule::~LoadedModule() {
    // Unloading comes first because Windows refuses to delete a mapped file, and copy_folder_ is
    // set only there.
    release();
    if (!copy_folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(copy_folder_, ignored);
    }
}

bool LoadedModule::in_image(const void* p, size_t size) const {
    if (library_ == nullptr && image_.empty()) return true;  // records of this process
    auto a = reinterpret_cast<uintptr_t>(p);
    // Comparing SIZE with the distance to the end avoids computing p + size, which could wrap. In
    // a range from 0x1000 to 0x2000, 8 bytes at 0x1FF8 fit and 9 do not. A block that spans two
    // ranges is refused even if they touch.
    for (auto [start, end] : image_)
        if (a >= start && a <= end && size <= end - a) return true;
    return false;
}

GAUGEHDR* LoadedModule::gauge_at(size_t index) const {
    // The list runs on past the two slots of the record's declaration.
    auto* list = reinterpret_cast<GAUGEHDR* const*>(reinterpret_cast<const char*>(linkage_) +
                                                    offsetof(GAUGESLINKAGE, gauge_list));
    // The slot itself is checked before it is read, then the header it points to. A null entry is
    // the end of the list and passes through unchecked.
    if (!in_image(list + index, sizeof(GAUGEHDR*)))
        throw std::runtime_error(path_ + ": the gauge list runs out of the image at entry " +
                                 std::to_string(index));
    GAUGEHDR* header = list[index];
    if (header != nullptr && !in_image(header, sizeof(GAUGEHDR)))
        throw std::runtime_error(path_ + ": gauge list entry " + std::to_string(index) +
                                 " points outside the image (" +
                                 address_text(reinterpret_cast<uintptr_t>(header)) + ")");
    return header;
}

size_t LoadedModule::gauge_count() const {
    // The bound is inclusive to leave room for the terminator: 16 gauges with null at index 16
    // give 16, while a non-null entry there leads to the exception.
    for (size_t i = 0; i <= max_gauges; ++i)
        if (gauge_at(i) == nullptr) return i;
    throw std::runtime_error(path_ + ": the gauge list has no end within " +
                             std::to_string(max_gauges) + " entries");
}

void LoadedModule::release() {
    if (library_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library_));
#else
    dlclose(library_);
#endif
    // Clearing the handle makes a second call harmless, so the library is closed once.
    library_ = nullptr;
}

}  // namespace host
