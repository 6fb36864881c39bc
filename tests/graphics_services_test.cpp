/*
 * Draws through the canvas of a MemoryScreen and reads the pixels back as palette numbers, so the
 * tests need no display. The drawing tests share a fixture that sets the video mode first; they
 * then choose a colour, draw, and check single pixels and often the number of pixels of that
 * colour. Text is compared with the bits of the glyph table. The other tests build their own
 * screen, for scripted keys and the clock, a refused video mode, and pictures written as PNG files
 * and read back.
 */
#include "screen/graphics_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "permission_refusals.h"
#include "platform/memory/memory_screen.h"
#include "png_reading.h"
#include "screen/glyphs.h"
#include "screen/png_files.h"
#include "test_support.h"

namespace ferokin {
namespace {

// Counts over the whole framebuffer, so a total fails on a stray pixel anywhere as well as on a
// missing one.
int countColour(const MemoryScreen& s, int colour) {
    int n = 0;
    for (const auto p : s.screen().pixels)
        n += p == colour;
    return n;
}

class DrawingTest : public ::testing::Test {
  protected:
    // Zero means that no mode was set; the fatal assertion then keeps the test body from running.
    void SetUp() override { ASSERT_NE(screen.setVideoMode(), 0); }
    MemoryScreen screen;
};

TEST_F(DrawingTest, FilledRectangleIsInclusiveInEitherCornerOrder) {
    screen.canvas.setColor(Colour::LightRed);
    screen.canvas.drawRectangle(RectangleMode::Filled, 12, 8, 10, 6);
    // Columns 10 to 12 by rows 6 to 8, both ends included: 3 x 3 = 9.
    EXPECT_EQ(countColour(screen, 12), 9);
    for (int x = 10; x <= 12; ++x)
        for (int y = 6; y <= 8; ++y)
            EXPECT_EQ(screen.pixel(x, y), 12);
    EXPECT_EQ(screen.pixel(9, 6), 0);
    EXPECT_EQ(screen.pixel(13, 8), 0);
}

TEST_F(DrawingTest, BorderDrawsOnlyTheFourEdges) {
    screen.canvas.setColor(Colour::White);
    screen.canvas.drawRectangle(RectangleMode::Border, 225, 6, 235, 16);
    // An 11 x 11 outline has 4 x 11 - 4 = 40 pixels, since each corner belongs to two edges.
    EXPECT_EQ(countColour(screen, 15), 40);
    EXPECT_EQ(screen.pixel(225, 6), 15);
    EXPECT_EQ(screen.pixel(235, 16), 15);
    EXPECT_EQ(screen.pixel(230, 11), 0);
}

TEST_F(DrawingTest, LinesDrawBothEndsAndMoveThePen) {
    screen.canvas.setColor(Colour::Yellow);
    screen.canvas.moveTo(30, 50);
    screen.canvas.lineTo(67, 50);
    EXPECT_EQ(countColour(screen, 14), 38);
    screen.canvas.lineTo(67, 60); // from the pen at (67, 50)
    // Rows 50 to 60 are 11 pixels, but (67, 50) is already yellow from the first line, so the
    // count grows by 10.
    EXPECT_EQ(countColour(screen, 14), 48);
    screen.canvas.moveTo(100, 100);
    // A line of no length still paints its one point.
    screen.canvas.lineTo(100, 100);
    EXPECT_EQ(screen.pixel(100, 100), 14);
    EXPECT_EQ(countColour(screen, 14), 49);
}

TEST_F(DrawingTest, DiagonalLineIsOnePixelPerColumn) {
    screen.canvas.setColor(Colour::LightBlue);
    screen.canvas.moveTo(300, 100);
    screen.canvas.lineTo(310, 105);
    // The line goes 10 columns across and 5 rows down, so x is the longer direction and columns
    // 300 to 310 get one pixel each.
    EXPECT_EQ(countColour(screen, 9), 11);
    EXPECT_EQ(screen.pixel(300, 100), 9);
    EXPECT_EQ(screen.pixel(310, 105), 9);
}

TEST_F(DrawingTest, DrawingIsClippedAtTheScreenEdge) {
    screen.canvas.setColor(Colour::LightGreen);
    screen.canvas.drawRectangle(RectangleMode::Filled, -5, -5, 1, 1);
    // Of the 7 x 7 square only columns 0 and 1 in rows 0 and 1 are on the screen.
    EXPECT_EQ(countColour(screen, 10), 4);
    screen.canvas.drawRectangle(RectangleMode::Border, 630, 470, 700, 500);
    EXPECT_EQ(screen.pixel(639, 470), 10);
    EXPECT_EQ(screen.pixel(630, 479), 10);
    screen.canvas.setColor(Colour::LightCyan);
    // The ends are 4000000000 rows apart, more than a signed 32-bit integer holds.
    screen.canvas.moveTo(620, -2000000000);
    screen.canvas.lineTo(620, 2000000000); // a line far beyond the screen stays cheap
    EXPECT_EQ(countColour(screen, 11), screenHeight);
}

TEST_F(DrawingTest, TextPaintsCellsBlackBehindTheGlyph) {
    screen.canvas.setColor(Colour::LightRed);
    screen.canvas.drawRectangle(RectangleMode::Filled, 0, 0, 639, 479);
    screen.canvas.setTextColor(Colour::Yellow);
    // The row comes first, and both count from 1 in cells of 8 x 16 pixels: row 2, column 3 starts
    // at pixel (16, 16).
    screen.canvas.setTextPosition(2, 3);
    screen.canvas.outText("A");
    const std::uint8_t* rows = glyphRows('A');
    for (int dy = 0; dy < 16; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            EXPECT_EQ(screen.pixel(16 + dx, 16 + dy), (rows[dy] & (0x80 >> dx)) ? 14 : 0);
    EXPECT_EQ(screen.pixel(15, 16), 12);
    EXPECT_EQ(screen.pixel(24, 16), 12);
}

TEST_F(DrawingTest, TextWrapsAfterColumn80AndPositionsAreClamped) {
    screen.canvas.setTextColor(Colour::White);
    screen.canvas.setTextPosition(0, 200); // clamped to row 1, column 80
    screen.canvas.outText("##");
    const std::uint8_t* rows = glyphRows('#');
    int row = 0;
    // Finds a pixel the glyph is sure to set, the leftmost one in its first non-empty row. A blank
    // glyph would send the search past its 16 rows.
    while (rows[row] == 0)
        ++row;
    int bit = 0;
    while (!(rows[row] & (0x80 >> bit)))
        ++bit;
    EXPECT_EQ(screen.pixel(79 * 8 + bit, row), 15); // row 1, column 80
    EXPECT_EQ(screen.pixel(bit, 16 + row), 15);     // row 2, column 1
    screen.canvas.setTextPosition(99, -3);          // clamped to row 30, column 1
    screen.canvas.outText("#");
    EXPECT_EQ(screen.pixel(bit, 29 * 16 + row), 15);
}

TEST(MemoryScreenTest, ScriptedKeysClockAndQuit) {
    MemoryScreen screen;
    screen.typeKeys("rT");
    screen.pressSpecialKey(scanCodes::left);
    EXPECT_EQ(screen.pollKey(), 'r');
    EXPECT_EQ(screen.pollKey(), 'T');
    // A special key takes two polls, 0 and then its scan code, 75 for the left arrow. The 0 after
    // that means that no key is left, so a caller has to poll again to tell the two apart.
    EXPECT_EQ(screen.pollKey(), 0);
    EXPECT_EQ(screen.pollKey(), 75);
    EXPECT_EQ(screen.pollKey(), 0);
    EXPECT_FALSE(screen.quitRequested());
    screen.waitForInput(); // the script has run out
    EXPECT_TRUE(screen.quitRequested());

    screen.setClock({23, 59, 59, 99});
    screen.waitForClockTick();
    // The tick after 23:59:59.99 wraps to 0; a day has 8640000 hundredths, and that number itself
    // is not a reading.
    EXPECT_EQ(hundredthsSinceMidnight(screen.readClock()), 0);
    screen.advanceClock(8639999);
    EXPECT_EQ(hundredthsSinceMidnight(screen.readClock()), 8639999);
}

TEST(MemoryScreenTest, NoDisplayMeansNoVideoMode) {
    MemoryScreen screen;
    screen.setDisplayAvailable(false);
    EXPECT_EQ(screen.setVideoMode(), 0);
}

TEST(PngImage, RoundTripsThePaletteAndScalesItToEightBits) {
    MemoryScreen screen;
    screen.setVideoMode();
    // Sixteen stripes of 40 columns fill the width of 640, so each palette entry makes the trip
    // through the file.
    for (int c = 0; c < 16; ++c) {
        screen.canvas.setColor(static_cast<Colour>(c));
        screen.canvas.drawRectangle(RectangleMode::Filled, 40 * c, 0, 40 * c + 39, 479);
    }
    const TemporaryDirectory dir;
    std::string error;
    const std::string path = dir.path() + "/screen.png";
    ASSERT_TRUE(screen.savePng(path, error)) << error;
    Framebuffer back;
    ASSERT_TRUE(readPng(path, back, error)) << error;
    EXPECT_EQ(back.pixels, screen.screen().pixels);
    EXPECT_EQ(nextFreePngName(dir.path(), "screen"), dir.path() + "/screen-001.png");
}

// A screen saved on the user's request says so on the console, under the next free
// name, and one that cannot be saved says why.
TEST(SavedScreen, TakesTheNextFreeNameAndSaysSo) {
    const TemporaryDirectory dir;
    // Declared after the directory object, so it is destroyed before it. The change of directory
    // matters because saveScreen takes no path and returns a bare file name.
    const WorkingDirectory inside(dir.path());
    // The contents are no picture: the mere existence of the file takes number 001.
    writeFile(dir.file("ferokin-001.png"), "someone else's");
    MemoryScreen screen;
    screen.setVideoMode();
    screen.canvas.setColor(Colour::Yellow);
    screen.canvas.drawRectangle(RectangleMode::Filled, 10, 10, 20, 20);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(saveScreen(screen.screen()), "ferokin-002.png");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "saved ferokin-002.png\n");
    EXPECT_EQ(readFile(dir.file("ferokin-001.png")), "someone else's");
    Framebuffer back;
    std::string error;
    ASSERT_TRUE(readPng(dir.file("ferokin-002.png"), back, error)) << error;
    EXPECT_EQ(back.pixels, screen.screen().pixels);

    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    // Mode 0500 does not stop a privileged user, so a probe made while the mode is in force
    // decides whether the checks below apply.
    const bool refused = refusesCreatingIn(dir.path());
    ::testing::internal::CaptureStderr();
    const std::string name = saveScreen(screen.screen());
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Write permission comes back before the checks, whatever they find.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    if (haveRefusal(refused, "creating a file in a directory of mode 0500")) {
        EXPECT_EQ(name, "");
        EXPECT_NE(said.find("the screen was not saved: ferokin-003.png"), std::string::npos)
            << said;
    }
}

} // namespace
} // namespace ferokin
