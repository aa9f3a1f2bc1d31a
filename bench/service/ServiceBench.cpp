// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a 10,000-entry search results document against a bare TiXmlDocument::LoadFile of the
// same file; saving a 100,000-element list against plain file I/O of the same bytes with the same
// durability (write a new file, flush it to the disk, rename it over the old one); loading that list
// against a plain read of its file. Inputs are generated into a temporary folder.
//
// All run in interleaved repetitions (medians count): the machine is shared, and the disk's flush time
// varies with whatever else it does. Run them once with the C library's default
// settings and once with GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456: loading allocates and
// frees one string per element, and with the defaults the allocator hands that memory back to the
// system after every load, so each load takes its pages again.
#include "GoalTable.h"
#include "service/BookRow.h"
#include "service/FileBytes.h"
#include "service/SavedList.h"
#include "service/SearchResultsReader.h"

#include <tinyxml.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace folioquest;

const fs::path& WorkFolder()
{
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("folioquest-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

const std::string& SearchDocument()
{
    static const std::string path = [] {
        const std::string file = (WorkFolder() / "search.xml").string();
        std::ofstream out(file, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results>\n  <message>OK</message>\n"
               "  <keywords>algebra</keywords>\n  <count>10000</count>\n  <pages>1000</pages>\n";
        for (int i = 0; i < 10000; ++i) {
            out << "  <book>\n    <title>Linear Algebra and Its Applications, Volume " << i
                << " &amp; Exercises</title>\n    <author>Gilbert Strang</author>\n"
                   "    <date>2005-07-19</date>\n    <isbn>978"
                << 1000000000 + i << "</isbn>\n  </book>\n";
        }
        out << "</results>\n";
        return file;
    }();
    return path;
}

const std::vector<std::string>& SavedListBooks()
{
    static const std::vector<std::string> books = [] {
        std::vector<std::string> made;
        made.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            made.push_back(MakeBookRow("Introduction to Algorithms, edition " + std::to_string(i),
                "Cormen, Leiserson, Rivest, Stein", "2009-07-31", std::to_string(9780262033840LL + i)));
        }
        return made;
    }();
    return books;
}

const std::string& SavedListFile()
{
    static const std::string path = [] {
        const std::string file = (WorkFolder() / "MyList.arc").string();
        SaveSavedList(SavedListBooks(), file);
        return file;
    }();
    return path;
}

void BareLoadFile(benchmark::State& state)
{
    const std::string& path = SearchDocument();
    for (auto _ : state) {
        TiXmlDocument doc(path.c_str());
        benchmark::DoNotOptimize(doc.LoadFile(TIXML_ENCODING_UTF8));
    }
}

void ReadSearchResults(benchmark::State& state)
{
    const std::string& path = SearchDocument();
    for (auto _ : state) {
        const SearchResults results = ReadSearchResultsFile(path);
        if (results.rows.size() != 10000)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(results.rows.data());
    }
}

// Writes the list's bytes to a new file, flushes it to the disk and renames it over the previous copy:
// the least a save must do to leave a whole file whatever happens.
void PlainDurableWrite(benchmark::State& state)
{
    const std::string bytes = EncodeSavedList(SavedListBooks());
    const std::string out = (WorkFolder() / "plain.arc").string();
    const std::string temporary = out + ".new";
    for (auto _ : state) {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()
            && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
        if (!file || std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), out.c_str()) != 0)
            state.SkipWithError("plain write failed");
    }
}

void SaveList(benchmark::State& state)
{
    const std::vector<std::string>& books = SavedListBooks();
    const std::string out = (WorkFolder() / "saved.arc").string();
    for (auto _ : state) {
        if (SaveSavedList(books, out))
            state.SkipWithError("save failed");
    }
}

void PlainRead(benchmark::State& state)
{
    const std::string& path = SavedListFile();
    for (auto _ : state) {
        const std::optional<std::string> bytes = ReadFileBytes(path);
        if (!bytes)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes->data());
    }
}

void LoadList(benchmark::State& state)
{
    const std::string& path = SavedListFile();
    for (auto _ : state) {
        const SavedListContents contents = LoadSavedList(path);
        if (contents.books.size() != 100000)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(contents.books.data());
    }
}

// Every benchmark runs in repetitions, so that the floors and what they are compared with take turns.
constexpr int kRepetitions = 9;
BENCHMARK(BareLoadFile)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(ReadSearchResults)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(PlainDurableWrite)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(SaveList)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(LoadList)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

} // namespace

int main(int argc, char** argv)
{
    // Repetitions of different benchmarks take turns, so that a floor and what it is compared with see
    // the same load; a flag given on the command line wins.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    goaltable::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ms
        = [&reporter](const char* pszName) { return goaltable::Figure { reporter.RealMs(pszName) }; };
    using goaltable::Rule;
    goaltable::PrintRow("Reading a 10,000-book search document", ms("ReadSearchResults"), ms("BareLoadFile"),
        Rule::RatioAtMost, 1.25);
    goaltable::PrintRow(
        "Saving a 100,000-book saved list", ms("SaveList"), ms("PlainDurableWrite"), Rule::RatioAtMost, 1.5);
    goaltable::PrintRow("Loading plus saving a 100,000-book saved list",
        { ms("LoadList").value + ms("SaveList").value },
        { ms("PlainRead").value + ms("PlainDurableWrite").value }, Rule::RatioAtMost, 2.0);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(WorkFolder(), ignored);
    return 0;
}
