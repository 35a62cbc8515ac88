// velmora-cli: the form tools of Velmora without a window.
//
// This launcher links no Qt: it answers "help" itself and hands every
// command to the command module that runs it (loaded from beside the
// executable, or from ../libexec/velmora when installed), so that each command
// loads only the libraries it needs.

#include "cli/command_list.h"
#include "cli/exit_code.h"

#include <velmora_version.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

using namespace velmora::cli;

namespace {

void print(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

int printUsage(int exitCode)
{
    std::string usage = "usage: velmora-cli COMMAND ARGUMENTS...\n\ncommands:\n";
    for (const CommandEntry& command : commandList()) {
        std::string_view lines = command.usage;
        while (!lines.empty()) {
            const std::size_t end = lines.find('\n');
            usage += "  " + std::string(lines.substr(0, end)) + "\n";
            lines.remove_prefix(end == lines.npos ? lines.size() : end + 1);
        }
    }
    print(exitCode == kExitOk ? stdout : stderr, usage);
    return exitCode;
}

// "velmora-cli COMMAND --help": the command's own forms of use.
int printCommandUsage(const CommandEntry& command)
{
    std::string usage;
    std::string_view lines = command.usage;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        usage += (usage.empty() ? "usage: velmora-cli " : "       velmora-cli ") +
                 std::string(lines.substr(0, end)) + "\n";
        lines.remove_prefix(end == lines.npos ? lines.size() : end + 1);
    }
    print(stdout, usage);
    return kExitOk;
}

// The arguments as a command module takes them: "--" ends the options, so
// an argument after it that starts with a dash is made "./-…", the same
// file, which no option parser takes for an option; "--" itself goes.
// Null when an option before "--" asks for the command's help.
std::optional<std::vector<std::string>> commandArguments(int argc, char* argv[])
{
    std::vector<std::string> arguments(argv, argv + argc);
    const auto end = std::find(arguments.begin() + 2, arguments.end(), "--");
    if (std::find_if(arguments.begin() + 2, end, [](const std::string& argument) {
            return argument == "--help" || argument == "-h";
        }) != end)
        return std::nullopt;
    if (end != arguments.end()) {
        for (auto file = end + 1; file != arguments.end(); ++file)
            if (file->starts_with('-'))
                *file = "./" + *file;
        arguments.erase(end);
    }
    return arguments;
}

std::filesystem::path executableFolder()
{
#ifdef _WIN32
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, length)).parent_path();
#else
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
#endif
}

using ModuleMain = int (*)(int, char*[]);

// The module's entry, or nullptr with the reason in `why`.
ModuleMain loadModule(std::string_view name, std::string& why)
{
#ifdef _WIN32
    const std::string file = std::string(name) + ".dll";
#else
    const std::string file = std::string(name) + ".so";
#endif
    const std::filesystem::path folder = executableFolder();
    for (const std::filesystem::path& candidate :
         {folder / file, folder / ".." / "libexec" / "velmora" / file}) {
        if (!std::filesystem::exists(candidate))
            continue;
#ifdef _WIN32
        if (HMODULE module = LoadLibraryW(candidate.c_str()))
            return reinterpret_cast<ModuleMain>(GetProcAddress(module, "velmora_cli_main"));
        why = "cannot load " + candidate.string();
#else
        // The modules are linked to be bound at load all the same; lazily,
        // the system libraries they bring are bound as in any program that
        // links them, not each of their functions at once.
        if (void* module = dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL))
            return reinterpret_cast<ModuleMain>(dlsym(module, "velmora_cli_main"));
        why = dlerror();
#endif
        return nullptr;
    }
    why = "the command module " + file + " is missing beside " + folder.string();
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return printUsage(kExitBadInput);
    const std::string_view name = argv[1];
    if (name == "help" || name == "--help" || name == "-h")
        return printUsage(kExitOk);
    if (name == "--version") {
        print(stdout,
              std::string("velmora-cli ") + velmora::kVersion + " (built " + velmora::kBuildDate + ")\n");
        return kExitOk;
    }

    for (const CommandEntry& command : commandList()) {
        if (command.name != name)
            continue;
        std::optional<std::vector<std::string>> arguments = commandArguments(argc, argv);
        if (!arguments)
            return printCommandUsage(command);
        const bool optionNamed =
            !command.option.empty() &&
            std::find(arguments->begin() + 2, arguments->end(), command.option) != arguments->end();
        std::string why;
        const ModuleMain run = loadModule(optionNamed ? command.optionModule : command.module, why);
        if (!run) {
            print(stderr, "velmora-cli: " + why + "\n");
            return kExitBadInput;
        }
        std::vector<char*> moduleArgv;
        for (std::string& argument : *arguments)
            moduleArgv.push_back(argument.data());
        moduleArgv.push_back(nullptr);
        return run(static_cast<int>(arguments->size()), moduleArgv.data());
    }
    print(stderr, "velmora-cli: unknown command \"" + std::string(name) + "\"\n");
    return printUsage(kExitBadInput);
}
