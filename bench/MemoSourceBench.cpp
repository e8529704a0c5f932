// Text buffer benchmarks: loading a 100 MB file, single edits in the middle of
// large documents, a 1M-line paste with its undo and redo, column conversions
// over a long line full of tabs, and Ctrl+End then a key on 100 MB of ASCII
// (8-bit and UTF-8 mode) and of Cyrillic and CJK text. Inputs are generated here.
//
// QUILLET_BENCH_LOAD_FILE names an existing file to load instead of the
// generated one (bench/compare/load.sh uses it to time the same file as vim).
#include "core/CodePages.h"
#include "text/MemoSource.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using quillet::TMemoSource;

// Switches the buffer's mode for one benchmark and back.
struct TModeScope {
    explicit TModeScope(bool utf8)
        : saved(quillet::GetSystemCodePage())
    {
        if (utf8) {
            quillet::SetSystemCodePage(quillet::kCpUtf8);
        }
    }
    ~TModeScope() { quillet::SetSystemCodePage(saved); }
    int saved;
};

// Mixed line lengths (0-120), some tabs: about 3 million lines in 100 MB.
// Lines of words from a list, after an indent of up to three tabs or groups
// of four spaces, each line up to maxLength bytes of words.
std::string MakeLines(std::size_t bytes, unsigned seed, const std::vector<const char*>& words, int maxLength)
{
    std::mt19937 rng(seed);
    std::string out;
    out.reserve(bytes + 256);
    while (out.size() < bytes) {
        int indent = static_cast<int>(rng() % 4);
        if (rng() % 3 == 0) {
            out.append(static_cast<std::size_t>(indent), '\t');
        } else {
            out.append(static_cast<std::size_t>(indent) * 4, ' ');
        }
        int len = static_cast<int>(rng() % static_cast<unsigned>(maxLength));
        int written = 0;
        while (written < len) {
            const char* w = words[rng() % words.size()];
            out += w;
            out += ' ';
            written += static_cast<int>(std::strlen(w)) + 1;
        }
        out += '\n';
    }
    return out;
}

std::string MakeText(std::size_t bytes, unsigned seed = 7)
{
    return MakeLines(
        bytes, seed, {"int", "value", "return", "for", "while", "x", "counter", "{", "}", "(a, b);", "// note"}, 60);
}

std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct TLoadFile {
    std::filesystem::path path;
    bool generated = false;
    TLoadFile()
    {
        if (const char* given = std::getenv("QUILLET_BENCH_LOAD_FILE")) {
            path = given;
            return;
        }
        path = std::filesystem::temp_directory_path() / ("quillet-bench-load-" + std::to_string(getpid()) + ".txt");
        std::string text = MakeText(100u << 20);
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        generated = true;
    }
    ~TLoadFile()
    {
        if (generated) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    }
};

void BM_LoadFile(benchmark::State& state)
{
    static TLoadFile file;
    std::size_t size = std::filesystem::file_size(file.path);
    double rssRatio = 0;
    int lines = 0;
    for (auto _ : state) {
        std::size_t before = ResidentBytes();
        auto source = std::make_unique<TMemoSource>();
        bool ok = state.range(0) ? source->QuickLoadFromFile(file.path).ok : source->LoadFromFile(file.path).ok;
        if (!ok) {
            state.SkipWithError("load failed");
            break;
        }
        std::size_t after = ResidentBytes();
        rssRatio = static_cast<double>(after - before) / static_cast<double>(size);
        lines = source->GetStrCount();
        benchmark::DoNotOptimize(source.get());
        state.PauseTiming();
        source.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
    state.counters["lines"] = lines;
    state.counters["rss_per_file_byte"] = rssRatio;
}
BENCHMARK(BM_LoadFile)->Arg(0)->Arg(1)->ArgName("quick")->Unit(benchmark::kMillisecond)->Iterations(5);

std::unique_ptr<TMemoSource> MakeDocument(int lines)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 40);
    std::string body = MakeText(static_cast<std::size_t>(lines) * 40, 3);
    auto source = std::make_unique<TMemoSource>();
    source->SetKeepTrailingBlanks(true);
    source->LoadFromText(body);
    return source;
}

void BM_InsertCharInMiddle(benchmark::State& state)
{
    auto source = MakeDocument(static_cast<int>(state.range(0)));
    int middle = source->GetStrCount() / 2;
    source->JumpTo(0, middle);
    // Each round inserts one character and deletes it again, so the line keeps
    // its length and the figure shows the cost of one edit, not of a growing line.
    for (auto _ : state) {
        source->Insert("x");
        source->DeleteRight(1);
    }
    state.counters["lines"] = source->GetStrCount();
}
BENCHMARK(BM_InsertCharInMiddle)->Arg(10'000)->Arg(1'000'000)->Arg(2'000'000);

void BM_BreakLineInMiddle(benchmark::State& state)
{
    auto source = MakeDocument(static_cast<int>(state.range(0)));
    int middle = source->GetStrCount() / 2;
    source->JumpTo(2, middle);
    for (auto _ : state) {
        source->BreakLine();
    }
}
BENCHMARK(BM_BreakLineInMiddle)->Arg(10'000)->Arg(1'000'000)->Arg(2'000'000);

std::vector<std::string> PasteLines()
{
    std::vector<std::string> lines;
    std::string text = MakeText(40u << 20, 11);
    std::size_t start = 0;
    while (lines.size() < 1'000'000 && start < text.size()) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Times one phase (0 paste, 1 undo, 2 redo) of pasting 1M lines.
void BM_Paste1MLines(benchmark::State& state)
{
    static const std::vector<std::string> lines = PasteLines();
    for (auto _ : state) {
        state.PauseTiming();
        auto source = MakeDocument(1000);
        source->JumpTo(3, 500);
        if (state.range(0) == 0) {
            state.ResumeTiming();
            source->PasteBlockFromStrings(lines, false);
            state.PauseTiming();
        } else {
            source->PasteBlockFromStrings(lines, false);
            if (state.range(0) == 1) {
                state.ResumeTiming();
                source->Undo();
                state.PauseTiming();
            } else {
                source->Undo();
                state.ResumeTiming();
                source->Redo();
                state.PauseTiming();
            }
        }
        state.counters["lines"] = source->GetStrCount();
        source.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste1MLines)->Arg(0)->Arg(1)->Arg(2)->ArgName("phase")->Unit(benchmark::kMillisecond)->Iterations(2);

// Lines of Cyrillic words and CJK runs (2-cell characters) with some
// indentation, tabs and ASCII punctuation; valid UTF-8.
std::string MakeMixedText(std::size_t bytes, unsigned seed = 5)
{
    return MakeLines(bytes,
        seed,
        {"\xD0\xB6\xD1\x83\xD0\xBA",
            "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
            "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5",
            "\xE6\xBC\xA2\xE5\xAD\x97",
            "\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97",
            "\xE6\x9D\xB1\xE4\xBA\xAC",
            "=",
            "(\xD1\x85, y);",
            "// \xD0\xB7"},
        90);
}

// 0: ASCII text in the 8-bit mode; 1: the same in the UTF-8 mode; 2: Cyrillic
// and CJK text in the UTF-8 mode. 100 MB each.
const std::string& ModeDocument(int which)
{
    static const std::string ascii = MakeText(100u << 20);
    static const std::string mixed = MakeMixedText(100u << 20);
    return which == 2 ? mixed : ascii;
}

// Loading with the widest line measured, as a view asks for it.
void BM_LoadTextByMode(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const std::string& text = ModeDocument(which);
    TModeScope mode(which != 0);
    for (auto _ : state) {
        auto source = std::make_unique<TMemoSource>();
        source->LoadFromText(text, false);
        benchmark::DoNotOptimize(source->LongestLineLength());
        state.PauseTiming();
        source.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadTextByMode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ctrl+End, a step left and one typed character on a 100 MB document; the
// undo and the way back to the top are not timed.
void BM_CtrlEndThenKey(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const std::string& text = ModeDocument(which);
    TModeScope mode(which != 0);
    auto source = std::make_unique<TMemoSource>();
    source->SetKeepTrailingBlanks(true);
    source->LoadFromText(text, false);
    const std::string typed = which == 2 ? "\xD0\xB6" : "x";
    for (auto _ : state) {
        source->JumpToFileEnd();
        source->CursorUp();
        source->JumpToLineEnd();
        source->CursorLeft();
        source->TypeText(typed);
        state.PauseTiming();
        source->Undo();
        source->JumpToFileBegin();
        state.ResumeTiming();
    }
    state.counters["lines"] = source->GetStrCount();
}
BENCHMARK(BM_CtrlEndThenKey)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_ColumnConversions(benchmark::State& state)
{
    std::string line;
    while (line.size() < static_cast<std::size_t>(state.range(0))) {
        line += "ab\tc\t\t";
    }
    quillet::TTabStops stops;
    int width = quillet::tabs::DisplayLength(line, stops);
    for (auto _ : state) {
        int raw = quillet::tabs::ColToRaw(line, width - 1, stops);
        int col = quillet::tabs::RawToCol(line, raw, stops);
        benchmark::DoNotOptimize(col);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ColumnConversions)->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20)->Complexity(benchmark::oN);

// Column conversions and the display length over 1 MB of one document of
// BM_CtrlEndThenKey joined into one line.
void BM_ColumnConversionsByMode(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    std::string line = ModeDocument(which).substr(0, 1u << 20);
    std::replace(line.begin(), line.end(), '\n', ' ');
    TModeScope mode(which != 0);
    quillet::TTabStops stops;
    for (auto _ : state) {
        const int width = quillet::tabs::DisplayLength(line, stops);
        const int raw = quillet::tabs::ColToRaw(line, width - 1, stops);
        benchmark::DoNotOptimize(quillet::tabs::RawToCol(line, raw, stops));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(line.size()) * 3);
}
BENCHMARK(BM_ColumnConversionsByMode)->Arg(0)->Arg(1)->Arg(2);

} // namespace
