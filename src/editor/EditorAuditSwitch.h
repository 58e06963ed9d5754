#pragma once

#include <juce_core/juce_core.h>

namespace Nuvex
{
/** What one look at the audit switch did. */
struct AuditRun
{
    bool requested = false; // "NUVEX_ALGORITHM_AUDIT" was exactly "1"
    bool written = false; // both CSV files were written
    juce::String failure; // why not, with the folder's path; empty when written or not requested
};

/** Runs the algorithm audit into the folder when the environment variable
    "NUVEX_ALGORITHM_AUDIT" is exactly "1" (unset counts as empty). A folder that cannot be made
    or written is reported in `failure`, never silently. Message thread. */
AuditRun runAlgorithmAuditIfRequested (const juce::File& folder);

/** Where the editor writes the audit: five folders above the one holding the running module
    (the program, or the plug-in's shared object), then "Test_Screenshots". */
juce::File auditFolderFor (const juce::File& moduleFile);

/** After an audit the standalone program quits; inside a host (no application object) nothing
    is asked to quit. */
bool auditQuitsProgram (bool applicationObjectExists) noexcept;
} // namespace Nuvex
