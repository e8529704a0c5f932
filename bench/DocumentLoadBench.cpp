// Loading a 100 MB text file into the buffer the way a document window does
// (LoadTextDocument, then TakeText), with the buffer in the UTF-8 mode or in
// the 8-bit mode, and reading the first screen of lines with their display
// widths. Two inputs: ASCII program text and Cyrillic and CJK prose.
//
// Plain modes for bench/compare/load-utf8.sh, each a whole process:
//   quillet_bench_documentloadbench --generate ascii|mixed FILE
//       writes the 100 MB input (the same bytes on every run)
//   quillet_bench_documentloadbench --load utf8|8bit FILE
//       loads FILE with the buffer in that mode, reads the first screen and
//       prints the line count
#include "PlainModeMain.h"
#include "core/CodePages.h"
#include "core/DocumentFile.h"
#include "core/LineChars.h"
#include "text/MemoSource.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace quillet;

constexpr std::size_t kFileSize = 100u * 1024u * 1024u;
constexpr int kScreenLines = 60;

// A fixed linear congruential sequence: the same text on every machine.
class TSequence {
public:
    std::uint32_t Next(std::uint32_t range)
    {
        m_seed = m_seed * 1664525u + 1013904223u;
        return (m_seed >> 8) % range;
    }

private:
    std::uint32_t m_seed = 7;
};

// Lines of program words with indentation, about 30 bytes long.
std::string GenerateAscii(std::size_t size)
{
    static const char* const kWords[] = {
        "int", "value", "return", "for", "while", "x", "counter", "{", "}", "(a, b);", "// note"};
    TSequence random;
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size) {
        const std::size_t start = text.size();
        const std::uint32_t indent = random.Next(4);
        if (random.Next(3) == 0) {
            text.append(indent, '\t');
        } else {
            text.append(indent * 4, ' ');
        }
        const std::size_t length = random.Next(60);
        while (text.size() - start < length) {
            text += kWords[random.Next(11)];
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

// Lines of Cyrillic words, of CJK phrases (Chinese, Japanese, Korean) or of
// both with some ASCII, 40 characters long on average: 2 and 3 bytes a
// character, wide characters, punctuation of both scripts.
std::string GenerateMixed(std::size_t size)
{
    static const char* const kCyrillic[] = {"привет",
        "значение",
        "функция",
        "возврат",
        "строка",
        "список",
        "быстро",
        "жук",
        "ёлка",
        "Москва",
        "Щука",
        "объём,",
        "и",
        "в",
        "текст."};
    static const char* const kCjk[] = {
        "漢字", "日本語の", "中文字符", "东京", "한국어", "テキスト", "编辑器", "数据。", "文件", "、", "行", "😀"};
    static const char* const kAscii[] = {"x = 1;", "UTF-8", "(a, b)", "// note", "42"};
    TSequence random;
    std::string text;
    text.reserve(size + 256);
    while (text.size() < size) {
        const std::uint32_t kind = random.Next(10);
        const std::uint32_t words = 2 + random.Next(12);
        for (std::uint32_t w = 0; w < words; ++w) {
            const std::uint32_t pick = kind < 5 ? 0 : kind < 8 ? 1 : random.Next(3);
            if (pick == 0) {
                text += kCyrillic[random.Next(std::size(kCyrillic))];
                text += ' ';
            } else if (pick == 1) {
                text += kCjk[random.Next(std::size(kCjk))];
            } else {
                text += kAscii[random.Next(std::size(kAscii))];
                text += ' ';
            }
        }
        text += '\n';
    }
    return text;
}

bool WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

// Loads file into source as a document window does, with the buffer in the
// mode set now, and returns the display width of the first screen's lines
// (so that the screen's text is read, as the first paint reads it).
std::size_t LoadAndReadScreen(const std::filesystem::path& file, TMemoSource& source)
{
    TDocumentLoad load = LoadTextDocument(file, GetCPIndex(GetSystemCodePage()), true);
    if (!load.result) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        std::exit(1);
    }
    source.TakeText(std::move(load.text), false);
    source.ClearUndoBuffer();
    source.SetModified(false);
    std::size_t cells = 0;
    for (int line = 0; line < kScreenLines && line < source.GetStrCount(); ++line) {
        const std::string_view text = source.GetRawLine(line);
        for (std::size_t pos = 0; pos < text.size(); pos = NextLineChar(text, pos)) {
            cells += static_cast<std::size_t>(LineCharAt(text, pos).cells);
        }
    }
    return cells;
}

// Where the generated inputs are (empty until written).
std::filesystem::path& InputPath(bool mixed)
{
    static std::filesystem::path files[2];
    return files[mixed ? 1 : 0];
}

// The generated inputs in the temporary folder, written once per run.
const std::filesystem::path& InputFile(bool mixed)
{
    std::filesystem::path& file = InputPath(mixed);
    if (file.empty()) {
        file = std::filesystem::temp_directory_path()
            / ("quillet-load-" + std::to_string(::getpid()) + (mixed ? "-mixed.txt" : "-ascii.txt"));
        if (!WriteFile(file, mixed ? GenerateMixed(kFileSize) : GenerateAscii(kFileSize))) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            std::exit(1);
        }
    }
    return file;
}

struct TRemoveInputs {
    ~TRemoveInputs()
    {
        for (bool mixed : {false, true}) {
            std::error_code error;
            if (!InputPath(mixed).empty()) {
                std::filesystem::remove(InputPath(mixed), error);
            }
        }
    }
};

// Arguments: 0 ASCII or 1 Cyrillic and CJK; 0 the 8-bit mode or 1 UTF-8.
void BM_Load(benchmark::State& state)
{
    const bool mixed = state.range(0) != 0;
    const int saved = GetSystemCodePage();
    SetSystemCodePage(state.range(1) != 0 ? kCpUtf8 : kCpWindows1252);
    const std::filesystem::path& file = InputFile(mixed);
    int lines = 0;
    for (auto _ : state) {
        auto source = std::make_unique<TMemoSource>();
        benchmark::DoNotOptimize(LoadAndReadScreen(file, *source));
        lines = source->GetStrCount();
        state.PauseTiming();
        source.reset();
        state.ResumeTiming();
    }
    SetSystemCodePage(saved);
    state.counters["lines"] = lines;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file)));
}
BENCHMARK(BM_Load)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"cyrillic_cjk", "utf8"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

int PlainMode(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        const bool mixed = std::strcmp(argv[2], "mixed") == 0;
        if (!mixed && std::strcmp(argv[2], "ascii") != 0) {
            return 2;
        }
        return WriteFile(argv[3], mixed ? GenerateMixed(kFileSize) : GenerateAscii(kFileSize)) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--load") == 0) {
        const bool utf8 = std::strcmp(argv[2], "utf8") == 0;
        if (!utf8 && std::strcmp(argv[2], "8bit") != 0) {
            return 2;
        }
        SetSystemCodePage(utf8 ? kCpUtf8 : kCpWindows1252);
        TMemoSource source;
        LoadAndReadScreen(argv[3], source);
        std::printf("%d lines\n", source.GetStrCount());
        return 0;
    }
    std::fprintf(
        stderr, "usage: %s --generate ascii|mixed FILE | --load utf8|8bit FILE | [benchmark flags]\n", argv[0]);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strncmp(argv[1], "--", 2) == 0 && std::strncmp(argv[1], "--benchmark", 11) != 0) {
        return PlainMode(argc, argv);
    }
    TRemoveInputs removeInputs;
    return RunBenchmarks(argc, argv);
}
