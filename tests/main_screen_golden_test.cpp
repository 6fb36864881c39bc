#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "golden.h"
#include "model/measurement_stores.h"
#include "platform/memory/memory_screen.h"
#include "screen/histogram_panel.h"
#include "screen/screen_layout.h"
#include "screen_test_support.h"

namespace ferokin {
namespace {

// The main screen as the menu shows it after a full redraw: the panel and the
// lattice, then the histogram.
class MainScreenPicture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(screen.setVideoMode(), 0); }
    void draw() {
        drawMainScreen(screen.canvas, *model);
        drawHistogramPanel(screen.canvas, *histogram);
    }
    MemoryScreen screen;
    std::unique_ptr<Model> model = std::make_unique<Model>();
    std::unique_ptr<MagHistogram> histogram = std::make_unique<MagHistogram>();
};

TEST_F(MainScreenPicture, FullLatticeGolden) {
    fillRandomLattice(model->lattice, 100, 100, 0.35, 12345);
    model->params.temperature = 2.269;
    model->params.externalField = 0.05;
    model->params.runLengthMcs = 1000;
    model->params.equilibrationMcs = 100;
    // A peak around m = -0.3 (bin 105), 150 counts high, shown at divisor 2.
    histogram->divisor = 2;
    for (int b = 85; b <= 125; ++b)
        histogram->bins[b - 1] = 150 - (b - 105) * (b - 105) * 3 / 8;
    draw();
    EXPECT_TRUE(matchesGolden(screen.screen(), "main_screen_full"));
}

TEST_F(MainScreenPicture, SmallWideLatticeGolden) {
    fillRandomLattice(model->lattice, 23, 7, 0.7, 999);
    model->params.temperature = 12.5;
    model->params.externalField = -0.125;
    model->params.runLengthMcs = 99999;
    model->params.equilibrationMcs = 0;
    // Both ends and the middle, the bottom bin on the frame's edge.
    histogram->divisor = 1;
    histogram->bins[0] = 20;
    histogram->bins[80] = 99;
    histogram->bins[160] = 60;
    draw();
    EXPECT_TRUE(matchesGolden(screen.screen(), "main_screen_small"));
}

} // namespace
} // namespace ferokin
