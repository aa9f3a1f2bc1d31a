// Reading a 10,000-entry search results document against a bare TiXmlDocument::LoadFile of the
// same file, and loading plus saving a 100,000-element saved list against plain file I/O of the
// same bytes. Inputs are generated into a temporary folder.
#include "RatioReporter.h"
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

const std::string& SavedListFile()
{
    static const std::string path = [] {
        std::vector<std::string> books;
        books.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            books.push_back(MakeBookRow("Introduction to Algorithms, edition " + std::to_string(i),
                "Cormen, Leiserson, Rivest, Stein", "2009-07-31", std::to_string(9780262033840LL + i)));
        }
        const std::string file = (WorkFolder() / "MyList.arc").string();
        SaveSavedList(books, file);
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

// Reads the list's bytes and writes them to another file; `synced` also flushes them to the disk,
// as saving does before it moves the new file over the old one.
void PlainFileIo(benchmark::State& state, bool synced)
{
    const std::string& path = SavedListFile();
    const std::string out = (WorkFolder() / "plain.arc").string();
    for (auto _ : state) {
        const std::optional<std::string> bytes = ReadFileBytes(path);
        std::FILE* file = std::fopen(out.c_str(), "wb");
        std::fwrite(bytes->data(), 1, bytes->size(), file);
        if (synced) {
            std::fflush(file);
            ::fsync(::fileno(file));
        }
        std::fclose(file);
    }
}

void LoadAndSaveSavedList(benchmark::State& state)
{
    const std::string& path = SavedListFile();
    const std::string out = (WorkFolder() / "saved.arc").string();
    for (auto _ : state) {
        const SavedListContents contents = LoadSavedList(path);
        if (contents.books.size() != 100000 || SaveSavedList(contents.books, out))
            state.SkipWithError("load or save failed");
    }
}

BENCHMARK(BareLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSearchResults)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainFileIo, Unsynced, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainFileIo, Synced, true)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndSaveSavedList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({ { "ReadSearchResults", "BareLoadFile", 1.25 },
        { "LoadAndSaveSavedList", "PlainFileIo/Unsynced", 2.0 },
        { "LoadAndSaveSavedList", "PlainFileIo/Synced", 2.0 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(WorkFolder(), ignored);
    return 0;
}
