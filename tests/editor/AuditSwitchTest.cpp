/*
 * Checks the audit switch. An environment variable set to exactly "1" makes
 * runAlgorithmAuditIfRequested write a raw file and a report into the given folder, creating any
 * missing parent folders. Any other value, or none, leaves the folder untouched.
 * ScopedAuditVariable wraps each case so the process environment is put back afterwards, and
 * lineCount measures the written files by their non-empty lines. Further tests cover the failure
 * text for a folder that cannot be made, which kind of program quits after the audit, and how the
 * audit folder is derived from a module's path.
 */
#include "dsp/AlgorithmAudit.h"
#include "editor/EditorAuditSwitch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** Sets (or with null, unsets) the audit variable for one test and restores it afterwards. */
class ScopedAuditVariable
{
public:
    // Saves any existing value before overwriting it, so the destructor can restore the prior
    // state, including the state of being unset.
    explicit ScopedAuditVariable (const char* value)
    {
        // getenv gives null when the variable is unset; previous then stays empty and the
        // destructor unsets the variable again.
        if (const char* old = std::getenv (name))
            previous = juce::String (old);
        set (value);
    }
    ~ScopedAuditVariable() { set (previous.has_value() ? previous->toRawUTF8() : nullptr); }

private:
    static void set (const char* value)
    {
#if JUCE_WINDOWS
        // Windows has no unsetenv, so a null value is passed on as an empty string.
        _putenv_s (name, value != nullptr ? value : "");
#else
        // The final 1 lets setenv overwrite a value that is already set.
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
#endif
    }

    static constexpr const char* name = "NUVEX_ALGORITHM_AUDIT";
    // Held as a copy, because the pointer getenv returns may not survive the next change to the
    // environment.
    std::optional<juce::String> previous;
};

int lineCount (const juce::File& file)
{
    juce::StringArray lines;
    file.readLines (lines);
    // Blank lines, such as one left by a trailing newline, are not counted; a missing file reads
    // as no lines and gives 0.
    lines.removeEmptyStrings();
    return lines.size();
}
} // namespace

TEST (AuditSwitch, OneWritesBothReportsIntoTheFolder)
{
    const juce::TemporaryFile temporary;
    // Two levels below a temporary path that does not exist yet, so a pass shows that the run
    // creates the whole chain of folders.
    const auto folder = temporary.getFile().getChildFile ("nested").getChildFile ("audit");
    ScopedAuditVariable variable ("1");

    const auto run = Nuvex::runAlgorithmAuditIfRequested (folder);
    EXPECT_TRUE (run.requested);
    EXPECT_TRUE (run.written);
    EXPECT_TRUE (run.failure.isEmpty());
    EXPECT_EQ (lineCount (folder.getChildFile (AlgorithmAuditFiles::rawName)), 386);
    EXPECT_EQ (lineCount (folder.getChildFile (AlgorithmAuditFiles::reportName)), 36);
    // Removes the folder tree the run created under the temporary path.
    temporary.getFile().deleteRecursively();
}

TEST (AuditSwitch, AnythingButExactlyOneDoesNothing)
{
    const juce::TemporaryFile temporary;
    const auto folder = temporary.getFile();
    // Unset, empty, zero, a word, and "1" with a leading or a trailing space: the match is exact,
    // with no trimming.
    for (const char* value : { (const char*) nullptr, "", "0", "true", " 1", "1 " })
    {
        ScopedAuditVariable variable (value);
        const auto run = Nuvex::runAlgorithmAuditIfRequested (folder);
        EXPECT_FALSE (run.requested) << (value != nullptr ? value : "unset");
        // The folder is the temporary path, which was never created, so its absence shows the run
        // wrote nothing.
        EXPECT_FALSE (folder.exists()) << (value != nullptr ? value : "unset");
    }
}

TEST (AuditSwitch, AnUnwritableFolderIsReportedWithItsPath)
{
    // A folder below an ordinary file can never be made.
    const juce::TemporaryFile temporary;
    ASSERT_TRUE (temporary.getFile().replaceWithText ("not a folder"));
    const auto folder = temporary.getFile().getChildFile ("audit");
    ScopedAuditVariable variable ("1");

    const auto run = Nuvex::runAlgorithmAuditIfRequested (folder);
    EXPECT_TRUE (run.requested);
    EXPECT_FALSE (run.written);
    // The failure text must name the folder's full path.
    EXPECT_TRUE (run.failure.contains (folder.getFullPathName())) << run.failure;
}

TEST (AuditSwitch, OnlyTheStandaloneProgramQuits)
{
    EXPECT_TRUE (Nuvex::auditQuitsProgram (true));
    EXPECT_FALSE (Nuvex::auditQuitsProgram (false));
}

TEST (AuditSwitch, TheFolderIsFiveAboveTheModulesFolder)
{
    const juce::File module ("/a/b/c/d/e/f/g/Nuvex.so");
    // The module's folder is g; five levels above it (f, e, d, c, b) is /a/b, and Test_Screenshots
    // is taken under that.
    EXPECT_EQ (Nuvex::auditFolderFor (module).getFullPathName(), juce::File ("/a/b/Test_Screenshots").getFullPathName());
}
