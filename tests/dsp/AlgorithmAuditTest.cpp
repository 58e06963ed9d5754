/*
 * Checks the algorithm audit end to end. One shared run writes the raw and report CSV files into a
 * fresh temporary folder, and the fixture tests parse them back line by line. Other tests feed the
 * analysis synthetic gain curves built by curve(), check that writes fail on paths that cannot be
 * folders, and check that rewriting a file replaces it. The small helpers split CSV lines and
 * count decimals, so the tests pin the exact number formats of both files.
 */
#include "dsp/AlgorithmAudit.h"
#include "dsp/AlgorithmCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace
{
// Splits one CSV line, honouring double-quoted fields.
std::vector<juce::String> splitCsvLine (const juce::String& line)
{
    // Starts with one empty field, so a line with no comma still gives one field, and each
    // unquoted comma opens the next. Quote marks themselves are dropped, so a quoted name comes
    // back without them.
    std::vector<juce::String> fields (1);
    bool inQuotes = false;

    for (int i = 0; i < line.length(); ++i)
    {
        const auto character = line[i];
        if (character == '"')
            inQuotes = ! inQuotes;
        else if (character == ',' && ! inQuotes)
            fields.emplace_back();
        else
            fields.back() += juce::String::charToString (character);
    }

    return fields;
}

// The file's lines without the final line end; fails on a line end other than "\n".
juce::StringArray readLines (const juce::File& file)
{
    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_TRUE (text.endsWithChar ('\n'));
    // Dropping the final newline keeps fromTokens from adding an empty last line, so a header plus
    // 11 rows gives 12 lines.
    return juce::StringArray::fromTokens (text.dropLastCharacters (1), "\n", "");
}

int decimalsOf (const juce::String& number)
{
    // Counts the characters after the point: "0.125" gives 3 and "42" gives 0.
    return number.containsChar ('.') ? number.length() - number.indexOfChar ('.') - 1 : 0;
}

bool isFiniteNumber (const juce::String& text)
{
    // Only digits, minus and point may appear, so an exponent or a word fails before it is parsed.
    return text.containsOnly ("-0123456789.") && std::isfinite (text.getDoubleValue());
}

std::vector<AlgorithmMeasurement> curve (int id, std::function<double (double amount)> gainAt, int numPoints = 11)
{
    std::vector<AlgorithmMeasurement> points;
    for (int k = 0; k < numPoints; ++k)
    {
        AlgorithmMeasurement point;
        point.id = id;
        point.name = "Shaper " + juce::String (id);
        point.category = "TEST";
        // Amounts spread evenly over 0..1: with 11 points k = 3 gives 0.3; a single point sits at
        // 0.
        point.driveLevel = numPoints > 1 ? (float) k / (float) (numPoints - 1) : 0.0f;
        point.inputRms = 0.5f;
        point.rmsGain = (float) gainAt (point.driveLevel);
        // Input RMS is fixed at 0.5, so the output follows the gain: gain 1.2 gives 0.6.
        point.outputRms = point.rmsGain * point.inputRms;
        points.push_back (point);
    }
    return points;
}

std::vector<int> sortedCatalogueCodes()
{
    std::vector<int> codes;
    for (const auto& row : getAlgorithmTable())
        codes.push_back (row.id);
    // Sorted, since the report lists algorithms by ascending code.
    std::sort (codes.begin(), codes.end());
    return codes;
}

juce::File makeScratchFolder()
{
    // Unique per process: ctest runs the cases of this suite in parallel.
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("NuvexAuditTest-" + juce::Uuid().toString());
}
} // namespace

/** One full audit, shared by the tests that read its files. */
class AlgorithmAuditRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        scratch = makeScratchFolder();
        // Three levels that do not exist yet, so the audit has to create the whole path itself.
        folder = scratch.getChildFile ("not").getChildFile ("yet").getChildFile ("there");
        // Runs once for the whole suite; each test asserts written first, so a failed run stops
        // them before they read files that were never made.
        written = runAlgorithmAudit (folder);
    }

    // Removes the scratch folder with both CSV files after the last test.
    static void TearDownTestSuite() { scratch.deleteRecursively(); }

    static inline juce::File scratch, folder;
    static inline bool written = false;
};

TEST_F (AlgorithmAuditRun, WritesOneRawRowPerAlgorithmAndAmount)
{
    ASSERT_TRUE (written);
    const auto lines = readLines (folder.getChildFile ("algorithm_audit_raw.csv"));
    // One header line plus 35 algorithms times 11 drive levels, 0.0 to 1.0 in tenths.
    ASSERT_EQ (lines.size(), 1 + 35 * 11);
    EXPECT_EQ (lines[0], "AlgorithmID,Name,Category,DriveLevel,InputRMS,OutputRMS,RMSGain,OutputPeak,DrivePercent,NormalizedGain");

    const auto& table = getAlgorithmTable();
    ASSERT_EQ (table.size(), 35u);
    std::map<int, double> largestNormalisedGain;

    for (size_t row = 0; row < table.size(); ++row)
        for (int step = 0; step <= 10; ++step)
        {
            const auto& line = lines[(int) (1 + row * 11 + (size_t) step)];
            SCOPED_TRACE (line.toStdString());
            const auto fields = splitCsvLine (line);
            ASSERT_EQ (fields.size(), 10u);

            EXPECT_EQ (fields[0], juce::String (table[row].id));
            // The name is checked on the raw line because it must be written quoted: the text
            // after the first comma starts with the quoted name and a comma.
            EXPECT_TRUE (line.fromFirstOccurrenceOf (",", false, false).startsWith ("\"" + juce::String (table[row].name) + "\","));
            EXPECT_EQ (fields[2], juce::String (table[row].category));
            // The drive level has two decimals: step 7 gives 0.70 and step 10 gives 1.00, while
            // DrivePercent is the whole step times ten.
            EXPECT_EQ (fields[3], juce::String::formatted ("%d.%d0", step / 10, step % 10));
            EXPECT_EQ (fields[8], juce::String (step * 10));

            for (size_t column = 3; column < fields.size(); ++column)
                EXPECT_TRUE (isFiniteNumber (fields[column])) << "column " << column;

            // Decimals per column from DriveLevel on: DriveLevel 2, InputRMS and OutputRMS 6,
            // RMSGain and OutputPeak 3, DrivePercent 0, NormalizedGain 3.
            const int expectedDecimals[] = { 2, 6, 6, 3, 3, 0, 3 };
            for (size_t column = 3; column < fields.size(); ++column)
                EXPECT_EQ (decimalsOf (fields[column]), expectedDecimals[column - 3]) << "column " << column;

            // A 0.5 sine has an RMS of 0.5 / sqrt 2.
            EXPECT_NEAR (fields[4].getDoubleValue(), 0.5 / std::sqrt (2.0), 1.0e-3);

            auto& largest = largestNormalisedGain[table[row].id];
            largest = std::max (largest, fields[9].getDoubleValue());
        }

    // Each algorithm's normalised gain either reaches exactly 1 at its largest, or is 0 on every
    // row.
    for (const auto& [id, largest] : largestNormalisedGain)
        EXPECT_TRUE (largest == 1.0 || largest == 0.0) << "algorithm " << id;
}

TEST_F (AlgorithmAuditRun, ReportsEveryAlgorithmOnceInAscendingCodeOrder)
{
    ASSERT_TRUE (written);
    const auto lines = readLines (folder.getChildFile ("algorithm_audit_report.csv"));
    ASSERT_EQ (lines.size(), 1 + 35);
    EXPECT_EQ (lines[0], "AlgorithmID,Name,Category,DeadZone%,LinearityScore,SuggestedSkew,Assessment");

    const auto codes = sortedCatalogueCodes();
    const std::set<juce::String> verdicts { "OK", "MINOR", "ISSUE", "BROKEN" };

    for (size_t i = 0; i < codes.size(); ++i)
    {
        // After the header, report rows follow the sorted codes, one per algorithm.
        const auto& line = lines[(int) i + 1];
        SCOPED_TRACE (line.toStdString());
        const auto fields = splitCsvLine (line);
        ASSERT_EQ (fields.size(), 7u);

        EXPECT_EQ (fields[0], juce::String (codes[i]));
        EXPECT_EQ (fields[1], juce::String (findAlgorithmInfo (codes[i])->name));
        // DeadZone and LinearityScore have one decimal each, SuggestedSkew two.
        EXPECT_EQ (decimalsOf (fields[3]), 1);
        EXPECT_EQ (decimalsOf (fields[4]), 1);
        EXPECT_EQ (decimalsOf (fields[5]), 2);
        EXPECT_TRUE (verdicts.count (fields[6]) == 1);

        const double deadZone = fields[3].getDoubleValue(), linearity = fields[4].getDoubleValue();
        EXPECT_TRUE (deadZone >= 0.0 && deadZone <= 100.0);
        EXPECT_TRUE (linearity >= 0.0 && linearity <= 100.0);
    }
}

TEST (AlgorithmAudit, ReportsAFolderThatCannotBeWritten)
{
    const auto scratch = makeScratchFolder();
    ASSERT_TRUE (scratch.createDirectory().wasOk());
    const auto plainFile = scratch.getChildFile ("plain.txt");
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));

    // Three places that cannot hold the output: a folder inside a plain file, the plain file
    // itself, and a File with no path.
    EXPECT_FALSE (runAlgorithmAudit (plainFile.getChildFile ("audit"))) << "a folder inside a file cannot exist";
    EXPECT_FALSE (runAlgorithmAudit (plainFile)) << "a file is not a folder";
    EXPECT_FALSE (runAlgorithmAudit (juce::File()));
    EXPECT_FALSE (writeRawAuditCsv (curve (1, [] (double)
                                           { return 1.0; }),
                                    plainFile.getChildFile ("raw.csv")));
    // Even an empty report fails when its file cannot be created.
    EXPECT_FALSE (writeAuditReportCsv ({}, plainFile.getChildFile ("report.csv")));

    scratch.deleteRecursively();
}

TEST (AlgorithmAudit, RewritingReplacesTheOldFile)
{
    const auto scratch = makeScratchFolder();
    ASSERT_TRUE (scratch.createDirectory().wasOk());
    const auto file = scratch.getChildFile ("raw.csv");
    // 500 old lines are far more than the 12 new ones, so any leftover of the old file would show
    // in the line count after two writes.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old line\n", 500)));

    const auto measurements = curve (3, [] (double amount)
                                     { return 1.0 + amount; });
    ASSERT_TRUE (writeRawAuditCsv (measurements, file));
    ASSERT_TRUE (writeRawAuditCsv (measurements, file));
    EXPECT_EQ (readLines (file).size(), 1 + 11);

    scratch.deleteRecursively();
}

TEST (AlgorithmAudit, AssessesHowTheAmountControlActs)
{
    struct Case
    {
        const char* what;
        std::function<double (double)> gainAt;
        float deadZonePercent;
        float linearityScore; // negative: not checked
        float suggestedSkew;
        const char* assessment;
    };

    // Each case gives a gain curve and the expected dead zone in percent; a negative linearity or
    // skew and an empty assessment mean that value is not checked.
    const Case cases[] = {
        { "no change at all", [] (double)
          { return 0.8; },
          100.0f,
          -1.0f,
          0.5f,
          "BROKEN" },
        { "ten equal steps", [] (double amount)
          { return 0.5 + amount; },
          0.0f,
          100.0f,
          0.5f,
          "OK" },
        // Rises fast early: the control wants its lower half stretched.
        { "square-root rise", [] (double amount)
          { return std::sqrt (amount); },
          0.0f,
          -1.0f,
          0.33f,
          "" },
        // Rises late: the upper half wants stretching.
        { "square rise", [] (double amount)
          { return amount * amount; },
          0.0f,
          -1.0f,
          0.7f,
          "" },
        // Three of the ten steps do nothing.
        { "dead first third", [] (double amount)
          { return std::max (0.0, amount - 0.3); },
          30.0f,
          -1.0f,
          -1.0f,
          "ISSUE" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        // Every case uses id 7, so the one assessment carries the id and the name that curve()
        // made for it.
        const auto assessments = analyseAlgorithms (curve (7, testCase.gainAt));
        ASSERT_EQ (assessments.size(), 1u);
        const auto& result = assessments.front();

        EXPECT_EQ (result.id, 7);
        EXPECT_EQ (result.name, "Shaper 7");
        EXPECT_NEAR (result.deadZonePercent, testCase.deadZonePercent, 1.0e-3f);
        if (testCase.linearityScore >= 0.0f)
        {
            EXPECT_NEAR (result.linearityScore, testCase.linearityScore, 0.01f);
        }
        if (testCase.suggestedSkew >= 0.0f)
        {
            EXPECT_FLOAT_EQ (result.suggestedSkew, testCase.suggestedSkew);
        }
        // An empty assessment text means the verdict is left unchecked.
        if (*testCase.assessment != 0)
        {
            EXPECT_EQ (result.assessment, testCase.assessment);
        }
    }
}

TEST (AlgorithmAudit, AnalysisSurvivesMissingAndBrokenMeasurements)
{
    std::vector<AlgorithmMeasurement> measurements;
    auto append = [&] (const std::vector<AlgorithmMeasurement>& more)
    { measurements.insert (measurements.end(), more.begin(), more.end()); };

    // Listed out of id order, so the results below also show sorting by ascending id.
    append (curve (
        0x500, [] (double amount)
        { return 1.0 + amount; },
        3)); // amounts 0, 0.5, 1 only
    append (curve (
        0x100, [] (double)
        { return 1.0; },
        1)); // a single point cannot be assessed
    // The output turns NaN above amount 0.5, for the last five of the eleven points.
    append (curve (0x003, [] (double amount)
                   { return amount > 0.5 ? std::numeric_limits<double>::quiet_NaN() : amount; }));
    append (curve (
        0x001, [] (double amount)
        { return 1.0 + amount; },
        6));

    const auto assessments = analyseAlgorithms (measurements);
    // The single-point curve gets no assessment, so three remain: 0x001, 0x003 and 0x500.
    ASSERT_EQ (assessments.size(), 3u);
    EXPECT_EQ (assessments[0].id, 0x001);
    EXPECT_EQ (assessments[1].id, 0x003);
    EXPECT_EQ (assessments[2].id, 0x500);

    EXPECT_EQ (assessments[1].assessment, "BROKEN") << "NaN output must not pass as OK";

    for (size_t i : { 0u, 2u })
    {
        // Evenly rising, however few the points.
        EXPECT_EQ (assessments[i].assessment, "OK");
        // A straight rise has no dead zone, full linearity and the centred skew of 0.5, with 3
        // points or with 6.
        EXPECT_NEAR (assessments[i].deadZonePercent, 0.0f, 1.0e-3f);
        EXPECT_NEAR (assessments[i].linearityScore, 100.0f, 0.01f);
        EXPECT_FLOAT_EQ (assessments[i].suggestedSkew, 0.5f);
    }

    // No measurements give no assessments.
    EXPECT_TRUE (analyseAlgorithms ({}).empty());
}
