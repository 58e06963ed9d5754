/*
 * Measures every shaper in the algorithm table with a fixed sine tone at eleven drive amounts,
 * grades each one's gain curve, and writes both the raw readings and the grades as CSV files.
 * measureAlgorithms yields one reading per algorithm and amount. analyseAlgorithms groups those
 * readings by id and scores each group for dead steps, linearity and a suggested skew. The two CSV
 * writers replace their target files through a temporary file, and runAlgorithmAudit runs the
 * whole chain into one folder.
 */
#include "dsp/AlgorithmAudit.h"

#include "dsp/AlgorithmCatalogue.h"
#include "dsp/AlgorithmDispatch.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>

namespace
{
// The test tone: a 440 Hz sine at 48 kHz with amplitude 0.5, long enough for a steady reading.
constexpr int testToneLength = 4096;
constexpr double testToneRadiansPerSample = 0.057595868;
constexpr double testToneAmplitude = 0.5;
// Ten steps give eleven amounts, because measureAlgorithms loops from step 0 to step 10 inclusive.
constexpr int numDriveSteps = 10; // amounts 0, 0.1 .. 1

// The audit drives every shaper as its curve display does: no bias, centred offset and character.
constexpr float auditBias = 0.0f;
constexpr float auditOffset = 0.5f;
constexpr float auditCharacter = 0.5f;

// A step that changes the level by less than this share of the algorithm's range (percent) is dead.
constexpr double deadStepPercent = 0.5;

juce::String toFixed (double value, int decimals)
{
    // Always a point as decimal separator, whatever the process locale.
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    // Fixed notation with the given decimals, so toFixed (0.5, 2) gives "0.50" and toFixed (30.0,
    // 0) gives "30".
    stream << std::fixed << std::setprecision (decimals) << value;
    return juce::String (stream.str());
}

juce::String quoted (const juce::String& text)
{
    // Doubles any inner quote and wraps the text, so Soft "Clip" becomes "Soft ""Clip""" and a
    // comma or quote in a name cannot split the row.
    return "\"" + text.replace ("\"", "\"\"") + "\"";
}

bool writeTextFile (const juce::File& file, const juce::String& text)
{
    // An empty path is rejected before a temporary file is made beside it.
    if (file.getFullPathName().isEmpty())
        return false;

    // Written to a temporary file and moved over the target, so an old file is replaced, never
    // appended to, and a failed write leaves no half file behind.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream (temporary.getFile());
        if (stream.failedToOpen() || ! stream.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;

        stream.flush();
        // Checked after the flush, because a write error can stay buffered until then.
        if (stream.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

double suggestedSkewFor (double levelAtHalf, double levelAtZero, double levelAtFull)
{
    // Compares the rise over the first half of the amounts with the rise over the second half; the
    // 0.001 keeps a flat second half from dividing by zero. For levels 1.0, 1.6 and 1.8, h = 0.6 /
    // 0.201 ≈ 2.99, so the skew is 0.33. A curve that moves mostly late gives h below 0.5 and a
    // skew of 0.7.
    const double h = (levelAtHalf - levelAtZero) / (levelAtFull - levelAtHalf + 0.001);

    if (h > 2.0)
        return 0.33;
    if (h > 1.3)
        return 0.4;
    if (h < 0.5)
        return 0.7;
    if (h < 0.7)
        return 0.6;
    return 0.5;
}

// The gain at an amount, read straight from the measurement there or, where a run lacks that
// amount, interpolated between its neighbours (held flat beyond the measured amounts).
double gainAtAmount (const std::vector<const AlgorithmMeasurement*>& points, float amount)
{
    const AlgorithmMeasurement* below = nullptr;
    const AlgorithmMeasurement* above = nullptr;

    for (const auto* point : points)
    {
        if (point->driveLevel == amount)
            return point->rmsGain;
        if (point->driveLevel < amount && (below == nullptr || point->driveLevel > below->driveLevel))
            below = point;
        if (point->driveLevel > amount && (above == nullptr || point->driveLevel < above->driveLevel))
            above = point;
    }

    // The amount lies outside the measured amounts, so the nearest end is held. At least one point
    // is required.
    if (below == nullptr || above == nullptr)
        return (below != nullptr ? below : above)->rmsGain;

    // For example, an amount of 0.5 between points at 0.4 (gain 1.2) and 0.6 (gain 1.4) gives a
    // position of 0.5 and a gain of 1.3.
    const double position = (double) (amount - below->driveLevel) / (double) (above->driveLevel - below->driveLevel);
    return below->rmsGain + position * (above->rmsGain - below->rmsGain);
}

AlgorithmAssessment assess (const std::vector<const AlgorithmMeasurement*>& points)
{
    AlgorithmAssessment result;
    // Needs a non-empty group; analyseAlgorithms only passes groups of two or more points, so
    // numSteps is at least 1.
    result.id = points.front()->id;
    result.name = points.front()->name;
    result.category = points.front()->category;

    std::vector<double> gains;
    for (const auto* point : points)
        gains.push_back (point->rmsGain);

    // A shaper that produced NaN or infinity cannot be assessed, and is certainly not OK.
    if (! std::all_of (gains.begin(), gains.end(), [] (double gain)
                       { return std::isfinite (gain); }))
    {
        result.deadZonePercent = 100.0f;
        result.linearityScore = 0.0f;
        result.suggestedSkew = 0.5f;
        result.assessment = "BROKEN";
        return result;
    }

    // The full run has ten amount steps; the shares below are per step, so a run with fewer
    // points still gives percentages.
    const auto numSteps = (double) (gains.size() - 1);
    const auto [smallest, largest] = std::minmax_element (gains.begin(), gains.end());
    // The range is floored at 0.001 so a flat curve does not divide by zero; such a curve then
    // counts every step as dead.
    const double range = std::max (0.001, *largest - *smallest);
    const double evenStep = range / numSteps;

    int deadSteps = 0;
    double squaredDeviation = 0.0;
    for (size_t j = 1; j < gains.size(); ++j)
    {
        const double step = gains[j] - gains[j - 1];
        // With a range of 2.0, a step of 0.009 is 0.45% of the range and is counted as dead.
        if (std::abs (step) / range * 100.0 < deadStepPercent)
            ++deadSteps;
        squaredDeviation += (step - evenStep) * (step - evenStep);
    }

    const double deviation = std::sqrt (squaredDeviation / numSteps);
    result.deadZonePercent = (float) (100.0 * deadSteps / numSteps);
    // Takes the RMS deviation of the steps from an even step, as a share of that even step, times
    // 50. With evenStep 0.1 and a deviation of 0.05, the score is 75; a deviation of twice the
    // even step clamps to 0.
    result.linearityScore = (float) std::max (0.0, 100.0 - deviation / evenStep * 50.0);
    // gains.front() is the first measured amount, which is 0 in a full run. A curve with a range
    // of 0.01 or less keeps the neutral 0.5.
    result.suggestedSkew = range > 0.01
                               ? (float) suggestedSkewFor (gainAtAmount (points, 0.5f), gains.front(), gainAtAmount (points, 1.0f))
                               : 0.5f;

    // The first matching grade wins, so a dead zone of 20% with a linearity of 80 is MINOR.
    if (result.deadZonePercent >= 50.0f)
        result.assessment = "BROKEN";
    else if (result.deadZonePercent >= 30.0f || result.linearityScore < 50.0f)
        result.assessment = "ISSUE";
    else if (result.deadZonePercent >= 15.0f || result.linearityScore < 70.0f)
        result.assessment = "MINOR";
    else
        result.assessment = "OK";

    return result;
}
} // namespace

std::vector<AlgorithmMeasurement> measureAlgorithms()
{
    // The tone is built once and reused for every algorithm and amount. inputRms comes from the
    // stored float samples, which is about 0.354 for amplitude 0.5.
    std::vector<float> tone ((size_t) testToneLength);
    double toneSquares = 0.0;
    for (int i = 0; i < testToneLength; ++i)
    {
        tone[(size_t) i] = (float) (testToneAmplitude * std::sin (i * testToneRadiansPerSample));
        toneSquares += (double) tone[(size_t) i] * tone[(size_t) i];
    }
    const auto inputRms = (float) std::sqrt (toneSquares / testToneLength);

    std::vector<AlgorithmMeasurement> measurements;
    const auto& table = getAlgorithmTable();
    measurements.reserve (table.size() * (numDriveSteps + 1));

    for (const auto& algorithm : table)
    {
        for (int step = 0; step <= numDriveSteps; ++step)
        {
            // 5 / 10 and 10 / 10 round to exactly 0.5f and 1.0f, so the exact comparison in
            // gainAtAmount finds these points directly.
            const float driveLevel = (float) step / (float) numDriveSteps;
            double outputSquares = 0.0;
            float outputPeak = 0.0f;

            for (float x : tone)
            {
                const float y = processAlgorithmStandalone (x, algorithm.id, driveLevel, auditBias, auditOffset, auditCharacter);
                // The squares are summed in double, so the sum over 4096 samples keeps its
                // precision.
                outputSquares += (double) y * y;
                outputPeak = std::max (outputPeak, std::abs (y));
            }

            AlgorithmMeasurement measurement;
            measurement.id = algorithm.id;
            measurement.name = algorithm.name;
            measurement.category = algorithm.category;
            measurement.driveLevel = driveLevel;
            measurement.inputRms = inputRms;
            measurement.outputRms = (float) std::sqrt (outputSquares / testToneLength);
            // inputRms is nonzero because the tone has amplitude 0.5, so this ratio is defined.
            measurement.rmsGain = measurement.outputRms / inputRms;
            measurement.outputPeak = outputPeak;
            measurements.push_back (measurement);
        }
    }

    return measurements;
}

std::vector<AlgorithmAssessment> analyseAlgorithms (const std::vector<AlgorithmMeasurement>& measurements)
{
    // Ascending code order; each code's points keep their measurement order.
    std::map<int, std::vector<const AlgorithmMeasurement*>> pointsById;
    for (const auto& measurement : measurements)
        pointsById[measurement.id].push_back (&measurement);

    std::vector<AlgorithmAssessment> assessments;
    for (const auto& [id, points] : pointsById)
        if (points.size() >= 2)
            assessments.push_back (assess (points));

    return assessments;
}

bool writeRawAuditCsv (const std::vector<AlgorithmMeasurement>& measurements, const juce::File& file)
{
    // The largest gain per id feeds the NormalizedGain column. emplace stores the first gain, and
    // later readings keep the maximum.
    std::map<int, float> largestGainById;
    for (const auto& measurement : measurements)
    {
        auto [entry, inserted] = largestGainById.emplace (measurement.id, measurement.rmsGain);
        if (! inserted)
            entry->second = std::max (entry->second, measurement.rmsGain);
    }

    juce::String text ("AlgorithmID,Name,Category,DriveLevel,InputRMS,OutputRMS,RMSGain,OutputPeak,DrivePercent,NormalizedGain\n");
    // Reserves roughly 96 bytes per row; the text still grows if that is exceeded.
    text.preallocateBytes ((size_t) (measurements.size() + 1) * 96);

    for (const auto& measurement : measurements)
    {
        // Every id was inserted above, so this lookup always finds an entry.
        const float largestGain = largestGainById[measurement.id];
        // With a largest gain of 2.0, a gain of 0.5 becomes 0.25. A largest gain of zero or below
        // writes 0.
        const double normalisedGain = largestGain > 0.0f ? (double) measurement.rmsGain / largestGain : 0.0;

        text << juce::String (measurement.id) << ","
             << quoted (measurement.name) << ","
             << measurement.category << ","
             << toFixed (measurement.driveLevel, 2) << ","
             << toFixed (measurement.inputRms, 6) << ","
             << toFixed (measurement.outputRms, 6) << ","
             << toFixed (measurement.rmsGain, 3) << ","
             << toFixed (measurement.outputPeak, 3) << ","
             << toFixed (measurement.driveLevel * 100.0, 0) << ","
             << toFixed (normalisedGain, 3) << "\n";
    }

    return writeTextFile (file, text);
}

bool writeAuditReportCsv (const std::vector<AlgorithmAssessment>& assessments, const juce::File& file)
{
    juce::String text ("AlgorithmID,Name,Category,DeadZone%,LinearityScore,SuggestedSkew,Assessment\n");

    for (const auto& assessment : assessments)
    {
        text << juce::String (assessment.id) << ","
             << quoted (assessment.name) << ","
             << assessment.category << ","
             << toFixed (assessment.deadZonePercent, 1) << ","
             << toFixed (assessment.linearityScore, 1) << ","
             << toFixed (assessment.suggestedSkew, 2) << ","
             << assessment.assessment << "\n";
    }

    return writeTextFile (file, text);
}

bool runAlgorithmAudit (const juce::File& folder)
{
    // A folder that cannot be made is reported before any measuring starts.
    if (folder.getFullPathName().isEmpty())
        return false;

    // A missing folder is created, and isDirectory is checked again in case the path exists but is
    // not a directory.
    if (! folder.isDirectory() && (folder.createDirectory().failed() || ! folder.isDirectory()))
        return false;

    const auto measurements = measureAlgorithms();
    // Both files are attempted even when the first write fails; the result is true only if both
    // were written.
    const bool rawWritten = writeRawAuditCsv (measurements, folder.getChildFile (AlgorithmAuditFiles::rawName));
    const bool reportWritten = writeAuditReportCsv (analyseAlgorithms (measurements), folder.getChildFile (AlgorithmAuditFiles::reportName));
    return rawWritten && reportWritten;
}
