// Every corpus input and every kept regression input, run through its fuzz target in the normal
// suite: a reader change that breaks on one of them fails here without a fuzzing run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace fs = std::filesystem;

namespace fuzz {
// Test names show the target, not its bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
}  // namespace fuzz

namespace {

std::vector<fs::path> inputsOf(const char* kind, const char* target) {
    std::vector<fs::path> files;
    fs::path dir = fs::path(FUZZ_SOURCE_DIR) / kind / target;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    return files;
}

class FuzzReplay : public testing::TestWithParam<fuzz::Target> {
protected:
    static void SetUpTestSuite() { fuzz::setUp(); }

    void replay(const std::vector<fs::path>& files) {
        for (const auto& f : files) {
            SCOPED_TRACE(f.string());
            std::ifstream in(f, std::ios::binary);
            ASSERT_TRUE(in) << "cannot read " << f;
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
    }
};

TEST_P(FuzzReplay, CorpusAndRegressionInputs) {
    auto corpus = inputsOf("corpus", GetParam().name);
    EXPECT_FALSE(corpus.empty()) << "no corpus for " << GetParam().name;
    replay(corpus);
    replay(inputsOf("regressions", GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(fuzz::kTargets),
                         [](const testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.name); });

}  // namespace
