/*
 * Decodes photos with a decoder that lives in another module, loaded at run time from the folder
 * this code was loaded from. The first call to decodeWithPictureModule() finds that folder, loads
 * the library and asks its exported entry for the decoder. The outcome, a function or a reason, is
 * kept for the rest of the process and shared by all threads.
 */
#include "cli/picture_module.h"

#include "base/error.h"

#include <exception>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace velmora::cli {

namespace {

constexpr const char* kPictureModule = "velmora-cli-pictures";

// The folder of the module this code is linked into: the command modules
// stand together.
std::filesystem::path moduleFolder()
{
#ifdef _WIN32
    HMODULE self = nullptr;
    // The address of this very function tells which module holds it. The reference count is left
    // unchanged, so there is no handle to release.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleFolder), &self);
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, length)).parent_path();
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFolder), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path();
#endif
}

struct LoadedDecoder {
    PhotoDecoder decode = nullptr;
    std::string why;
};

LoadedDecoder loadDecoder()
{
    using Entry = PhotoDecoder (*)();
#ifdef _WIN32
    const std::filesystem::path file = moduleFolder() / (std::string(kPictureModule) + ".dll");
    HMODULE module = LoadLibraryW(file.c_str());
    if (!module)
        return {nullptr, "cannot load " + file.string()};
    auto entry = reinterpret_cast<Entry>(GetProcAddress(module, "velmora_cli_photo_decoder"));
#else
    const std::filesystem::path file = moduleFolder() / (std::string(kPictureModule) + ".so");
    // RTLD_NOW makes a missing symbol fail here, where dlerror() can give the reason, and not in
    // the middle of a decode. The handle is never closed, since the decoder's code must stay
    // mapped.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return {nullptr, dlerror()};
    auto entry = reinterpret_cast<Entry>(dlsym(module, "velmora_cli_photo_decoder"));
#endif
    if (!entry)
        return {nullptr, file.string() + " has no photo decoder"};
    return {entry(), {}};
}

} // namespace

Photo decodeWithPictureModule(PhotoKind kind, std::string_view bytes)
{
    // A failed load is kept too: later calls throw the same reason without trying again.
    static const LoadedDecoder loaded = loadDecoder(); // once, whichever thread asks first
    if (!loaded.decode)
        throw Error("照片无法解码：" + loaded.why);
    try {
        return loaded.decode(kind, bytes);
    } catch (const std::exception& error) {
        // Thrown by the other module's own copy of the error classes.
        throw Error(error.what());
    }
}

} // namespace velmora::cli
