#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Developer diagnostic of the waveshaper bank: every algorithm is measured on a test tone at eleven
// amounts, and each is assessed for how usefully its amount control acts (dead zones, linearity,
// a suggested control skew). Runs on the message thread; never on the audio thread.

// One measured point: one algorithm at one amount.
struct AlgorithmMeasurement
{
    int id = 0; // algorithm code
    juce::String name;
    juce::String category;
    float driveLevel = 0.0f; // amount, 0..1
    float inputRms = 0.0f;
    float outputRms = 0.0f;
    float rmsGain = 0.0f; // outputRms / inputRms
    float outputPeak = 0.0f; // largest output magnitude
};

// One algorithm's result.
struct AlgorithmAssessment
{
    int id = 0;
    juce::String name;
    juce::String category;
    float deadZonePercent = 0.0f; // share of amount steps that barely change the level
    float linearityScore = 0.0f; // 100 when every step changes the level equally
    float suggestedSkew = 0.5f; // for the amount control
    juce::String assessment; // "OK", "MINOR", "ISSUE" or "BROKEN"
};

namespace AlgorithmAuditFiles
{
constexpr const char* rawName = "algorithm_audit_raw.csv";
constexpr const char* reportName = "algorithm_audit_report.csv";
} // namespace AlgorithmAuditFiles

/** Every algorithm of the catalogue, in catalogue order, at the amounts 0, 0.1 .. 1. */
std::vector<AlgorithmMeasurement> measureAlgorithms();

/** One assessment per algorithm code, in ascending code order. Codes with fewer than two
    measurements are left out. */
std::vector<AlgorithmAssessment> analyseAlgorithms (const std::vector<AlgorithmMeasurement>& measurements);

/** Both writers overwrite the file and return false when it could not be written. */
bool writeRawAuditCsv (const std::vector<AlgorithmMeasurement>& measurements, const juce::File& file);
bool writeAuditReportCsv (const std::vector<AlgorithmAssessment>& assessments, const juce::File& file);

/** Measures and assesses every algorithm and writes both CSV files into the folder, creating it
    (with its parents) when needed. Returns true only when both files were written. */
bool runAlgorithmAudit (const juce::File& folder);
