// Scanning a folder of 1,000 programs with the real Linux desktop backend: desktop entries with
// theme icons, Windows programs with icons or version resources, and ELF executables.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/scan_bench
//
// The tree and the data folders go under $QUILL_BENCH_DIR (default: the system's temporary folder),
// so the catalogue's disk can be chosen. Counters: items stored per second, and, measured once per
// benchmark outside the timed loop, milliseconds spent on each step for the whole tree: the walk,
// finding the candidates (file classification, desktop entries and version names; version_names_ms
// is the share of the last), icon extraction and caching, and the existence checks with inserts.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "app/startup/data_folder.h"
#include "core/catalogue/statements.h"
#include "core/icons/icon_cache.h"
#include "core/pe/pe_resources.h"
#include "core/scan/candidates.h"
#include "core/scan/folder_walk.h"
#include "core/scan/scan_folder.h"
#include "core/uuid.h"
#include "platform/linux/linux_platform.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

constexpr int kDesktopEntries = 400;
constexpr int kElfPrograms = 300;
constexpr int kWindowsPrograms = 300;
constexpr const char* kThemeIcons[]
    = { "accessories-calculator", "accessories-text-editor", "utilities-terminal", "applications-games",
          "applications-graphics", "applications-internet", "applications-office", "accessories-dictionary" };

[[noreturn]] void give_up(const std::string& why)
{
    std::fprintf(stderr, "scan_bench: %s\n", why.c_str());
    std::exit(1);
}

void write_text(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

fs::path bench_base()
{
    const char* chosen = std::getenv("QUILL_BENCH_DIR");
    return chosen != nullptr ? fs::path(chosen) : fs::temp_directory_path();
}

// A directory of its own, removed with everything in it.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& label)
    {
        static int counter = 0;
        path_ = bench_base()
            / ("quill-bench-" + std::to_string(::getpid()) + "-" + label + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The scanned tree: programs in nested folders (as an applications menu and a tools folder would
// hold them), and the programs the desktop entries start, outside the tree.
struct ProgramTree {
    ScratchDir dir { "tree" };
    fs::path folder = dir.path() / "menu";
    std::vector<fs::path> windows_programs;
    bool has_windows_programs = false;

    ProgramTree()
    {
        auto programs = dir.path() / "bin";
        fs::create_directories(programs);
        for (int i = 0; i < kDesktopEntries; ++i) {
            auto program = programs / ("prog" + std::to_string(i));
            fs::copy_file("/bin/true", program);
            auto entry = folder / "applications" / ("group" + std::to_string(i % 20))
                / ("app" + std::to_string(i) + ".desktop");
            write_text(entry,
                "[Desktop Entry]\nType=Application\nName=Application " + std::to_string(i) + "\nName[de]=Anwendung "
                    + std::to_string(i) + "\nExec=" + program.string()
                    + " %U\nIcon=" + kThemeIcons[i % std::size(kThemeIcons)] + "\nCategories=Utility;\n");
        }
        for (int i = 0; i < kElfPrograms; ++i) {
            auto program = folder / "tools" / ("set" + std::to_string(i % 10)) / ("tool" + std::to_string(i));
            fs::create_directories(program.parent_path());
            fs::copy_file("/bin/true", program);
        }
        // One image with icons, one with a version resource; no fixture has both.
        const fs::path fixtures = fs::path(QUILL_SOURCE_DIR) / "tests" / "fixtures" / "pe";
        const fs::path images[] = { fixtures / "icon_depth24.exe", fixtures / "versions.exe" };
        has_windows_programs = fs::exists(images[0]) && fs::exists(images[1]);
        for (int i = 0; has_windows_programs && i < kWindowsPrograms; ++i) {
            auto program = folder / "windows" / ("App" + std::to_string(i)) / ("app" + std::to_string(i) + ".exe");
            fs::create_directories(program.parent_path());
            fs::copy_file(images[i % 2], program);
            windows_programs.push_back(program);
        }
    }

    [[nodiscard]] int program_count() const
    {
        return kDesktopEntries + kElfPrograms + (has_windows_programs ? kWindowsPrograms : 0);
    }
};

ProgramTree& tree()
{
    static ProgramTree built;
    return built;
}

Platform& platform()
{
    static auto linux_platform = make_linux_platform("/usr/bin/true");
    return *linux_platform;
}

// A fresh data folder with its catalogue opened as at start-up, holding the tree's folder row.
struct DataFolder {
    ScratchDir dir { "data" };
    DataPaths paths = data_paths_in(dir.path());
    std::unique_ptr<AppState> state;
    std::string folder_id;

    // `relaxed_commits`: what the catalogue would cost if its commits did not each wait for the disk
    // (SQLite's synchronous=NORMAL, which write-ahead logging keeps consistent after a crash).
    explicit DataFolder(bool relaxed_commits = false)
    {
        auto catalogue = prepare_data_dir(platform(), paths);
        if (!catalogue)
            give_up(catalogue.error());
        state = make_app_state(paths, std::move(*catalogue), "Control");
        auto id = new_uuid_v4(platform());
        if (!id)
            give_up(id.error());
        folder_id = *id;
        auto db = state->db.lock();
        if (relaxed_commits) {
            if (auto relaxed = db->execute_batch("PRAGMA synchronous=NORMAL"); !relaxed)
                give_up(relaxed.error());
        }
        if (auto stored = catalogue::insert_folder(*db, Folder { folder_id, tree().folder.string(), 0, std::nullopt });
            !stored)
            give_up(stored.error());
    }

    std::size_t scan(scan::ScanMode mode)
    {
        auto stored = scan::scan_folder(*state, platform(), folder_id, tree().folder.string(), mode);
        if (!stored)
            give_up(stored.error());
        return stored->size();
    }
};

double milliseconds_of(auto&& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Where a scan's time goes, each step run alone over the whole tree.
void report_steps(benchmark::State& state)
{
    std::vector<fs::path> files;
    state.counters["walk_ms"] = milliseconds_of([&] { files = scan::files_under(tree().folder); });

    std::vector<scan::Candidate> candidates;
    state.counters["candidates_ms"] = milliseconds_of([&] { candidates = scan::find_candidates(platform(), files); });
    state.counters["version_names_ms"] = milliseconds_of([&] {
        for (const auto& program : tree().windows_programs)
            benchmark::DoNotOptimize(pe::read_version_name(program));
    });

    ScratchDir icons("icons");
    int with_icon = 0;
    state.counters["icons_ms"] = milliseconds_of([&] {
        int n = 0;
        for (const auto& candidate : candidates) {
            if (icons::cache_program_icon(platform(), candidate.file, icons.path(), std::to_string(n++)))
                ++with_icon;
        }
    });
    state.counters["items_with_icon"] = with_icon;

    DataFolder data;
    state.counters["inserts_ms"] = milliseconds_of([&] {
        auto db = data.state->db.lock();
        int n = 0;
        for (const auto& candidate : candidates) {
            AppRecord record;
            record.id = std::to_string(n++);
            record.name = candidate.name;
            record.exe_path = candidate.path;
            record.folder_id = data.folder_id;
            benchmark::DoNotOptimize(catalogue::count_items_with_path(*db, candidate.path));
            benchmark::DoNotOptimize(catalogue::insert_item(*db, record));
        }
    });
}

void set_rate(benchmark::State& state, std::size_t items)
{
    state.counters["items"] = static_cast<double>(items);
    state.counters["items_per_second"] = benchmark::Counter(
        static_cast<double>(items) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

fs::path system_programs()
{
    const char* chosen = std::getenv("QUILL_BENCH_PROGRAMS");
    return chosen != nullptr ? chosen : "/usr/bin";
}

// The kind of filesystem a folder is on: a scan's cost is mostly the filesystem's.
std::string filesystem_type(const fs::path& folder)
{
    struct statfs facts { };
    if (::statfs(folder.c_str(), &facts) != 0)
        return "unknown";
    switch (static_cast<unsigned long>(facts.f_type)) {
    case 0xEF53:
        return "ext4";
    case 0x01021994:
        return "tmpfs";
    case 0x794C7630:
        return "overlayfs";
    case 0x58465342:
        return "xfs";
    case 0x9123683E:
        return "btrfs";
    case 0x6969:
        return "nfs";
    case 0x65735546:
        return "fuse";
    default: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(facts.f_type));
        return hex;
    }
    }
}

// Asks the system to drop the cached contents of every file under the folder (names and inodes
// stay cached: dropping those needs root), so a scan has to read its files from the disk again.
void evict_file_contents(const fs::path& folder)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        int file = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        ::fdatasync(file);
        ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
        ::close(file);
    }
}

// The system's own program folder as it is (about 1,500 programs on a desktop system, half a
// gigabyte of them): what adding /usr/bin costs. $QUILL_BENCH_PROGRAMS names another folder.
// Counters as above, per step over the whole folder. Argument 1: each scan starts with the files'
// contents out of the system's cache (a first scan after a reboot, as far as that can be had
// without root).
void BM_ScanSystemPrograms(benchmark::State& state)
{
    const fs::path folder = system_programs();
    const bool cold = state.range(0) == 1;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        state.SkipWithError(("no folder " + folder.string()).c_str());
        return;
    }
    std::size_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<DataFolder>();
        {
            auto db = data->state->db.lock();
            static_cast<void>(catalogue::insert_folder(*db, Folder { "system", folder.string(), 0, std::nullopt }));
        }
        if (cold)
            evict_file_contents(folder);
        state.ResumeTiming();
        auto stored = scan::scan_folder(*data->state, platform(), "system", folder.string(), scan::ScanMode::AddNew);
        if (!stored)
            give_up(stored.error());
        items = stored->size();
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    set_rate(state, items);
    if (cold)
        return;

    std::vector<fs::path> files;
    state.counters["files"] = 0;
    state.counters["walk_ms"] = milliseconds_of([&] { files = scan::files_under(folder); });
    state.counters["files"] = static_cast<double>(files.size());
    std::vector<scan::Candidate> candidates;
    state.counters["candidates_ms"] = milliseconds_of([&] { candidates = scan::find_candidates(platform(), files); });
    ScratchDir icons("icons");
    state.counters["icons_ms"] = milliseconds_of([&] {
        int n = 0;
        for (const auto& candidate : candidates)
            benchmark::DoNotOptimize(
                icons::cache_program_icon(platform(), candidate.file, icons.path(), std::to_string(n++)));
    });
}

// Argument 1: relaxed commits (see DataFolder).
void BM_ScanAddNew(benchmark::State& state)
{
    std::size_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<DataFolder>(state.range(0) == 1);
        state.ResumeTiming();
        items = data->scan(scan::ScanMode::AddNew);
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    set_rate(state, items);
    if (items != static_cast<std::size_t>(tree().program_count()))
        state.SkipWithError(
            ("stored " + std::to_string(items) + " of " + std::to_string(tree().program_count()) + " programs")
                .c_str());
    if (state.range(0) == 0)
        report_steps(state);
}

void BM_ScanAddAllExceptExcluded(benchmark::State& state)
{
    DataFolder data;
    data.scan(scan::ScanMode::AddNew);
    std::size_t items = 0;
    for (auto _ : state)
        items = data.scan(scan::ScanMode::AddAllExceptExcluded);
    set_rate(state, items);
}

BENCHMARK(BM_ScanAddNew)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ScanAddAllExceptExcluded)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ScanSystemPrograms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace quill

int main(int argc, char** argv)
{
    // Never pick up an older release's data from the user's own configuration.
    quill::ScratchDir config("config");
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("scratch trees and catalogues on %s (%s); system programs %s on %s\n",
        quill::filesystem_type(quill::bench_base()).c_str(), quill::bench_base().c_str(),
        quill::system_programs().c_str(), quill::filesystem_type(quill::system_programs()).c_str());
    benchmark::Shutdown();
    return 0;
}
