// Draws the program's icon at build time: a small lattice near the critical
// temperature, drawn by the program's own lattice view and cut out of the screen.
#include <cstdio>
#include <string>

#include "model/flip_table.h"
#include "model/initial_lattice.h"
#include "model/model_state.h"
#include "model/update_step.h"
#include "platform/memory/memory_screen.h"
#include "screen/lattice_view.h"
#include "screen/png_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.png\n");
        return 2;
    }
    using namespace ferokin;
    static Model model;
    MemoryScreen screen;
    screen.setVideoMode();
    // 14 x 14 cells fill a 64 x 64 picture with the frame.
    model.lattice.width = 14;
    model.lattice.height = 14;
    model.params = {2.269, 0.0, 2, 30, 0, 1, {'M', 'A', 'N', ' '}};
    seedGenerator(model.generator, 4242, 0);
    fillInitialLattice(model.lattice, model.generator, 0.5);
    rebuildFlipTable(model.flipTable, model.params);
    model.counters.measurementInterval = siteCount(model.lattice);
    model.counters.nextMeasurement = model.counters.measurementInterval;
    model.counters.runAttempts = 30 * siteCount(model.lattice);
    while (model.counters.attemptCount < model.counters.runAttempts)
        updateStep(model, [](int, int) {});
    drawLattice(screen.canvas, model.lattice);
    std::string error;
    if (!writePngRegion(argv[1], screen.screen(), 225, 6, 64, 64, error)) {
        std::fprintf(stderr, "make_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
