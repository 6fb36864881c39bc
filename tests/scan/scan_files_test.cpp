// The files a plan writes, read back the way their readers read them: each chain's
// ferokin.inp by ferokin's own reader, the merged header as the report reads it, a
// line of jobs.txt by a shell, plan.txt by the scan.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "formats/parameter_file.h"
#include "model/model_state.h"
#include "scan/chain_files.h"
#include "scan/plan_file.h"
#include "scan/scan_plan.h"
#include "test_support.h"

namespace ferokin::scan {
namespace {

// The file's header and batch lines as ferokin reads them.
struct ReadInput {
    std::unique_ptr<Model> header = std::make_unique<Model>();
    std::vector<ModelParams> runs; // the batch lines' parameters, in order
    bool ended = false;            // by the end marker
    std::string error;
};

ReadInput readInput(const std::string& text, bool batch) {
    ReadInput read;
    std::FILE* memory = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    ParameterFile file;
    file.file = memory;
    file.notes = nullptr;
    if (readHeader(file, *read.header, read.error) && batch) {
        Model model = *read.header;
        for (;;) {
            const BatchLine line = readBatchLine(file, model, read.error);
            if (line != BatchLine::Parameters) {
                read.ended = line == BatchLine::EndMarker;
                break;
            }
            read.runs.push_back(model.params);
        }
    }
    std::fclose(memory);
    return read;
}

ScanPlan plannedFor(const ScanParameters& parameters) {
    ScanPlan plan;
    std::string error;
    EXPECT_TRUE(planScan(parameters, plan, error)) << error;
    return plan;
}

TEST(ChainInput, EveryChainIsABatchFileOfItsPlan) {
    ScanParameters parameters;
    parameters.sizes = {{8, 8}, {48, 24}, {100, 100}};
    parameters.sizeDirectories = true;
    parameters.field = 0.05;
    parameters.coupling = 2;
    parameters.from = 3.0;
    parameters.to = 7.0;
    parameters.points = 9;
    for (const SizePlan& size : plannedFor(parameters).sizes) {
        for (const ChainPlan& chain : size.chains) {
            SCOPED_TRACE(formatLatticeSize(size.size) + " " + chain.name);
            const ReadInput read = readInput(
                formatChainInput(chain, size.size, parameters.coupling, parameters.field), true);
            ASSERT_TRUE(read.ended) << read.error;
            const Model& header = *read.header;
            EXPECT_EQ(header.lattice.width, size.size.width);
            EXPECT_EQ(header.lattice.height, size.size.height);
            EXPECT_EQ(header.params.coupling2, 2 * parameters.coupling);
            EXPECT_EQ(header.observables.magnetization, chain.initialMagnetization);
            EXPECT_EQ(header.params.temperature, chain.temperature);
            EXPECT_EQ(header.params.externalField, parameters.field);
            EXPECT_EQ(header.params.runLengthMcs, chain.equilibrationMcs);
            EXPECT_EQ(header.params.equilibrationMcs, 0);
            EXPECT_EQ(header.params.measurementsPerMcs, 1);
            EXPECT_TRUE(isBatchMode(header.params));
            ASSERT_EQ(read.runs.size(), static_cast<std::size_t>(chain.blocks));
            for (const ModelParams& run : read.runs) {
                EXPECT_EQ(run.temperature, chain.temperature);
                EXPECT_EQ(run.externalField, parameters.field);
                EXPECT_EQ(run.runLengthMcs, chain.blockMcs);
                EXPECT_EQ(run.equilibrationMcs, 0);
            }
        }
    }
}

// The widest scan ferokin-scan's options take still gives chains that ferokin reads
// to their end marker: the options' bounds are those of ferokin.inp.
TEST(ChainInput, TheWidestScanTheOptionsTakeGivesFilesFerokinReads) {
    for (const double field : {-99.9999, 99.9999}) {
        ScanParameters parameters;
        parameters.sizes = {{1, 1}, {100, 100}};
        parameters.sizeDirectories = true;
        parameters.field = field;
        parameters.coupling = 49;
        parameters.from = 0.0001;
        parameters.to = 999.9999;
        parameters.points = 12;
        for (const SizePlan& size : plannedFor(parameters).sizes) {
            for (const ChainPlan& chain : size.chains) {
                SCOPED_TRACE(formatLatticeSize(size.size) + " " + chain.name);
                const ReadInput read = readInput(
                    formatChainInput(chain, size.size, parameters.coupling, parameters.field),
                    true);
                EXPECT_TRUE(read.ended) << read.error;
                EXPECT_EQ(read.runs.size(), static_cast<std::size_t>(chain.blocks));
            }
            EXPECT_EQ(readInput(formatMergedHeader(size, 49, field), false).error, "");
        }
    }
}

// The report reads the lattice and the coupling from the merged scan's header; ferokin
// started there opens its menu rather than running a batch no chain ran.
TEST(ChainInput, TheMergedHeaderNamesTheLattice) {
    ScanParameters parameters;
    parameters.sizes = {{48, 24}};
    parameters.coupling = 3;
    parameters.from = 4.5;
    parameters.to = 10.5;
    const SizePlan size = plannedFor(parameters).sizes.front();
    const ReadInput read = readInput(formatMergedHeader(size, 3, 0.0), false);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.header->lattice.width, 48);
    EXPECT_EQ(read.header->lattice.height, 24);
    EXPECT_EQ(read.header->params.coupling2, 6);
    EXPECT_EQ(read.header->params.temperature, 4.5);
    EXPECT_FALSE(isBatchMode(read.header->params));
}

// A line of jobs.txt run by a shell, as GNU parallel runs it, with a directory and a
// program whose names hold blanks and quotes: the program gets its arguments whole,
// its output goes to ferokin.log and its exit status to the status file.
TEST(JobLine, RunsTheChainInItsDirectoryAndKeepsItsStatus) {
    const TemporaryDirectory dir;
    const std::string odd = dir.file("it's a \"scan\" $HOME");
    std::filesystem::create_directories(odd + "/chain one");
    const std::string program = odd + "/fake ferokin";
    writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" >arguments\necho to the log\nexit 3\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ChainPlan chain;
    chain.seed = 18446744073709551615u;
    chain.number = 7;
    const std::string line = formatJobLine(program, odd + "/chain one", chain);
    const std::string run = "cd / && /bin/sh -c " + shellQuoted(line);
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(readFile(odd + "/chain one/arguments"),
              "--no-window\n--seed\n18446744073709551615\n--chain\n7\n.\n");
    EXPECT_EQ(readFile(odd + "/chain one/ferokin.log"), "to the log\n");
    EXPECT_EQ(readFile(odd + "/chain one/status"), "3\n");
}

TEST(PlanFile, ReadsBackTheParametersItWasWrittenWith) {
    ScanParameters sizes;
    sizes.sizes = {{16, 16}, {32, 8}, {100, 100}};
    sizes.sizeDirectories = true;
    sizes.seed = 18446744073709551615u;
    ScanParameters odd;
    odd.from = 0.1 + 0.2; // no short decimal: the shortest text that reads back
    odd.to = 9.87654321;
    odd.points = 7;
    odd.field = -0.125;
    odd.coupling = 4;
    for (const ScanParameters& parameters : {ScanParameters{}, sizes, odd}) {
        const std::string text = formatPlanFile(parameters, plannedFor(parameters));
        ScanParameters read;
        read.points = 0;
        std::string error;
        ASSERT_TRUE(readPlanFile(text, read, error)) << error << "\n" << text;
        EXPECT_EQ(read, parameters) << text;
    }
}

TEST(PlanFile, RefusesWhatItCannotRead) {
    const std::string good = formatPlanFile(ScanParameters{}, plannedFor(ScanParameters{}));
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string text;
        const char* error; // its beginning
    } cases[] = {
        {replaced("ferokin-scan plan 1", "ferokin-scan plan 0"),
         "line 1: expected 'ferokin-scan plan 1', found 'ferokin-scan plan 0' (planned by "
         "another version"},
        {"", "line 1: expected 'ferokin-scan plan 1', found ''"},
        {replaced("points 32", "points many"),
         "line 6: the value of points cannot be read, found 'many'"},
        {replaced("sizes 32", "sizes 32,200"),
         "line 2: the value of sizes cannot be read, found '32,200': expected lattice sizes"},
        {replaced("field 0", "colour red"), "line 7: expected one of sizes,"},
        {replaced("points 32\n", "points 32\npoints 8\n"), "line 7: expected one of sizes,"},
        {replaced("seed 0\n\n", "\n"), "the line of seed is missing"},
    };
    for (const auto& c : cases) {
        ScanParameters read;
        std::string error;
        EXPECT_FALSE(readPlanFile(c.text, read, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// The bundled scan's plan is what ferokin-scan plans from its parameters now: run
// again there, it would otherwise be rewritten.
TEST(PlanFile, TheBundledPlanIsTheOneThePlannerMakes) {
    const std::string text = readFile(FEROKIN_SOURCE_DIR "/examples/scan/plan.txt");
    ScanParameters parameters;
    std::string error;
    ASSERT_TRUE(readPlanFile(text, parameters, error)) << error;
    EXPECT_EQ(parameters.sizes, (std::vector<LatticeSize>{{100, 100}}));
    EXPECT_EQ(formatPlanFile(parameters, plannedFor(parameters)), text)
        << "run ferokin-scan --plan-only on a copy of examples/scan/plan.txt and keep its "
           "plan.txt";
}

} // namespace
} // namespace ferokin::scan
