/*
 * Writes records with formatTraceRecord and reads them back with parseTraceRecord and
 * parseTraceText, so that both directions are held to one layout. A record is 63 characters: a
 * blank, two counts of 7 columns and six reals of 8 columns with 4 decimals, with no separator
 * between fields. A line that breaks the layout is refused with a reason; in a whole text such
 * lines are set aside and reading goes on.
 */
#include "formats/trace_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ferokin {
namespace {

// A record as the program writes it.
std::string record(int mcs, int count, const double (&reals)[6]) {
    // The reals come in the order of the record's columns. A call with fewer than six still
    // compiles and leaves the rest 0.
    RunSummary s;
    s.mcsCount = mcs;
    s.measurementCount = count;
    s.temperature = reals[0];
    s.field = reals[1];
    s.meanMagnetization = reals[2];
    s.magnetizationSpread = reals[3];
    s.meanEnergy = reals[4];
    s.energySpread = reals[5];
    // One more for the terminating null, which the conversion to std::string on return relies on.
    char text[traceRecordLength + 1];
    formatTraceRecord(s, text);
    return text;
}

TEST(TraceRecord, ReadsTheFieldsOfARecord) {
    const std::string line = record(1200, 1000, {2.27, 0.0, -0.5, 0.04321, -1.41, 123.45678});
    ASSERT_EQ(line, "    1200   1000  2.2700  0.0000 -0.5000  0.0432 -1.4100123.4568");
    RunSummary s;
    std::string reason;
    ASSERT_TRUE(parseTraceRecord(line, s, reason)) << reason;
    EXPECT_EQ(s.mcsCount, 1200);
    EXPECT_EQ(s.measurementCount, 1000);
    EXPECT_DOUBLE_EQ(s.temperature, 2.27);
    EXPECT_DOUBLE_EQ(s.field, 0.0);
    EXPECT_DOUBLE_EQ(s.meanMagnetization, -0.5);
    // Values come back as printed, not as given: 0.04321 was written as 0.0432.
    EXPECT_DOUBLE_EQ(s.magnetizationSpread, 0.0432);
    EXPECT_DOUBLE_EQ(s.meanEnergy, -1.41);
    EXPECT_DOUBLE_EQ(s.energySpread, 123.4568); // fills its field and touches its neighbour
}

TEST(TraceRecord, RefusesLinesThatAreNotRecords) {
    const std::string good = record(500, 400, {1.5, 0.001, 0.98, 0.01, -1.95, 0.02});
    struct Case {
        std::string line;
        std::string reasonPart;
    };
    std::string wrongSpread = good;
    // Index 39 is column 40. The replacement is 8 characters as well, so the length stays 63 and
    // the field itself must be what is refused.
    wrongSpread.replace(39, 8, " 1.50e-1");
    // Numbers too wide for their field are written as asterisks: 1000.0 needs 9 characters of 8,
    // 12345678 needs 8 of 7. The x replaces the leading blank, so that line too keeps its 63
    // characters.
    const Case cases[] = {
        {good.substr(0, 62), "62 characters where a record has 63"},
        {good + " ", "64 characters"},
        {"", "0 characters"},
        {record(500, 400, {1000.0, 0.0, 0.98, 0.01, -1.95, 0.02}),
         "columns 16-23 (temperature) hold \"********\", a value too wide"},
        {record(12345678, 400, {1.5, 0.0, 0.98, 0.01, -1.95, 0.02}),
         "columns 2-8 (MCS count) hold \"*******\""},
        {record(500, 400, {1.5, 0.0, 0.98, 0.01, -1.95, std::nan("")}),
         "columns 56-63 (spread of e)"},
        {std::string("x").append(good, 1), "column 1 is not blank"},
        {wrongSpread, "columns 40-47 (spread of m) hold \" 1.50e-1\", not a number"},
        // What ferokin never writes.
        {record(500, -5, {1.5, 0.0, 0.98, 0.01, -1.95, 0.02}),
         "columns 9-15 (measurement count) hold \"     -5\", a negative count, which ferokin "
         "never writes"},
        {record(-1, 400, {1.5, 0.0, 0.98, 0.01, -1.95, 0.02}),
         "columns 2-8 (MCS count) hold \"     -1\", a negative count"},
        {record(500, 400, {1.5, 0.0, 0.98, -0.01, -1.95, 0.02}),
         "columns 40-47 (spread of m) hold \" -0.0100\", a negative spread"},
        {record(500, 400, {1.5, 0.0, 0.98, 0.01, -1.95, -0.02}),
         "columns 56-63 (spread of e) hold \" -0.0200\", a negative spread"},
    };
    for (const Case& c : cases) {
        RunSummary s;
        std::string reason;
        EXPECT_FALSE(parseTraceRecord(c.line, s, reason)) << c.line;
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << c.line << " -> " << reason;
    }
}

TEST(TraceRecord, NumbersTheLinesOfAFileAndSkipsTheBadOnes) {
    const std::string a = record(500, 400, {1.5, 0.0, 0.98, 0.01, -1.95, 0.02});
    const std::string b = record(500, 400, {1.6, 0.0, 0.97, 0.01, -1.93, 0.02});
    const std::string starred = record(500, 400, {-1000.0, 0.0, 0.97, 0.01, -1.93, 0.02});
    const TraceContents t = parseTraceText(a + "\r\n" + starred + "\n\n" + b);
    EXPECT_EQ(t.lineCount, 4);
    ASSERT_EQ(t.records.size(), 2u);
    EXPECT_EQ(t.records[0].lineNumber, 1);
    EXPECT_EQ(t.records[1].lineNumber, 4);
    EXPECT_DOUBLE_EQ(t.records[1].summary.temperature, 1.6);
    ASSERT_EQ(t.skipped.size(), 2u);
    // rfind with position 0 can match just at the start, so 0 means the message begins with this
    // text.
    EXPECT_EQ(
        t.skipped[0].rfind("trace.out line 2: columns 16-23 (temperature) hold \"********\"", 0),
        0u)
        << t.skipped[0];
    EXPECT_EQ(t.skipped[1].rfind("trace.out line 3: 0 characters", 0), 0u) << t.skipped[1];
}

} // namespace
} // namespace ferokin
