// A gauge module loaded into this process (a native shared object, or a .gau
// under Windows) with its resources, its gauge list read with every pointer
// checked; and where module files are found.
#ifndef KSV80_HOST_MODULE_H
#define KSV80_HOST_MODULE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/host_interface.h"
#include "host/resources.h"

namespace host {

// A module file loaded into this process: a fresh instance on every load.
class LoadedModule {
public:
    // Loads the module file (native shared object, or .gau under Windows) with
    // its resources. Throws std::runtime_error with a clear message on failure.
    explicit LoadedModule(const std::string& path);
    // A fresh copy of the module file (and, natively, of its resources) in a
    // temporary folder of its own, loaded from there: the platform maps a file
    // once, so a panel's second gauge of one module is loaded this way. The
    // folder goes once the copy is loaded (natively) or with the module
    // (under Windows, where a mapped file cannot be deleted).
    // The process that makes its first copy first removes the copy folders
    // that processes now gone left in the temporary folder (after a crash or
    // a kill), and at its end whatever is left of its own.
    static std::unique_ptr<LoadedModule> copy_of(const std::string& path);
    // Removes the copy folders under FOLDER ("ksv80-module-PID-N") of
    // processes that are gone and, with OWN, those of this process; returns
    // how many went. Folders of processes that run are kept.
    static int remove_copy_folders(const std::string& folder, bool own);
    // Records of this process (test fixtures), with their resources.
    LoadedModule(std::string name, GAUGESLINKAGE* linkage, IMPORTTABLE* import_table,
                 std::unique_ptr<ResourceSet> resources);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    const std::string& path() const { return path_; }
    std::string name() const;  // file name without folder and extension
    GAUGESLINKAGE* linkage() const { return linkage_; }
    IMPORTTABLE* import_table() const { return import_table_; }
    // The gauge the host drives: the first of the gauge list unless another
    // is selected (a module may list several; the list ends with null).
    GAUGEHDR* gauge() const { return gauge_at(gauge_index_); }
    // Entry INDEX of the gauge list (null at its end). The list and the
    // header an entry points to are the file's: each is checked to lie within
    // the image before it is read, and std::runtime_error says which is not.
    GAUGEHDR* gauge_at(size_t index) const;
    // The length of the gauge list; std::runtime_error when it does not end
    // within max_gauges entries or an entry points outside the image.
    size_t gauge_count() const;
    static constexpr size_t max_gauges = 16;
    // Whether SIZE bytes at P lie within one section (segment) of the
    // module's image as mapped. Records of this process (test fixtures) have
    // no image: every pointer is taken as theirs.
    bool in_image(const void* p, size_t size) const;
    // The address the image is mapped at (0 for records of this process).
    uintptr_t image_base() const { return image_base_; }
    void select_gauge(size_t index) { gauge_index_ = index; }
    size_t gauge_index() const { return gauge_index_; }
    // The handle passed to the install routine.
    void* resource_handle() const { return resource_handle_; }
    const ResourceSet& resources() const { return *resources_; }

private:
    void release();

    std::string path_;
    std::string copy_folder_;  // the temporary folder of a copy, or ""
    void* library_ = nullptr;
    GAUGESLINKAGE* linkage_ = nullptr;
    IMPORTTABLE* import_table_ = nullptr;
    void* resource_handle_ = nullptr;
    std::unique_ptr<ResourceSet> resources_;
    size_t gauge_index_ = 0;
    uintptr_t image_base_ = 0;
    std::vector<std::pair<uintptr_t, uintptr_t>> image_;  // [start, end) of each section
};

// A native module file checked as the loader does before it maps it: an ELF
// shared object of this machine whose every part lies within the file.
// Throws std::runtime_error naming the file and what is wrong.
void check_native_module(const std::string& path);

// Finds a module file: NAME in each folder in turn (BUILD 2 looks in a
// subfolder lamps-only/), with the platform's module extension, or as it
// stands when it has an extension of its own (KSV80_TAT.so, sas.dll).
std::optional<std::string> find_module(const std::vector<std::string>& folders,
                                       const std::string& name, int build);
// The same for a name a user gave, which may also be the path of the file
// (one with a folder separator: ./KSV80_TAT.so, /path/KSV80_TAT.gau).
std::optional<std::string> find_module_file(const std::vector<std::string>& folders,
                                            const std::string& name_or_path, int build);
const char* module_extension();  // ".so" natively, ".gau" under Windows
// The folder of the running executable, or "." if it cannot be told. The
// build puts programs in bin/ and the modules in gauges/ beside it.
std::string executable_folder();

}  // namespace host

#endif  // KSV80_HOST_MODULE_H
