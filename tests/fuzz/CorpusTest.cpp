// Every checked-in fuzz seed and every input that once broke a loader, fed through the same entry
// points as the fuzzers: fuzz/corpus/<target>/ and fuzz/regressions/<target>/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzEntries.h"

namespace fs = std::filesystem;

namespace {
struct Target {
    const char* name;
    std::function<void(std::string_view)> entry;
};

const Target kTargets[] = {
    {"scene", Fuzz::Scene}, {"level", Fuzz::Level}, {"template", Fuzz::Template}, {"config", Fuzz::Config},
    {"prefs", Fuzz::Prefs}, {"input", Fuzz::Input}, {"gltf", Fuzz::Gltf},
};

// GoogleTest finds this overload through argument-dependent lookup, so a failing parameter prints
// as "scene" or "gltf" rather than as raw bytes.
void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}

std::vector<fs::path> InputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        fs::path dir = fs::path(BRIMVALE_FUZZ_DIR) / kind / target;
        // A target may have only one of the two directories; iterating over a missing one would
        // throw.
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    // Directory iteration order is unspecified, so sorting keeps the order of runs and traces
    // stable.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const fs::path& p) {
    // Binary mode hands the loaders the exact bytes, with no newline translation.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FuzzCorpus : public ::testing::TestWithParam<Target> {};
}  // namespace

TEST_P(FuzzCorpus, EveryInputIsReadOrRejectedCleanly) {
    auto files = InputsOf(GetParam().name);
    // With no files the loop below would pass without having tested anything.
    ASSERT_FALSE(files.empty()) << "no seed inputs for " << GetParam().name;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        // Catching inside the loop lets the remaining files run after one fails. An input counts
        // as rejected properly only if its entry point returns without letting an exception out.
        try {
            GetParam().entry(Bytes(file));
        } catch (const std::exception& e) {
            ADD_FAILURE() << file.parent_path().parent_path().filename().string() << "/" << GetParam().name
                          << "/" << file.filename().string() << ": " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });
