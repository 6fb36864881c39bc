// What the page reads from the program and gives it beside the keys, in-process on the
// in-memory screen: where the program is (ProgramState::view), the status row as it
// stands (ShownMeasurement), and values given whole (PendingParameters), which must act
// exactly as their parameters' keys do.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/program_state.h"
#include "control/startup.h"
#include "model/flip_table.h"
#include "model/observables.h"
#include "platform/memory/memory_screen.h"
#include "screen/numeric_label.h"
#include "screen_test_support.h"
#include "test_support.h"

namespace ferokin {
namespace {

std::string header(const std::string& runLine, const std::string& mode = "MAN",
                   const std::string& temperatureLine = "2.0 0.0") {
    return "8 8\n1\n1.0\n" + temperatureLine + "\n" + runLine + "\n" + mode + "\n";
}

class PageInterface : public ::testing::Test {
  protected:
    int run(const std::string& parameterFile) {
        writeFile(dir.file("ferokin.inp"), parameterFile);
        const WorkingDirectory inside(dir.path());
        ::testing::internal::CaptureStderr();
        const int status = runProgram(*state, screen->services());
        errors = ::testing::internal::GetCapturedStderr();
        return status;
    }
    void startOver() {
        state = std::make_unique<ProgramState>();
        screen = std::make_unique<MemoryScreen>();
        polls = 0;
    }
    // Empty polls: a run of n measurements that should see no key, or a menu that
    // should go round n more times before the script ends it.
    void emptyPolls(int n) {
        for (int k = 0; k < n; ++k)
            screen->pressKey(0);
    }
    // `action` at the poll numbered `at` (from 1), counting every poll of the program.
    void atPoll(int at, std::function<void()> action) {
        screen->onPoll = [this, at, action] {
            if (++polls == at) action();
        };
    }
    std::vector<std::string> records() const { return linesOf(readFile(dir.file("trace.out"))); }
    static std::int32_t countOf(const std::string& record) {
        return std::stoi(record.substr(8, 7));
    }
    static std::string label(const NumericLabel& label, double value) {
        char field[12];
        formatField(value, label.edit, field, label.fieldLength);
        return std::string(field, static_cast<std::size_t>(label.shownLength));
    }
    static bool sameTable(const FlipTable& a, const FlipTable& b) {
        return std::memcmp(a.upThreshold, b.upThreshold, sizeof a.upThreshold) == 0 &&
               std::memcmp(a.upProbability, b.upProbability, sizeof a.upProbability) == 0;
    }

    TemporaryDirectory dir;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::unique_ptr<MemoryScreen> screen = std::make_unique<MemoryScreen>();
    int polls = 0;
    std::string errors;
};

const double keyRaisedTemperature = 2.0 + static_cast<double>(0.005f);

// Each of the four parameters given whole in the menu leaves the program as its key
// does: the same value, the same screen, the same table.
TEST_F(PageInterface, AValueGivenInTheMenuActsAsItsKey) {
    struct Case {
        const char* key;
        ChangedParameter parameter;
        double value;
    } cases[] = {
        {"T", ChangedParameter::Temperature, keyRaisedTemperature},
        {"h", ChangedParameter::Field, -static_cast<double>(0.001f)},
        {"S", ChangedParameter::RunLength, 200},
        {"d", ChangedParameter::Equilibration, 0}, // at its bound: the label redrawn alone
    };
    for (const Case& c : cases) {
        startOver();
        screen->typeKeys(c.key);
        ASSERT_EQ(run(header("100 0 1")), 0) << errors;
        const ModelParams byKey = state->model.params;
        const FlipTable keyTable = state->model.flipTable;
        const Framebuffer keyScreen = screen->screen();

        startOver();
        atPoll(1, [&] { offerParameter(state->pendingParameters, c.parameter, c.value); });
        emptyPolls(2);
        ASSERT_EQ(run(header("100 0 1")), 0) << errors;
        EXPECT_EQ(state->model.params.temperature, byKey.temperature) << c.key;
        EXPECT_EQ(state->model.params.externalField, byKey.externalField) << c.key;
        EXPECT_EQ(state->model.params.runLengthMcs, byKey.runLengthMcs) << c.key;
        EXPECT_EQ(state->model.params.equilibrationMcs, byKey.equilibrationMcs) << c.key;
        EXPECT_TRUE(sameTable(state->model.flipTable, keyTable)) << c.key;
        EXPECT_TRUE(screen->screen().pixels == keyScreen.pixels) << c.key;
        EXPECT_FALSE(state->pendingParameters.values[0] || state->pendingParameters.values[1] ||
                     state->pendingParameters.values[2] || state->pendingParameters.values[3]);
    }
}

// The keys' bounds are not the file's: a value the file accepts is taken as it is.
TEST_F(PageInterface, AValueGivenInTheMenuIsTakenBeyondTheKeysBounds) {
    atPoll(1, [&] {
        offerParameter(state->pendingParameters, ChangedParameter::Temperature, 0.001);
        offerParameter(state->pendingParameters, ChangedParameter::RunLength, 30000);
        offerParameter(state->pendingParameters, ChangedParameter::Equilibration, -5);
    });
    emptyPolls(2);
    ASSERT_EQ(run(header("100 0 1")), 0) << errors;
    EXPECT_EQ(state->model.params.temperature, 0.001);
    EXPECT_EQ(state->model.params.runLengthMcs, 30000);
    EXPECT_EQ(state->model.params.equilibrationMcs, -5);
    EXPECT_TRUE(showsText(screen->screen(), 29, 16, " 0.001", 9));
    EXPECT_TRUE(showsText(screen->screen(), 28, 4, "30000", 9));
    EXPECT_TRUE(showsText(screen->screen(), 29, 4, "   -5", 9));
    FlipTable expected;
    rebuildFlipTable(expected, state->model.params);
    EXPECT_TRUE(sameTable(state->model.flipTable, expected));
}

// As with the keys: a new temperature or field in the menu makes the next run start
// with empty statistics, a new run or equilibration length does not.
TEST_F(PageInterface, ANewTemperatureOrFieldInTheMenuClearsTheNextRunsStatistics) {
    struct Case {
        ChangedParameter parameter;
        double value;
        std::int32_t secondCount;
    } cases[] = {
        {ChangedParameter::Temperature, 2.0, 10}, // the same value clears, as a key at its bound
        {ChangedParameter::Field, 0.5, 10},
        {ChangedParameter::RunLength, 10, 20},
        {ChangedParameter::Equilibration, 0, 20},
    };
    for (const Case& c : cases) {
        startOver();
        screen->typeKeys("r");
        emptyPolls(10); // the run's measurements
        emptyPolls(1);  // the menu's first poll, where the value is given
        screen->typeKeys("r");
        emptyPolls(10);
        atPoll(12, [&] { offerParameter(state->pendingParameters, c.parameter, c.value); });
        ASSERT_EQ(run(header("10 0 1")), 0) << errors;
        const auto lines = records();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(countOf(lines[1]), c.secondCount) << static_cast<int>(c.parameter);
    }
}

// During a run the temperature and the field act as their keys do there: at the next
// measurement, the table rebuilt, both labels redrawn, the statistics kept. A run or
// equilibration length given then is dropped, as their keys are.
TEST_F(PageInterface, DuringARunTheTemperatureAndTheFieldActAtTheNextMeasurement) {
    screen->typeKeys("r");
    emptyPolls(20);
    atPoll(5, [&] {
        offerParameter(state->pendingParameters, ChangedParameter::Temperature, 3.5);
        offerParameter(state->pendingParameters, ChangedParameter::Field, -0.25);
        offerParameter(state->pendingParameters, ChangedParameter::RunLength, 5000);
        offerParameter(state->pendingParameters, ChangedParameter::Equilibration, 7);
    });
    FlipTable tableAtPoll6;
    screen->onPoll = [&, previous = screen->onPoll] {
        previous();
        if (polls == 6) tableAtPoll6 = state->model.flipTable;
    };
    ASSERT_EQ(run(header("20 0 1")), 0) << errors;
    EXPECT_EQ(state->model.params.temperature, 3.5);
    EXPECT_EQ(state->model.params.externalField, -0.25);
    EXPECT_EQ(state->model.params.runLengthMcs, 20);
    EXPECT_EQ(state->model.params.equilibrationMcs, 0);
    FlipTable expected;
    rebuildFlipTable(expected, state->model.params);
    EXPECT_TRUE(sameTable(tableAtPoll6, expected));
    EXPECT_TRUE(showsText(screen->screen(), 29, 16, " 3.500", 9));
    EXPECT_TRUE(showsText(screen->screen(), 28, 16, "-0.250", 9));
    EXPECT_TRUE(showsText(screen->screen(), 28, 4, "   20", 9));
    const auto lines = records();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(countOf(lines[0]), 20); // every measurement of the run
    EXPECT_EQ(lines[0].substr(15, 16), "  3.5000 -0.2500");
}

// The view follows the program from the menu into a run, back, and through each
// analysis screen; the status row is kept as the screen shows it. Three measurements
// per MCS on 64 sites leave attempts after the run's last measurement, which the menu's
// screen shows in its magnetization when it is drawn anew.
TEST_F(PageInterface, TheViewAndTheStatusRowFollowTheProgram) {
    std::vector<ProgramView> views;
    std::vector<ShownMeasurement> rows;
    int menuPolls = 0;
    screen->onPoll = [&] {
        if (views.empty() || views.back() != state->view) views.push_back(state->view);
        rows.push_back(state->shownMeasurement);
        if (state->view != ProgramView::Menu) return;
        ++menuPolls;
        EXPECT_TRUE(showsText(screen->screen(), 25, 20,
                              label(labels::magnetization, state->shownMeasurement.magnetization),
                              15))
            << "menu poll " << menuPolls;
    };
    screen->typeKeys("r");
    emptyPolls(30);
    screen->typeKeys("1 2 3 4m");
    ASSERT_EQ(run(header("10 0 3", "MAN", "5.0 0.0")), 0) << errors;
    const std::vector<ProgramView> expected = {
        ProgramView::Menu, ProgramView::Run,
        ProgramView::Menu, ProgramView::MagHistory,
        ProgramView::Menu, ProgramView::TimeCorrelation,
        ProgramView::Menu, ProgramView::DiagonalCorrelation,
        ProgramView::Menu, ProgramView::AxialCorrelation,
        ProgramView::Menu,
    };
    EXPECT_EQ(views, expected);
    // Before the first run only the magnetization stands in the row, as drawn at start.
    ASSERT_FALSE(rows.empty());
    EXPECT_FALSE(rows.front().countsDrawn);
    // At the end, after the screens, the row as the screen shows it.
    const ShownMeasurement& last = state->shownMeasurement;
    EXPECT_TRUE(last.countsDrawn);
    EXPECT_EQ(last.magnetization, measureMagnetization(state->model.lattice));
    EXPECT_TRUE(showsText(screen->screen(), 25, 4, label(labels::mcsCount, last.mcsCount), 15));
    EXPECT_TRUE(showsText(screen->screen(), 25, 12,
                          label(labels::measurementCount, last.measurementCount), 15));
    EXPECT_TRUE(
        showsText(screen->screen(), 25, 20, label(labels::magnetization, last.magnetization), 15));
}

TEST_F(PageInterface, ABatchRunIsARunFromItsStart) {
    std::vector<ProgramView> views;
    screen->onPoll = [&] {
        if (views.empty() || views.back() != state->view) views.push_back(state->view);
    };
    ASSERT_EQ(run(header("5 0 1", "AUT") + "2.5 0 5 0\n-1 0 0 0\n"), 0) << errors;
    EXPECT_EQ(views, std::vector<ProgramView>{ProgramView::Run});
}

} // namespace
} // namespace ferokin
