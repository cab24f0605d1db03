// Loading a module file: dlopen natively, LoadLibrary under Windows. Every
// load gives a fresh instance, with every record at its initial value.
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

#include "host.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace host {
namespace {

// Finds gauge module files and turns one into a LoadedModule, either from the path given or from a
// private temporary copy. The loading constructor maps the library, looks up Linkage and
// ImportTable, and attaches the resources: from the mapped library under Windows, from a .res file
// of the same stem elsewhere. copy_of puts the file in a new folder, runs that constructor on the
// copy and then hands the folder to the object, whose destructor unloads first and deletes
// afterwards. An object built from records already in memory holds no library, so unloading it
// does nothing.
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
// The resources of a loaded module, found as the simulator finds them.
class ModuleResources : public ResourceSet {
public:
    explicit ModuleResources(HMODULE module) : module_(module) {}
    std::optional<std::vector<uint8_t>> find(const ResourceType& type,
                                             uint32_t id) const override {
        // An empty type name selects the numeric type. MAKEINTRESOURCEA carries the number in the
        // pointer value itself, which Windows tells apart from a pointer to text.
        LPCSTR kind = type.name.empty() ? MAKEINTRESOURCEA(type.number) : type.name.c_str();
        HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(id), kind);
        if (found == nullptr) return std::nullopt;
        HGLOBAL loaded = LoadResource(module_, found);
        DWORD size = SizeofResource(module_, found);
        auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
        if (bytes == nullptr) return std::nullopt;
        // The bytes are copied out, so the result stays valid after the module is unloaded.
        return std::vector<uint8_t>(bytes, bytes + size);
    }

private:
    HMODULE module_;
};
#endif

// A new empty folder of this process under the system's temporary folder.
std::filesystem::path make_copy_folder() {
    namespace fs = std::filesystem;
    // Shared by all calls and atomic, so two threads making copies at once draw different numbers.
    static std::atomic<unsigned> serial{0};
#if defined(_WIN32)
    unsigned long process = GetCurrentProcessId();
#else
    unsigned long process = static_cast<unsigned long>(getpid());
#endif
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path folder = base / ("ksv80-module-" + std::to_string(process) + "-" +
                                  std::to_string(serial++));
        std::error_code error;
        // create_directory gives false for a folder that already exists as well as for an error. A
        // folder left under the same process id is thus skipped: if number 0 is taken, the next
        // attempt tries 1.
        if (fs::create_directory(folder, error)) return folder;
    }
    throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::copy_of(const std::string& path) {
    namespace fs = std::filesystem;
    if (!file_exists(path)) throw std::runtime_error(path + ": no such module file");
    fs::path folder = make_copy_folder();
    fs::path file = folder / fs::path(path).filename();
    std::unique_ptr<LoadedModule> module;
    try {
        fs::copy_file(path, file);
#if !defined(_WIN32)
        std::string res = strip_extension(path) + ".res";
        // The copy keeps the stem of the original, because the constructor derives the .res path
        // from the path of the file it loads.
        if (file_exists(res)) fs::copy_file(res, folder / fs::path(res).filename());
#endif
        module = std::make_unique<LoadedModule>(file.string());
    } catch (const std::exception& error) {
        // Cleanup reports into this code instead of throwing, so the error that stopped the load
        // is the one passed on.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        throw std::runtime_error(path + ": cannot load a second copy: " + error.what());
    }
    // Set only after the load succeeds. Until then the handler above deletes the folder, and from
    // here on the destructor does.
    module->copy_folder_ = folder.string();
    return module;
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
    // readlink writes no terminating null, so the length comes from n. A result that fills the
    // buffer may be cut short and is treated as unknown.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return ".";
    std::string exe(path, static_cast<size_t>(n));
#endif
    size_t slash = exe.find_last_of("/\\");
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

std::optional<std::string> find_module(const std::vector<std::string>& folders,
                                       const std::string& name, int build) {
    for (const std::string& folder : folders) {
        // With folder "gauges", name "X" and build 2 this gives "gauges/lamps-only/X" plus the
        // extension; other builds give "gauges/X" plus it.
        std::string path = folder + (build == 2 ? "/lamps-only/" : "/") + name + module_extension();
        if (file_exists(path)) return path;
    }
    return std::nullopt;
}

std::string LoadedModule::name() const {
    std::string base = strip_extension(path_);
    size_t slash = base.find_last_of("/\\");
    return slash == std::string::npos ? base : base.substr(slash + 1);
}

LoadedModule::LoadedModule(const std::string& path) : path_(path) {
    if (!file_exists(path)) throw std::runtime_error(path + ": no such module file");
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        throw std::runtime_error(path + ": cannot be loaded (error " +
                                 std::to_string(GetLastError()) + ")");
    library_ = module;
    linkage_ = reinterpret_cast<GAUGESLINKAGE*>(GetProcAddress(module, "Linkage"));
    import_table_ = reinterpret_cast<IMPORTTABLE*>(GetProcAddress(module, "ImportTable"));
    resources_ = std::make_unique<ModuleResources>(module);
    resource_handle_ = module;
#else
    // A module still mapped would keep the state of its last run.
    if (void* stale = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        // RTLD_NOLOAD gives a handle only for a library already mapped and adds a reference to it,
        // which is returned here before the refusal.
        dlclose(stale);
        throw std::runtime_error(path + ": is still loaded; cannot load a fresh instance");
    }
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call. RTLD_LOCAL keeps this
    // module's symbols from resolving references in libraries loaded later.
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) throw std::runtime_error(path + ": cannot be loaded: " + dlerror());
    linkage_ = static_cast<GAUGESLINKAGE*>(dlsym(library_, "Linkage"));
    import_table_ = static_cast<IMPORTTABLE*>(dlsym(library_, "ImportTable"));
    std::string res = strip_extension(path) + ".res";
    try {
        resources_ = ResourceFile::read(res);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the library is
        // closed by hand.
        release();
        throw;
    }
    resource_handle_ = resources_.get();
#endif
    if (linkage_ == nullptr || import_table_ == nullptr) {
        release();
        throw std::runtime_error(path + ": exports no Linkage or no ImportTable");
    }
}

LoadedModule::LoadedModule(std::string name, GAUGESLINKAGE* linkage, IMPORTTABLE* import_table,
                           std::unique_ptr<ResourceSet> resources)
    : path_(std::move(name)),
      linkage_(linkage),
      import_table_(import_table),
      resources_(std::move(resources)) {
    resource_handle_ = resources_.get();
}

LoadedModule::~LoadedModule() {
    // The library goes before its folder, since Windows does not delete a file that is still
    // mapped.
    release();
    if (!copy_folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(copy_folder_, ignored);
    }
}

void LoadedModule::release() {
    if (library_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library_));
#else
    dlclose(library_);
#endif
    library_ = nullptr;
}

}  // namespace host
