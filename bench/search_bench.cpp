// The launcher's search: get_apps with a query, called by name through the command table as the page
// calls it, over generated catalogues of 1,000, 10,000 and 100,000 items whose icons are cached;
// and in the same run the peer `fzf --filter` (Debian package fzf) over the same names with the
// same queries. "second pass" times queries that the plain ranking scores zero on every item (typed
// with a typo, in romaji, in full-width letters or in hiragana), so only the forgiving look finds
// anything, and it looks at every item. The forgiving look runs on the other queries too, wherever
// the plain beginnings leave room. "reading" times romaji and kana typed for names written in kanji,
// which only their readings find; "readings for 10,000 names" is what reading the catalogue spends
// on working out the readings of 10,000 names that all hold kanji.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/search_bench
//
// Each call is timed on its own; the summary at the end gives the median per call for each size,
// the peer's median and how many times faster get_apps is, both with the items cached and right
// after a write. "after a write" is get_apps right after a launch was counted, which the cached
// items follow by reading that one row again. The peer's figure is a whole process (start, read the
// names file, filter, exit), not a search inside a running program. The data folders go under
// $QUILL_BENCH_DIR (default: the system's temporary folder).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/commands/register.h"
#include "app/startup/data_folder.h"
#include "core/catalogue/open_catalogue.h"
#include "core/catalogue/statements.h"
#include "core/listing/query_text.h"
#include "core/listing/searchable_items.h"
#include "core/text/kanji_readings.h"
#include "core/text/loose_kana.h"
#include "core/text/unicode_case.h"
#include "platform/linux/linux_platform.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSizes[] = { 1'000, 10'000, 100'000 };
constexpr std::uint32_t kLimit = 8; // the page's default max_results
constexpr int kIconFiles = 256;
constexpr std::size_t kIconBytes = 3 * 1024; // a typical 32×32 program icon as PNG

// As typed into the search field: a common prefix, a word, a scattered abbreviation, another script.
const char* const kQueries[] = { "co", "code", "vsc", "ελλ" };
// Found by no plain comparison: romaji, full-width letters, hiragana, a slip of the finger (x for d).
const char* const kForgivingQueries[] = { "kuro-mu", "ｖｓｃｏｄｅ", "めも", "exitor" };
// Found by the readings of names in kanji: romaji whole and begun, and kana.
const char* const kReadingQueries[] = { "dentaku", "shashin", "がぞう", "nihong" };

const char* const kWords[] = { "Visual", "Studio", "Code", "Calc", "Online", "Notes", "Discord", "Paint", "Office",
    "Writer", "Player", "Media", "Photo", "Editor", "Terminal", "Browser", "Mail", "Chat", "Backup", "Sync", "Cloud",
    "Drive", "Manager", "Console", "Compass", "Studio", "Viewer", "Reader", "Recorder", "Server", "Client", "Tools",
    "Desktop", "Remote", "Music", "Video", "Game", "Launcher", "Settings", "Monitor", "Network", "Scanner", "Printer",
    "Archive", "Zip", "Dev", "SQL", "Git", "Shell", "Python", "Java", "Node", "Docker", "Finder", "Search", "Map",
    "Übersicht", "Éditeur", "Ελληνικά", "Κείμενα", "設定", "メモ帳", "Café", "Ärzte", "電卓", "写真", "端末",
    "画像編集", "日本語入力", "動画", "音楽", "地図" };
// Names written in kanji, with kana and Latin letters beside them, for the readings alone: one or two
// of these make a name, as "日本語入力 設定" or "Google 写真".
const char* const kKanjiWords[] = { "電卓", "メモ帳", "設定", "写真", "付箋", "端末", "画像", "ビューアー", "拡大鏡",
    "文字コード表", "ファイル名を指定して実行", "ごみ箱", "日本語入力", "動画", "編集", "音楽", "地図", "時計", "天気",
    "辞書", "計算機", "連絡先", "電源管理", "印刷", "接続", "Google", "Office", "情報", "表示", "使用量" };
const char* const kTags[] = { "work", "dev", "games", "media", "office", "code", "daily", "admin" };

[[noreturn]] void give_up(const std::string& why)
{
    std::fprintf(stderr, "search_bench: %s\n", why.c_str());
    std::exit(1);
}

fs::path bench_base()
{
    const char* chosen = std::getenv("QUILL_BENCH_DIR");
    return chosen != nullptr ? fs::path(chosen) : fs::temp_directory_path();
}

Platform& platform()
{
    static auto linux_platform = make_linux_platform("/usr/bin/true");
    return *linux_platform;
}

double median_ms(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A data folder whose catalogue holds `size` generated items, opened as at start-up, with the
// command table the page reaches and a file of the same names, one a line, for the peer.
class GeneratedCatalogue {
public:
    explicit GeneratedCatalogue(int size)
        : dir_(bench_base() / ("quill-search-bench-" + std::to_string(::getpid()) + "-" + std::to_string(size)))
        , paths_(data_paths_in(dir_))
    {
        fs::remove_all(dir_);
        fs::create_directories(paths_.icons_dir);
        write_icons();
        auto catalogue = catalogue::open_catalogue(paths_.catalogue);
        if (!catalogue)
            give_up(catalogue.error());
        state_ = make_app_state(paths_, std::move(*catalogue), "Control");
        context_ = std::make_unique<AppContext>(*state_, platform(), trigger_mode_);
        fill(size);
    }
    ~GeneratedCatalogue()
    {
        context_.reset();
        state_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    GeneratedCatalogue(const GeneratedCatalogue&) = delete;
    GeneratedCatalogue& operator=(const GeneratedCatalogue&) = delete;

    [[nodiscard]] const fs::path& names_file() const { return names_file_; }

    // One call as the page makes it; the reply must be a list.
    void get_apps(const char* query)
    {
        const std::string arguments = Json { { "query", query }, { "limit", kLimit } }.dump();
        auto reply = table_.run_text(*context_, "get_apps", arguments);
        if (!reply)
            give_up(reply.error());
        benchmark::DoNotOptimize(reply->data());
    }

    // Counts a launch of some item, as launching does, so the next listing must read the catalogue.
    void count_a_launch()
    {
        auto db = state_->db.lock();
        auto counted = catalogue::record_item_launch(*db, ids_[next_launch_++ % ids_.size()], now());
        if (!counted)
            give_up(counted.error());
    }

    // How many items `query` finds before the cut, plainly and in the forgiving look, to show that
    // each query does real work.
    struct Found {
        std::size_t plainly = 0;
        std::size_t forgiven = 0;
    };
    Found matches(const char* query)
    {
        auto rows = catalogue::list_launchable_items(*state_->db.lock());
        if (!rows)
            give_up(rows.error());
        const listing::SearchableItems items(std::move(*rows));
        Found found;
        for (const auto& entry : items.search(*listing::search_text(query), now(), items.size()))
            ++(entry.forgiven ? found.forgiven : found.plainly);
        return found;
    }

private:
    static std::int64_t now() { return platform().unix_seconds_now(); }

    void write_icons()
    {
        std::mt19937 random(1);
        for (int icon = 0; icon < kIconFiles; ++icon) {
            std::string bytes = "\x89PNG\r\n\x1a\n";
            while (bytes.size() < kIconBytes)
                bytes.push_back(static_cast<char>(random() & 0xFF));
            std::ofstream(paths_.icons_dir / (std::to_string(icon) + ".png"), std::ios::binary) << bytes;
        }
    }

    void fill(int size)
    {
        std::mt19937 random(42);
        auto pick = [&](auto& list) { return std::string(list[random() % std::size(list)]); };
        std::ofstream names(names_file_ = dir_ / "names.txt", std::ios::binary);

        auto db = state_->db.lock();
        // Only the generator batches its inserts; the program itself never opens a transaction.
        if (auto begun = db->execute_batch("BEGIN"); !begun)
            give_up(begun.error());
        if (auto stored = catalogue::insert_folder(*db, Folder { "folder", "/opt/apps", 1, std::nullopt }); !stored)
            give_up(stored.error());
        const std::int64_t today = now();
        for (int item = 0; item < size; ++item) {
            AppRecord record;
            record.id = "item-" + std::to_string(item);
            const int words = 1 + static_cast<int>(random() % 3);
            for (int word = 0; word < words; ++word)
                record.name += (word > 0 ? " " : "") + pick(kWords);
            if (random() % 4 == 0)
                record.name += " " + std::to_string(random() % 30);
            record.exe_path = "/opt/apps/" + record.id + "/run";
            record.folder_id = "folder";
            record.icon_cache_path = (paths_.icons_dir / (std::to_string(item % kIconFiles) + ".png")).string();
            if (random() % 10 == 0)
                record.tags = { pick(kTags) };
            if (random() % 10 < 3) {
                record.launch_count = 1 + static_cast<std::int64_t>(random() % 200);
                record.last_launched = today - static_cast<std::int64_t>(random() % (90 * 24 * 3600));
            }
            record.item_type = random() % 20 == 0 ? "command" : "app";
            record.created_at = today;
            if (auto stored = catalogue::insert_item(*db, record); !stored)
                give_up(stored.error());
            names << record.name << '\n';
            ids_.push_back(record.id);
        }
        if (auto committed = db->execute_batch("COMMIT"); !committed)
            give_up(committed.error());
    }

    fs::path dir_;
    DataPaths paths_;
    fs::path names_file_;
    TriggerMode trigger_mode_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<AppContext> context_;
    CommandTable table_ = make_command_table();
    std::vector<std::string> ids_;
    std::size_t next_launch_ = 0;
};

GeneratedCatalogue& catalogue_of(int size)
{
    static std::map<int, std::unique_ptr<GeneratedCatalogue>> built;
    auto& slot = built[size];
    if (!slot)
        slot = std::make_unique<GeneratedCatalogue>(size);
    return *slot;
}

// `fzf --filter QUERY < names > /dev/null`, started directly (no shell in between).
void run_fzf(const fs::path& names, const char* query)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, names.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string filter = std::string("--filter=") + query;
    char* argv[] = { const_cast<char*>("fzf"), filter.data(), nullptr };
    char* env[] = { const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>("LANG=C.UTF-8"), nullptr };
    pid_t child = 0;
    int spawned = posix_spawnp(&child, "fzf", &actions, nullptr, argv, env);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        give_up("cannot start fzf (apt-get install fzf)");
    int status = 0;
    waitpid(child, &status, 0);
    // fzf answers 1 when nothing matched, which is a valid answer here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        give_up("fzf failed");
}

struct Medians {
    double get_apps = 0;
    double second_pass = 0;
    double reading = 0;
    double after_write = 0;
    double fzf = 0;
};
std::map<int, Medians> g_medians;

int iterations_for(int size, int budget)
{
    return std::max(20, budget / size);
}

// The median time of get_apps over `queries` in turn, one per iteration of `state`.
double median_ms_over(benchmark::State& state, GeneratedCatalogue& catalogue, std::span<const char* const> queries)
{
    std::vector<double> samples;
    std::size_t call = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        catalogue.get_apps(queries[call++ % queries.size()]);
        samples.push_back(ms_since(start));
    }
    return median_ms(samples);
}

void BM_GetApps(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    auto& catalogue = catalogue_of(size);
    for (const char* query : kQueries) {
        catalogue.get_apps(query); // reads the catalogue once and caches the icons it answers with
        state.counters[std::string("found_") + query] = static_cast<double>(catalogue.matches(query).plainly);
    }
    g_medians[size].get_apps = state.counters["median_ms"] = median_ms_over(state, catalogue, kQueries);
}

void BM_GetAppsSecondPass(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    auto& catalogue = catalogue_of(size);
    for (const char* query : kForgivingQueries) {
        const auto found = catalogue.matches(query);
        if (found.plainly != 0)
            give_up(std::string("the plain ranking finds \"") + query + "\", so it would time the plain ranking");
        catalogue.get_apps(query);
        state.counters[std::string("forgiven_") + query] = static_cast<double>(found.forgiven);
    }
    g_medians[size].second_pass = state.counters["median_ms"] = median_ms_over(state, catalogue, kForgivingQueries);
}

void BM_GetAppsReading(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    auto& catalogue = catalogue_of(size);
    for (const char* query : kReadingQueries) {
        const auto found = catalogue.matches(query);
        if (found.forgiven == 0)
            give_up(std::string("no reading finds \"") + query + "\"");
        catalogue.get_apps(query);
        state.counters[std::string("forgiven_") + query] = static_cast<double>(found.forgiven);
    }
    g_medians[size].reading = state.counters["median_ms"] = median_ms_over(state, catalogue, kReadingQueries);
}

constexpr int kNamesToRead = 10'000;
double g_readings_median = 0;

void BM_ReadingsOfNames(benchmark::State& state)
{
    std::mt19937 random(7);
    std::vector<std::string> names;
    for (int name = 0; name < kNamesToRead; ++name) {
        std::string text;
        const int words = 1 + static_cast<int>(random() % 2);
        for (int word = 0; word < words; ++word)
            text += (word > 0 && random() % 2 == 0 ? " " : "")
                + std::string(kKanjiWords[random() % std::size(kKanjiWords)]);
        names.push_back(lower_case(text));
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::size_t readings = 0;
        for (const auto& name : names) {
            // As the catalogue's preparation does: each reading, and the same without long vowels.
            for (const auto& reading : kanji_readings(name, 8)) {
                benchmark::DoNotOptimize(loose_kana(reading));
                ++readings;
            }
        }
        samples.push_back(ms_since(start));
        state.counters["readings"] = static_cast<double>(readings);
    }
    g_readings_median = state.counters["median_ms"] = median_ms(samples);
}

void BM_GetAppsAfterWrite(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    auto& catalogue = catalogue_of(size);
    std::vector<double> samples;
    std::size_t call = 0;
    for (auto _ : state) {
        state.PauseTiming();
        catalogue.count_a_launch();
        state.ResumeTiming();
        const auto start = Clock::now();
        catalogue.get_apps(kQueries[call++ % std::size(kQueries)]);
        samples.push_back(ms_since(start));
    }
    g_medians[size].after_write = state.counters["median_ms"] = median_ms(samples);
}

void BM_FzfFilter(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const auto& names = catalogue_of(size).names_file();
    std::vector<double> samples;
    std::size_t call = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        run_fzf(names, kQueries[call++ % std::size(kQueries)]);
        samples.push_back(ms_since(start));
    }
    g_medians[size].fzf = state.counters["median_ms"] = median_ms(samples);
}

void register_benchmarks()
{
    benchmark::RegisterBenchmark("readings_of_names", BM_ReadingsOfNames)
        ->Arg(kNamesToRead)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (int size : kSizes) {
        benchmark::RegisterBenchmark("get_apps", BM_GetApps)
            ->Arg(size)
            ->Iterations(iterations_for(size, 4'000'000))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("get_apps_second_pass", BM_GetAppsSecondPass)
            ->Arg(size)
            ->Iterations(iterations_for(size, 4'000'000))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("get_apps_reading", BM_GetAppsReading)
            ->Arg(size)
            ->Iterations(iterations_for(size, 4'000'000))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("get_apps_after_write", BM_GetAppsAfterWrite)
            ->Arg(size)
            ->Iterations(iterations_for(size, 400'000))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("fzf_filter", BM_FzfFilter)
            ->Arg(size)
            ->Iterations(std::size(kQueries) * 5)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

void print_summary()
{
    std::printf("\nMedian per call, limit %u, queries:", kLimit);
    for (const char* query : kQueries)
        std::printf(" \"%s\"", query);
    std::printf("; second pass:");
    for (const char* query : kForgivingQueries)
        std::printf(" \"%s\"", query);
    std::printf("; reading:");
    for (const char* query : kReadingQueries)
        std::printf(" \"%s\"", query);
    std::printf("\n%9s %16s %16s %16s %16s %16s %12s %12s\n", "items", "get_apps ms", "second pass ms", "reading ms",
        "after write ms", "fzf --filter ms", "fzf/get_apps", "fzf/after");
    for (const auto& [size, medians] : g_medians) {
        const double ratio = medians.get_apps > 0 ? medians.fzf / medians.get_apps : 0;
        const double after_ratio = medians.after_write > 0 ? medians.fzf / medians.after_write : 0;
        std::printf("%9d %16.4f %16.4f %16.4f %16.3f %16.3f %11.0fx %11.1fx\n", size, medians.get_apps,
            medians.second_pass, medians.reading, medians.after_write, medians.fzf, ratio, after_ratio);
    }
    std::printf("readings for %d names with kanji: %.2f ms\n", kNamesToRead, g_readings_median);
    std::printf("fzf's figure is a whole process: start, read the names file, filter, exit.\n");
}

} // namespace
} // namespace quill

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quill::register_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    quill::print_summary();
    benchmark::Shutdown();
    return 0;
}
