// The whole program in-process on the in-memory screen: a scripted keyboard and
// clock, a temporary working directory, and assertions on trace.out, on the state
// and on chosen pixels.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/program_state.h"
#include "control/startup.h"
#include "formats/trace_record.h"
#include "platform/memory/memory_screen.h"
#include "screen_test_support.h"
#include "test_support.h"

namespace ferokin {
namespace {

// A small lattice, ordered start, one measurement per MCS.
std::string header(const std::string& runLine, const std::string& mode,
                   const std::string& temperatureLine = "2.0 0.0",
                   const std::string& size = "8 8") {
    return size + "\n1\n1.0\n" + temperatureLine + "\n" + runLine + "\n" + mode + "\n";
}

class ProgramFlow : public ::testing::Test {
  protected:
    int run(const std::string& parameterFile) {
        writeFile(dir.file("ferokin.inp"), parameterFile);
        return runHere();
    }
    int runHere() {
        const WorkingDirectory inside(dir.path());
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int status = runProgram(*state, screen->services());
        errors = ::testing::internal::GetCapturedStderr();
        output = ::testing::internal::GetCapturedStdout();
        return status;
    }
    // Keys typed during a run are read at its measurements; a run of n measurements
    // that should see none gets n empty polls.
    void quietRun(int measurements) {
        for (int k = 0; k < measurements; ++k)
            screen->pressKey(0);
    }
    // A new execution: fresh state and a fresh screen (its quit request cleared).
    void startOver() {
        state = std::make_unique<ProgramState>();
        screen = std::make_unique<MemoryScreen>();
    }
    std::vector<std::string> records() const { return linesOf(readFile(dir.file("trace.out"))); }
    static std::int32_t mcsOf(const std::string& record) { return std::stoi(record.substr(1, 7)); }
    static std::int32_t countOf(const std::string& record) {
        return std::stoi(record.substr(8, 7));
    }
    static double realOf(const std::string& record, int k) {
        return std::stod(record.substr(15 + 8 * k, 8));
    }
    // moments.csv's lines, the header first.
    std::vector<std::string> momentsLines() const {
        return linesOf(readFile(dir.file("moments.csv")));
    }
    static std::vector<std::string> columnsOf(const std::string& row) {
        std::vector<std::string> columns(1);
        for (const char c : row) {
            if (c == ',')
                columns.emplace_back();
            else
                columns.back() += c;
        }
        return columns;
    }
    long long recordsWritten() const {
        return state->traceFile.committedSize / (traceRecordLength + 1);
    }

    TemporaryDirectory dir;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<MemoryScreen> screen = std::make_unique<MemoryScreen>();
    std::string errors, output;
};

TEST_F(ProgramFlow, BatchFileRunsEachLineAndEndsOnTheMarker) {
    EXPECT_EQ(run(header("20 0 1", "AUT") + "1.5 0.0 5 1\n-1 0 0 0\n"), 0) << errors;
    const auto lines = records();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), 63u);
    EXPECT_EQ(mcsOf(lines[0]), 20);
    EXPECT_EQ(countOf(lines[0]), 20);
    EXPECT_DOUBLE_EQ(realOf(lines[0], 0), 2.0);
    // The second run starts with empty statistics, and its equilibration point clears
    // them once more at MCS 1.
    EXPECT_EQ(mcsOf(lines[1]), 5);
    EXPECT_EQ(countOf(lines[1]), 4);
    EXPECT_DOUBLE_EQ(realOf(lines[1], 0), 1.5);
    EXPECT_TRUE(errors.empty()) << errors;
    EXPECT_FALSE(screen->videoModeActive());
    // The four labels show the last batch line's values.
    EXPECT_TRUE(showsText(screen->screen(), 29, 16, " 1.500", 9));
    EXPECT_TRUE(showsText(screen->screen(), 28, 4, "    5", 9));
    EXPECT_TRUE(showsText(screen->screen(), 29, 4, "    1", 9));
}

TEST_F(ProgramFlow, FileWithoutEndMarkerKeepsEveryRecordAndReportsTheLine) {
    EXPECT_NE(run(header("3 0 1", "AUT") + "2.5 0 4 0\n-1\n"), 0);
    EXPECT_EQ(records().size(), 2u);
    EXPECT_NE(errors.find("ferokin.inp"), std::string::npos) << errors;
    EXPECT_NE(errors.find("line 8"), std::string::npos) << errors;
    EXPECT_FALSE(screen->videoModeActive()); // the screen is given back before the message
}

TEST_F(ProgramFlow, NextAndMenuKeysInBatchMode) {
    // "n" at the 2nd measurement ends the first parameter set early; "m" at the first
    // measurement of the second leaves batch mode for good; the script then runs out
    // in the menu, which ends the program in order.
    screen->pressKey(0);
    screen->typeKeys("nm");
    EXPECT_EQ(run(header("50 0 1", "AUT") + "2.2 0 50 0\n2.4 0 50 0\n-1 0 0 0\n"), 0) << errors;
    const auto lines = records();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(mcsOf(lines[0]), 2);
    EXPECT_EQ(mcsOf(lines[1]), 1);
    EXPECT_DOUBLE_EQ(realOf(lines[1], 0), 2.2);
    EXPECT_EQ(std::string(state->model.params.modeWord, 3), "MAN");
    EXPECT_TRUE(showsText(screen->screen(), 28, 31, "uszaj", 9)); // the menu words are back
}

TEST_F(ProgramFlow, EquilibrationPointClearsOnceAndTheStatusRowShowsTheCountBefore) {
    int polls = 0;
    screen->onPoll = [&] {
        // The first poll is the menu's; the clear at MCS 4 reads no key, so the 6th poll
        // is the measurement at MCS 6, whose count label shows the one sample before it.
        if (++polls == 6) {
            EXPECT_TRUE(showsText(screen->screen(), 25, 12, "     1 ", 15));
        }
    };
    screen->typeKeys("r");
    EXPECT_EQ(run(header("10 4 1", "MAN")), 0);
    const auto lines = records();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(countOf(lines[0]), 6);
    EXPECT_EQ(mcsOf(lines[0]), 10);
}

TEST_F(ProgramFlow, ClearKeyDuringARunDisablesTheEquilibrationPoint) {
    screen->typeKeys("r");
    screen->pressKey(0);
    screen->pressKey(0);
    screen->typeKeys("c"); // read at the 3rd measurement
    EXPECT_EQ(run(header("10 5 1", "MAN")), 0);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(countOf(records()[0]), 7);
}

TEST_F(ProgramFlow, SecondRunContinuesTheStatisticsUnlessTheTemperatureChanged) {
    screen->typeKeys("r");
    quietRun(10);
    screen->typeKeys("r");
    EXPECT_EQ(run(header("10 0 1", "MAN")), 0);
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(countOf(records()[1]), 20);

    startOver();
    screen->typeKeys("r");
    quietRun(10);
    screen->typeKeys("tr");
    EXPECT_EQ(runHere(), 0);
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(countOf(records()[1]), 10);
    EXPECT_DOUBLE_EQ(realOf(records()[1], 0), 1.995);
}

TEST_F(ProgramFlow, AnalysisScreenResetsThePendingClear) {
    screen->typeKeys("r");
    quietRun(10);
    screen->typeKeys("T1 r");
    EXPECT_EQ(run(header("10 0 1", "MAN")), 0);
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(countOf(records()[1]), 20);
}

TEST_F(ProgramFlow, ParameterKeysStopAtTheirLimits) {
    struct Case {
        const char* temperatureLine;
        const char* runLine;
        const char* keys;
        double temperature;
        std::int32_t runLength, equilibration;
        const char* temperatureLabel;
    } cases[] = {
        {"0.012 0", "150 50 1", "ttssdd", 0.012 - static_cast<double>(0.005f), 50, -50, " 0.007"},
        {"1.0 0", "24950 0 1", "SSDD", 1.0, 25050, 200, " 1.000"},
        {"1.0 0", "100 0 1", "T", 1.0 + static_cast<double>(0.005f), 100, 0, " 1.005"},
    };
    for (const Case& c : cases) {
        startOver();
        screen->typeKeys(c.keys);
        EXPECT_EQ(run(header(c.runLine, "MAN", c.temperatureLine)), 0);
        EXPECT_EQ(state->model.params.temperature, c.temperature) << c.keys;
        EXPECT_EQ(state->model.params.runLengthMcs, c.runLength) << c.keys;
        EXPECT_EQ(state->model.params.equilibrationMcs, c.equilibration) << c.keys;
        EXPECT_TRUE(showsText(screen->screen(), 29, 16, c.temperatureLabel, 9)) << c.keys;
        EXPECT_TRUE(records().empty());
    }
}

// The arrows share their scan codes with letters (up 72 "H", left 75 "K", right 77
// "M", down 80 "P"), but in the menu and during a run they are no letters: nothing
// changes, and the letters themselves still act.
TEST_F(ProgramFlow, ArrowKeysDoNothingInTheMenuOrDuringARun) {
    const int arrows[] = {scanCodes::up, scanCodes::left, scanCodes::right, scanCodes::down};
    for (const int scan : arrows)
        screen->pressSpecialKey(scan);
    screen->typeKeys("r");
    for (const int scan : arrows)
        screen->pressSpecialKey(scan); // read at the run's first measurements
    EXPECT_EQ(run(header("10 0 1", "MAN", "2.0 0.0")), 0);
    EXPECT_EQ(state->model.params.externalField, 0.0);
    EXPECT_EQ(state->model.params.temperature, 2.0);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(mcsOf(records()[0]), 10); // the run went to its end
    EXPECT_TRUE(showsText(screen->screen(), 28, 16, " 0.000", 9));

    // The letters that share the arrows' codes keep their meaning: "H" raises the field,
    // and during a batch run "M" ends the run and batch mode.
    startOver();
    screen->typeKeys("H");
    EXPECT_EQ(run(header("10 0 1", "MAN")), 0);
    EXPECT_EQ(state->model.params.externalField, static_cast<double>(0.001f));
    startOver();
    screen->typeKeys("M"); // read at the first measurement
    EXPECT_EQ(run(header("10 0 1", "AUT") + "2.0 0 10 0\n-1 0 0 0\n"), 0);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(mcsOf(records()[0]), 1);
}

// The widest values ferokin.inp takes fill their columns, and the report reads each
// such record back; one step beyond them is refused before any run, where it used to
// write asterisks (a coupling of 357913941 wrote the energy as ********).
TEST_F(ProgramFlow, TheWidestValuesTheFileTakesFillTheirColumns) {
    const struct {
        const char* name;
        std::string file;
        std::int32_t mcs;
        const char* columns; // 16-63: T, H, m, its spread, e, its spread
    } written[] = {
        {"the highest temperature, the most negative field",
         header("4 0 1", "AUT", "999.9999 -99.9999") + "-1 0 0 0\n", 4, "999.9999-99.9999"},
        // Ordered and held so by the field: e = -2 J per spin, with no spread.
        {"the largest J", "8 8\n49\n1.0\n0.0001 99.9999\n4 0 1\nAUT\n-1 0 0 0\n", 4,
         "  0.0001 99.9999  1.0000  0.0000-98.0000  0.0000"},
    };
    for (const auto& c : written) {
        SCOPED_TRACE(c.name);
        startOver();
        EXPECT_EQ(run(c.file), 0) << errors;
        const auto lines = records();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(mcsOf(lines[0]), c.mcs);
        EXPECT_EQ(lines[0].substr(15, std::string(c.columns).size()), c.columns) << lines[0];
        RunSummary summary;
        std::string reason;
        EXPECT_TRUE(parseTraceRecord(lines[0], summary, reason)) << reason;
    }
    const struct {
        std::string file;
        const char* message;
    } refused[] = {
        {header("4 0 1", "AUT", "1000 -0.25") + "-1 0 0 0\n",
         "ferokin.inp, line 4: expected the temperature T in 0.0001..999.9999"},
        {"8 8\n50\n1.0\n2.0 0.0\n4 0 1\nAUT\n",
         "ferokin.inp, line 2: expected the coupling J in -49..49"},
        {header("4 0 1", "AUT") + "2.0 1e12 4 0\n",
         "ferokin.inp, line 7: expected the external field H in -99.9999..99.9999"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        startOver();
        std::filesystem::remove(dir.file("trace.out"));
        EXPECT_EQ(run(c.file), 1);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

TEST_F(ProgramFlow, ResultFilesAreReplacedByTheFirstRecordAndKeptWithoutOne) {
    const std::string old = std::string(500, 'z') + "\n" + std::string(500, 'y') + "\n";
    writeFile(dir.file("trace.out"), old);
    writeFile(dir.file("moments.csv"), old);
    screen->typeKeys("x");
    EXPECT_EQ(run(header("3 0 1", "MAN")), 0);
    EXPECT_EQ(readFile(dir.file("trace.out")), old);
    EXPECT_EQ(readFile(dir.file("moments.csv")), old);

    startOver();
    screen->typeKeys("r");
    EXPECT_EQ(runHere(), 0);
    const std::string content = readFile(dir.file("trace.out"));
    EXPECT_EQ(content.size(), 64u) << content;
    const auto moments = momentsLines();
    ASSERT_EQ(moments.size(), 2u) << readFile(dir.file("moments.csv"));
    EXPECT_EQ(moments[0], "L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2");
    EXPECT_EQ(moments[1].rfind("8,8,1,2,0,,0,3,", 0), 0u) << moments[1];
}

// Each row of moments.csv against the samples of its run, taken as the program
// measured them: the same count as the run's record, and the means over them.
TEST_F(ProgramFlow, EachRunsMomentsAreTheMeansOfItsSamples) {
    state->model.fixedSeed = 11;
    state->chain = 4;
    struct Sample {
        double m, e;
    };
    // By run (the records written before it), the samples since the last clear.
    std::vector<std::vector<Sample>> samples;
    screen->onPoll = [&] {
        if (!state->runInProgress) return;
        const auto run = static_cast<std::size_t>(recordsWritten());
        const auto count = static_cast<std::size_t>(state->model.statistics.measurementCount);
        samples.resize(run + 1);
        std::vector<Sample>& these = samples[run];
        if (count == 1) these.clear();
        if (count == these.size() + 1)
            these.push_back(
                {state->model.observables.magnetization, state->model.observables.energy});
    };
    const double temperatures[] = {1.8, 3.5, 2.2};
    const double fields[] = {0.0, 0.3, -0.05};
    EXPECT_EQ(run(header("12 4 2", "AUT", "1.8 0.0", "6 10") +
                  "3.5 0.3 10 0\n2.2 -0.05 15 6\n-1 0 0 0\n"),
              0)
        << errors;
    const auto traces = records();
    const auto moments = momentsLines();
    ASSERT_EQ(traces.size(), 3u);
    ASSERT_EQ(moments.size(), 4u);
    ASSERT_EQ(samples.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(moments[k + 1]);
        const auto columns = columnsOf(moments[k + 1]);
        ASSERT_EQ(columns.size(), 14u);
        const std::vector<std::string> fixed(columns.begin(), columns.begin() + 3);
        EXPECT_EQ(fixed, (std::vector<std::string>{"6", "10", "1"}));
        EXPECT_EQ(std::strtod(columns[3].c_str(), nullptr), temperatures[k]);
        EXPECT_EQ(std::strtod(columns[4].c_str(), nullptr), fields[k]);
        EXPECT_EQ(columns[5], "11");
        EXPECT_EQ(columns[6], "4");
        const std::vector<Sample>& run = samples[k];
        EXPECT_EQ(std::stoi(columns[7]), countOf(traces[k]));
        ASSERT_EQ(std::stoul(columns[7]), run.size());
        double sums[6] = {};
        for (const Sample& x : run) {
            const double powers[6] = {x.m, std::fabs(x.m), x.m * x.m, std::pow(x.m, 4),
                                      x.e, x.e * x.e};
            for (int p = 0; p < 6; ++p)
                sums[p] += powers[p];
        }
        for (int p = 0; p < 6; ++p)
            EXPECT_DOUBLE_EQ(std::strtod(columns[8 + p].c_str(), nullptr),
                             sums[p] / static_cast<double>(run.size()))
                << "column " << 9 + p;
    }
    // The equilibration point cleared the last run's statistics at MCS 6.
    EXPECT_EQ(samples[2].size(), 18u);
}

// A write that fails in either file stops the program with that file's message; both
// files keep their earlier records whole, and moments.csv never gets ahead of
// trace.out.
TEST_F(ProgramFlow, AFailedWriteOfEitherFileKeepsBothWhole) {
    struct Case {
        const char* name;
        const char* failing;
        std::size_t traceRecords, momentsRows;
    };
    const Case cases[] = {
        {"trace.out refuses the third record", "trace.out", 2, 2},
        {"moments.csv cut short in the third row", "moments.csv", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        std::unique_ptr<FileSizeLimit> limit;
        std::string momentsBefore;
        screen->onPoll = [&] {
            if (recordsWritten() != 2 || !momentsBefore.empty()) return;
            momentsBefore = readFile(dir.file("moments.csv"));
            if (std::string(c.failing) == "trace.out") {
                // Still open, but no longer for writing.
                const int readOnly = ::open(dir.file("trace.out").c_str(), O_RDONLY | O_CLOEXEC);
                ::dup2(readOnly, state->traceFile.fd);
                ::close(readOnly);
            } else {
                // Room for a part of the next row, and for the whole of trace.out.
                limit = std::make_unique<FileSizeLimit>(state->momentsFile.committedSize + 10);
            }
        };
        const int status =
            run(header("3 0 1", "AUT") + "2.2 0 3 0\n2.4 0 3 0\n2.6 0 3 0\n-1 0 0 0\n");
        limit.reset();
        EXPECT_EQ(status, 1);
        const auto traces = records();
        EXPECT_EQ(traces.size(), c.traceRecords);
        for (const auto& record : traces)
            EXPECT_EQ(record.size(), 63u);
        EXPECT_EQ(readFile(dir.file("moments.csv")), momentsBefore);
        EXPECT_EQ(momentsLines().size(), 1 + c.momentsRows);
        EXPECT_EQ(errors.rfind(std::string("ferokin: ") + c.failing +
                                   ": cannot write the record of the run",
                               0),
                  0u)
            << errors;
        EXPECT_EQ(errors.find("ferokin:", 1), std::string::npos) << errors;
    }
}

// The records of trace.out and the rows of moments.csv reach the disk in groups; the
// tests move the files' clock.
class TraceFlushes : public ProgramFlow {
  protected:
    void SetUp() override {
        ManualClock::now = {};
        state->traceFile.clock = ManualClock::read;
        state->momentsFile.clock = ManualClock::read;
    }
    static void setClock(std::chrono::milliseconds sinceStart) {
        ManualClock::now = std::chrono::steady_clock::time_point{} + sinceStart;
    }
    // Whether each file holds records that may not be on the disk yet.
    std::vector<bool> waiting() const {
        return {state->traceFile.unflushed, state->momentsFile.unflushed};
    }
};

// A run's measurements flush the records of the runs before once the last flush is
// old enough. The first record is flushed at 0 ms, the second written at 50 ms.
TEST_F(TraceFlushes, AMeasurementFlushesTheRecordsOnceTheirDeadlineHasPassed) {
    std::vector<std::vector<bool>> waitingInThirdRun; // at each of its measurements
    screen->onPoll = [&] {
        if (recordsWritten() == 1) setClock(std::chrono::milliseconds(50));
        if (recordsWritten() != 2) return;
        waitingInThirdRun.push_back(waiting());
        setClock(recordFlushInterval);
    };
    EXPECT_EQ(run(header("3 0 1", "AUT") + "2.2 0 3 0\n2.4 0 3 0\n-1 0 0 0\n"), 0) << errors;
    EXPECT_EQ(records().size(), 3u);
    EXPECT_EQ(momentsLines().size(), 4u);
    const std::vector<bool> both(2, true), neither(2, false);
    EXPECT_EQ(waitingInThirdRun, (std::vector<std::vector<bool>>{both, neither, neither}));
}

// A flush of either file that fails at a measurement ends the run and the program,
// with one message; the records written before stay. A failure of trace.out's flush
// keeps the run's record from being written, one of moments.csv's only its row.
TEST_F(TraceFlushes, AFailedFlushAtAMeasurementStopsTheProgramWithOneMessage) {
    struct Case {
        const char* failing;
        std::size_t traceRecords;
    };
    for (const Case& c : {Case{"trace.out", 2}, Case{"moments.csv", 3}}) {
        SCOPED_TRACE(c.failing);
        startOver();
        SetUp();
        int pollsInThirdRun = 0;
        screen->onPoll = [&] {
            if (recordsWritten() != 2) return;
            if (++pollsInThirdRun == 1) {
                const bool trace = std::string(c.failing) == "trace.out";
                makeFlushesFail(trace ? state->traceFile.fd : state->momentsFile.fd);
                setClock(recordFlushInterval);
            }
        };
        EXPECT_EQ(run(header("3 0 1", "AUT") + "2.2 0 3 0\n2.4 0 3 0\n-1 0 0 0\n"), 1);
        EXPECT_EQ(pollsInThirdRun, 1);
        EXPECT_EQ(records().size(), c.traceRecords);
        EXPECT_EQ(momentsLines().size(), 3u);
        EXPECT_EQ(
            errors.rfind(std::string("ferokin: ") + c.failing + ": cannot flush the records", 0),
            0u)
            << errors;
        EXPECT_EQ(errors.find("ferokin:", 1), std::string::npos) << errors;
        EXPECT_FALSE(screen->videoModeActive());
    }
}

// The menu waits for a person and passes no flush point: with the clock standing
// still, a menu run's record would otherwise wait as long as the menu.
TEST_F(TraceFlushes, TheMenuWaitsWithEveryRecordFlushed) {
    std::vector<bool> waitingInTheMenu; // at each of its polls, for either file
    screen->onPoll = [&] {
        if (!state->runInProgress)
            waitingInTheMenu.push_back(state->traceFile.unflushed || state->momentsFile.unflushed);
    };
    screen->typeKeys("r");
    quietRun(3);
    screen->typeKeys("r");
    quietRun(3);
    EXPECT_EQ(run(header("3 0 1", "MAN")), 0) << errors;
    EXPECT_EQ(records().size(), 2u);
    EXPECT_EQ(waitingInTheMenu, std::vector<bool>(3, false));
}

TEST_F(ProgramFlow, QuitRequestDuringARunWritesTheRecordAndEndsInOrder) {
    int polls = 0;
    screen->onPoll = [&] {
        if (++polls == 4) screen->requestQuit();
    };
    screen->typeKeys("r");
    EXPECT_EQ(run(header("1000 0 1", "MAN")), 0);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(mcsOf(records()[0]), 3);
    EXPECT_FALSE(screen->videoModeActive());
}

// A run watched from the menu takes one measurement per hundredth of the clock; a
// batch run never waits for it, and a batch file left by "m" is back to the menu's
// pace. (The in-memory clock moves only when the program waits for it.)
TEST_F(ProgramFlow, MenuRunsArePacedByTheClockAndBatchRunsAreNot) {
    struct Case {
        const char* name;
        std::string file;
        std::string keys; // '.' an empty poll
        int records, clockAdvance;
    };
    const Case cases[] = {
        {"batch", header("1000 0 1", "AUT") + "-1 0 0 0\n", "", 1, 0},
        {"menu", header("50 0 1", "MAN"), "r" + std::string(50, '.'), 1, 50},
        {"batch left by m", header("30 0 1", "AUT") + "2.5 0 30 0\n-1 0 0 0\n",
         "mr" + std::string(30, '.'), 2, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        for (const char key : c.keys)
            screen->pressKey(key == '.' ? 0 : key);
        screen->setClock({11, 0, 0, 0});
        EXPECT_EQ(run(c.file), 0) << errors;
        EXPECT_EQ(records().size(), static_cast<std::size_t>(c.records));
        EXPECT_EQ(hundredthsSinceMidnight(screen->readClock()) -
                      hundredthsSinceMidnight({11, 0, 0, 0}),
                  c.clockAdvance);
    }
}

// What a run's record counts, through the run loop with several measurements per MCS,
// against what the run's numbers give by themselves: N = L M sites and a measurement
// every I = N / k attempts (truncated) put the n-th measurement point at attempt n I
// and MCS n I / N (truncated), and a run of R MCS has R N / I of them (truncated);
// the equilibration point E clears the statistics at the first point that reaches
// MCS E, n_E = E N / I rounded up, which counts no sample of its own and reads no
// key; "c" clears the samples up to its own; "n" ends the run at its point; no more
// than 50000 samples are kept.
struct CountCase {
    const char* name;
    int width, height, perMcs, runLength, equilibration;
    char key = 0; // 'n' or 'c', read at measurement point keyAt; 0: none
    int keyAt = 0;
    bool fromTheMenu = false; // started by "r" in the menu, else a batch file's run
};

struct ExpectedCounts {
    long mcs, measurements, clearPoint; // clearPoint: where the equilibration point clears, or 0
};

ExpectedCounts expectedCounts(const CountCase& c) {
    const long sites = c.width * c.height, interval = sites / c.perMcs;
    const long points = c.key == 'n' ? c.keyAt : c.runLength * sites / interval;
    long clearPoint = c.equilibration > 0 ? (c.equilibration * sites + interval - 1) / interval : 0;
    if (c.key == 'c' && c.keyAt < clearPoint) clearPoint = 0; // the key disabled it
    if (clearPoint > points) clearPoint = 0;
    const long lastClear = c.key == 'c' ? std::max<long>(c.keyAt, clearPoint) : clearPoint;
    return {points * interval / sites, std::min<long>(points - lastClear, 50000), clearPoint};
}

TEST_F(ProgramFlow, RecordsCountTheMeasurementsTheRunsNumbersGive) {
    const CountCase cases[] = {
        // 63 sites, a measurement every 12 attempts: 105 in 20 MCS, the 16th at MCS 3.
        {"equilibration point", 7, 9, 5, 20, 3},
        // The 52nd and last point is 6 attempts before the end, at MCS 9.
        {"last point before the end", 7, 9, 5, 10, 0},
        {"equilibration point disabled by c", 7, 9, 5, 20, 3, 'c', 10},
        {"c after the equilibration point", 7, 9, 5, 20, 3, 'c', 40},
        {"n in a menu run", 7, 9, 5, 20, 0, 'n', 26, true},
        {"n after the equilibration point", 7, 9, 5, 20, 2, 'n', 26},
        // 25 sites, every 12 attempts: exactly 50000 points, then two more.
        {"at the cap", 5, 5, 2, 24000, 0},
        {"over the cap", 5, 5, 2, 24001, 0},
        {"over the cap after the equilibration point", 5, 5, 2, 24100, 50},
        {"one a site", 3, 4, 12, 7, 2},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        const ExpectedCounts expected = expectedCounts(c);
        if (c.fromTheMenu) screen->typeKeys("r");
        // Every measurement point but the equilibration point's reads a key.
        for (int point = 1; point < c.keyAt; ++point)
            if (point != expected.clearPoint) screen->pressKey(0);
        if (c.key != 0) screen->pressKey(c.key);
        const std::string size = std::to_string(c.width) + " " + std::to_string(c.height);
        const std::string runLine = std::to_string(c.runLength) + " " +
                                    std::to_string(c.equilibration) + " " +
                                    std::to_string(c.perMcs);
        EXPECT_EQ(run(header(runLine, c.fromTheMenu ? "MAN" : "AUT", "2.0 0.0", size) +
                      (c.fromTheMenu ? "" : "-1 /\n")),
                  0)
            << errors;
        const TraceContents trace = parseTraceText(readFile(dir.file("trace.out")));
        ASSERT_EQ(trace.records.size(), 1u);
        EXPECT_EQ(trace.records[0].summary.mcsCount, expected.mcs);
        EXPECT_EQ(trace.records[0].summary.measurementCount, expected.measurements);
    }
}

TEST_F(ProgramFlow, RunEndingRightAfterAClearReportsZeros) {
    EXPECT_EQ(run(header("5 5 1", "AUT") + "-1 0 0 0\n"), 0);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0], "       5      0  2.0000  0.0000  0.0000  0.0000  0.0000  0.0000");
    // moments.csv says there was nothing to average.
    ASSERT_EQ(momentsLines().size(), 2u);
    EXPECT_EQ(momentsLines()[1], "8,8,1,2,0,,0,0,nan,nan,nan,nan,nan,nan");
}

// A batch run of length 0 would reach no measurement point, and its record would show
// the MCS of the run before: it is refused where it stands, the records before it kept.
TEST_F(ProgramFlow, ARunOfNoLengthStopsTheBatchAndKeepsTheRecordsBefore) {
    EXPECT_EQ(run(header("20 0 1", "AUT") + "2.5 0 5 0\n2.5 0 0 0\n-1 0 0 0\n"), 1);
    EXPECT_NE(errors.find("ferokin.inp, line 8: expected the run length in MCS in 1..9999999"),
              std::string::npos)
        << errors;
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(mcsOf(records()[0]), 20);
    EXPECT_EQ(mcsOf(records()[1]), 5);
}

TEST_F(ProgramFlow, ThousandsOfBatchRunsKeepTheStackFlat) {
    std::string file = header("1 0 1", "AUT", "2.0 0", "2 2");
    for (int k = 0; k < 3000; ++k)
        file += "2.5 0 1 0\n";
    file += "-1 0 0 0\n";
    std::uintptr_t lowest = UINTPTR_MAX, highest = 0;
    screen->onPoll = [&] {
        int marker = 0;
        const auto here = reinterpret_cast<std::uintptr_t>(&marker);
        lowest = std::min(lowest, here);
        highest = std::max(highest, here);
    };
    EXPECT_EQ(run(file), 0) << errors;
    EXPECT_EQ(records().size(), 3001u);
    EXPECT_LT(highest - lowest, 1024u);
}

TEST_F(ProgramFlow, NoDisplayPrintsTheMessageAndCreatesNoFile) {
    screen->setDisplayAvailable(false);
    EXPECT_NE(runHere(), 0);
    EXPECT_EQ(output, "No graphics adapter present\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ProgramFlow, MissingParameterFileIsCreatedEmptyAndExplained) {
    EXPECT_NE(runHere(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("ferokin.inp")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("ferokin.inp")), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("trace.out")));
    EXPECT_NE(errors.find("ferokin.inp"), std::string::npos) << errors;
}

TEST_F(ProgramFlow, AnUnwritableResultFileIsReportedWithItsName) {
    for (const char* name : {"trace.out", "moments.csv"}) {
        SCOPED_TRACE(name);
        startOver();
        std::filesystem::remove_all(dir.file("trace.out"));
        std::filesystem::remove_all(dir.file("moments.csv"));
        std::filesystem::create_directory(dir.file(name));
        EXPECT_EQ(run(header("3 0 1", "MAN")), 1);
        EXPECT_EQ(errors, std::string("ferokin: ") + name +
                              ": cannot open it for writing: Is a directory\n");
    }
}

} // namespace
} // namespace ferokin
