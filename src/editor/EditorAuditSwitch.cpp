/*
 * Runs the algorithm audit only when an environment variable asks for it, reports the outcome in
 * an AuditRun, and works out the folder the audit writes into.
 */
#include "editor/EditorAuditSwitch.h"

#include "dsp/AlgorithmAudit.h"

namespace Nuvex
{
AuditRun runAlgorithmAuditIfRequested (const juce::File& folder)
{
    AuditRun run;
    // Any other value, unset included, returns a default run with requested false and no failure
    // text.
    if (juce::SystemStats::getEnvironmentVariable ("NUVEX_ALGORITHM_AUDIT", {}) != "1")
        return run;

    run.requested = true;
    run.written = runAlgorithmAudit (folder);
    if (! run.written)
        run.failure = "Algorithm audit: could not write the CSV files into \"" + folder.getFullPathName() + "\"";
    return run;
}

juce::File auditFolderFor (const juce::File& moduleFile)
{
    auto folder = moduleFile.getParentDirectory();
    // For a module at /a/b/c/d/e/f/g/m, the parent is g and the five steps end at /a/b, giving
    // /a/b/Test_Screenshots.
    for (int step = 0; step < 5; ++step)
        folder = folder.getParentDirectory();
    return folder.getChildFile ("Test_Screenshots");
}

bool auditQuitsProgram (bool applicationObjectExists) noexcept
{
    return applicationObjectExists;
}
} // namespace Nuvex
