/*
 * Tests how the preset manager lists, caches, saves, renames, updates and deletes preset files in
 * a temporary home set up by TemporaryHomeTest. Each test uses PresetFolders, which owns one
 * PresetManager and small helpers to build and save grid presets and to collect display names or
 * every file under home. The manager caches its lists and rescans them only after one of its own
 * successful writes or an explicit invalidation, so tests that write files directly must do one of
 * these before they expect to see them. Failures are forced with a read-only folder, a file size
 * limit, a folder standing at a file's path, or a home that is a plain file, and the tests then
 * check that the earlier files keep their contents.
 */
#include "PresetTestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace PresetTestSupport;

namespace
{
// While it lives, no file of this process can grow past maxBytes: writes beyond fail with an error
// instead of the signal that would end the process. Root is bound by it as well.
class FileSizeLimit
{
public:
    // Ignores SIGXFSZ first so that a write past the limit returns an error instead of ending the
    // process. Only the soft limit changes, so the destructor can raise it back to its old value.
    explicit FileSizeLimit (rlim_t maxBytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &previous);
        // Copies both limits and lowers only rlim_cur, which any user may set below the hard
        // limit.
        auto limited = previous;
        limited.rlim_cur = maxBytes;
        EXPECT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);
    }

    // Restores the limit before the handler, the reverse of the constructor. In the other order, a
    // write past the still-low limit would meet the default SIGXFSZ action.
    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    // A copy would restore the saved limit and handler a second time, from a second destructor.
    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

private:
    // Both limits as they stood before the constructor ran.
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

// The fixture for every test below. Its manager starts with empty caches in each test, because
// gtest builds a new fixture for each one.
class PresetFolders : public TemporaryHomeTest
{
protected:
    // The name goes in untrimmed and unchecked, so tests can see how the manager trims and refuses
    // names. Every other field keeps its GridPreset default.
    GridPreset namedGrid (const juce::String& name, float msWidth = 1.0f)
    {
        GridPreset preset;
        preset.name = name;
        preset.msWidth = msWidth;
        return preset;
    }

    // A failed save is recorded as a non-fatal expectation, and the test carries on with whatever
    // file the result holds.
    juce::File saveGrid (const juce::String& name, float msWidth = 1.0f)
    {
        const auto result = manager.saveNewGridPreset (namedGrid (name, msWidth));
        EXPECT_TRUE (result.succeeded) << name << ": " << result.failureMessage;
        return result.file;
    }

    // Keeps the order of the input, so comparing against a fixed array also checks the manager's
    // sort order.
    juce::StringArray displayNames (const juce::StringArray& paths)
    {
        juce::StringArray names;

        for (const auto& path : paths)
            names.add (PresetNames::displayNameOf (path));

        return names;
    }

    // The names of every file under the home folder, to show that nothing was written elsewhere.
    juce::StringArray everyFileUnderHome()
    {
        juce::StringArray paths;

        // Hidden files are included, so a temporary file left behind by a failed save shows up.
        // Links are not followed, so the link loops of one test cannot make this search endless.
        for (const auto& file : home.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            paths.add (file.getRelativePathFrom (home));

        // A fixed, case-sensitive order, so two snapshots compare equal whatever order the folder
        // scan gave.
        paths.sort (false);
        return paths;
    }

    PresetManager manager;
};
} // namespace

// The first list request creates the preset folder, and the Documents folder with it, but never
// the Factory subfolder.
TEST_F (PresetFolders, FirstListRequestCreatesThePresetFolderButNoFactoryFolder)
{
    // Precondition: nothing exists under the temporary home before the manager is used.
    EXPECT_FALSE (documents().exists());
    EXPECT_TRUE (manager.getGroupPresetFiles().isEmpty());
    EXPECT_TRUE (presetFolder().isDirectory());
    EXPECT_EQ (PresetManager::getPresetFolder(), presetFolder());
    EXPECT_FALSE (presetFolder().getChildFile ("Factory").exists());
}

// Factory is searched at every depth, but the user's own presets count only at the top level.
// Other subfolders, other extensions and grid files are kept out of the group list.
TEST_F (PresetFolders, ListsFactoryPresetsAtAnyDepthBesideTopLevelUserPresets)
{
    writeFile (presetFolder().getChildFile ("Factory/Bass/Heavy/deep.nuvexgroup"), "{}");
    writeFile (presetFolder().getChildFile ("Factory/flat.nuvexgroup"), "{}");
    writeFile (presetFolder().getChildFile ("mine.nuvexgroup"), "{}");
    writeFile (presetFolder().getChildFile ("Other/hidden-away.nuvexgroup"), "{}");
    writeFile (presetFolder().getChildFile ("grid.nuvexgrid"), "{}");
    writeFile (presetFolder().getChildFile ("notes.txt"), "{}");

    const auto groups = manager.getGroupPresetFiles();
    // Sorted by display name: "deep", "flat", "mine", whatever folder each file sits in.
    EXPECT_EQ (displayNames (groups), juce::StringArray ({ "deep", "flat", "mine" }));
    // The lists hold full paths, not display names.
    EXPECT_TRUE (groups.contains (presetFolder().getChildFile ("Factory/Bass/Heavy/deep.nuvexgroup").getFullPathName()));
    EXPECT_EQ (displayNames (manager.getGridPresetFiles()), juce::StringArray ({ "grid" }));
}

// Factory presets are merged into the one sorted list, not placed after the user's own. Case is
// ignored, so "alpha" < "Beta" < "beta2" < "Gamma" < "Zeta".
TEST_F (PresetFolders, ListsAreInCaseInsensitiveDisplayNameOrder)
{
    for (const auto* name : { "beta2", "Beta", "alpha", "Zeta" })
        writeFile (presetFolder().getChildFile (juce::String (name) + ".nuvexgrid"), "{}");

    writeFile (presetFolder().getChildFile ("Factory/Gamma.nuvexgrid"), "{}");
    EXPECT_EQ (displayNames (manager.getGridPresetFiles()), juce::StringArray ({ "alpha", "Beta", "beta2", "Gamma", "Zeta" }));
}

// displayNameOf drops only the last extension of the file name. A name whose only dot is its first
// character is kept whole, and dots in folder names are never used.
TEST_F (PresetFolders, DisplayNamesAndTheirComparison)
{
    EXPECT_EQ (PresetNames::displayNameOf ("/a/b/Lead.nuvexgrid"), "Lead");
    EXPECT_EQ (PresetNames::displayNameOf ("/a/b/My.Lead.nuvexgrid"), "My.Lead");
    EXPECT_EQ (PresetNames::displayNameOf ("/a/b/.hidden"), ".hidden");
    EXPECT_EQ (PresetNames::displayNameOf ("/a.b/plain"), "plain");
    EXPECT_EQ (PresetNames::displayNameOf ("bare.nuvexgroup"), "bare");
    // The comparison looks only at display names, ignoring folder, extension and case: "alpha"
    // sorts before "Beta" although "/z" sorts after "/a", and "LEAD" equals "lead".
    EXPECT_LT (comparePresetFileNames ("/z/alpha.nuvexgrid", "/a/Beta.nuvexgrid"), 0);
    EXPECT_EQ (comparePresetFileNames ("/x/LEAD.nuvexgrid", "/y/lead.nuvexgroup"), 0);
}

TEST_F (PresetFolders, ListsStayCachedUntilASaveRenameOrDelete)
{
    // The generation tells holders of an older list whether the files changed since.
    auto generation = manager.getFileListGeneration();
    // Reports whether the generation moved since the last call, then stores the new value, so each
    // call sees only the changes made since the call before it.
    const auto changed = [&]
    {
        const auto now = manager.getFileListGeneration();
        const bool moved = now != generation;
        generation = now;
        return moved;
    };

    const auto first = saveGrid ("First");
    EXPECT_TRUE (changed());
    EXPECT_EQ (manager.getGridPresetFiles().size(), 1);
    EXPECT_EQ (manager.getGroupPresetFiles().size(), 0);
    // Reading the lists never moves the generation.
    EXPECT_FALSE (changed());

    // a file added behind the manager's back is not noticed...
    writeFile (presetFolder().getChildFile ("Outside.nuvexgrid"), "{\"name\": \"Outside\"}");
    writeFile (presetFolder().getChildFile ("Outside.nuvexgroup"), "{\"name\": \"Outside\"}");
    EXPECT_EQ (manager.getGridPresetFiles().size(), 1);
    EXPECT_EQ (manager.getGroupPresetFiles().size(), 0);

    // ...nor after a failed save...
    EXPECT_FALSE (manager.saveGroupPreset (GroupPreset(), presetFolder().getChildFile ("missing/x.nuvexgroup")));
    EXPECT_EQ (manager.getGroupPresetFiles().size(), 0);
    EXPECT_FALSE (changed());

    // ...until a save of either kind rescans both lists
    saveGrid ("Second");
    EXPECT_TRUE (changed());
    // Three grids (First, Second and Outside) and one group (Outside). A grid save rescans the
    // group list as well.
    EXPECT_EQ (manager.getGridPresetFiles().size(), 3);
    EXPECT_EQ (manager.getGroupPresetFiles().size(), 1);

    // Written behind the manager's back, then picked up by the rescan that follows the rename.
    writeFile (presetFolder().getChildFile ("Late.nuvexgrid"), "{}");
    ASSERT_TRUE (manager.renamePresetFile (first, "Renamed").succeeded);
    EXPECT_TRUE (changed());
    EXPECT_EQ (displayNames (manager.getGridPresetFiles()), juce::StringArray ({ "Late", "Outside", "Renamed", "Second" }));

    // Deleting moves the generation as well.
    ASSERT_TRUE (manager.deletePresetFile (presetFolder().getChildFile ("Late.nuvexgrid")).succeeded);
    EXPECT_TRUE (changed());
    EXPECT_EQ (displayNames (manager.getGridPresetFiles()), juce::StringArray ({ "Outside", "Renamed", "Second" }));

    writeFile (presetFolder().getChildFile ("Again.nuvexgrid"), "{}");
    // An explicit invalidation also forces a rescan: Again, Outside, Renamed and Second make 4.
    manager.invalidateFileLists();
    EXPECT_EQ (manager.getGridPresetFiles().size(), 4);
}

// "up" points from inside Sub back to Factory, and "self" points Sub at itself. Were links
// followed, real.nuvexgroup would be found again through each of them, so a count of exactly 1
// shows they are not.
TEST_F (PresetFolders, SymbolicLinkLoopsInTheFactoryFolderAreNotFollowed)
{
    const auto factory = presetFolder().getChildFile ("Factory");
    writeFile (factory.getChildFile ("Sub/real.nuvexgroup"), "{}");
    ASSERT_TRUE (factory.createSymbolicLink (factory.getChildFile ("Sub/up"), false));
    ASSERT_TRUE (factory.getChildFile ("Sub").createSymbolicLink (factory.getChildFile ("Sub/self"), false));

    const auto groups = manager.getGroupPresetFiles();
    EXPECT_TRUE (groups.contains (factory.getChildFile ("Sub/real.nuvexgroup").getFullPathName()));
    EXPECT_EQ (groups.size(), 1);
}

// Outer spaces are trimmed, while non-ASCII letters and parentheses are kept in the file name.
TEST_F (PresetFolders, SavesANewGridPresetIntoThePresetFolder)
{
    const auto result = manager.saveNewGridPreset (namedGrid (juce::String::fromUTF8 (u8"  \u00dcber Lead (2)  "), 1.25f));
    ASSERT_TRUE (result.succeeded);
    EXPECT_EQ (result.file, presetFolder().getChildFile (juce::String::fromUTF8 (u8"\u00dcber Lead (2).nuvexgrid")));
    EXPECT_EQ (PresetManager::loadGridPreset (result.file).msWidth, 1.25f);

    // the same name again replaces the file
    ASSERT_TRUE (manager.saveNewGridPreset (namedGrid (juce::String::fromUTF8 (u8"\u00dcber Lead (2)"), 0.5f)).succeeded);
    EXPECT_EQ (PresetManager::loadGridPreset (result.file).msWidth, 0.5f);
    // The replaced file is not listed twice.
    EXPECT_EQ (manager.getGridPresetFiles().size(), 1);
}

TEST_F (PresetFolders, HostileNamesAreRefusedAndWriteNothing)
{
    // The expected outcome for each name. Empty and blank names get a different save title than
    // names with bad characters, and the rename message tells these two kinds apart.
    struct Case
    {
        juce::String name;
        const char* saveTitle;
        const char* renameTitle;
        const char* renameMessage;
    };

    const char* invalidMessage = "Preset name contains invalid characters.";
    // Path separators and traversal, names starting with a dot or a tilde, a drive-style colon,
    // control characters, characters reserved on Windows, reserved device names (also with an
    // extension, and in any case) and a trailing dot. All of them are refused on every platform.
    const Case cases[] = {
        { "", "Invalid Preset Name", "Invalid Name", "Preset name cannot be empty." },
        { "   ", "Invalid Preset Name", "Invalid Name", "Preset name cannot be empty." },
        { "a/b", "Invalid Name", "Invalid Name", invalidMessage },
        { "../escape", "Invalid Name", "Invalid Name", invalidMessage },
        { "..", "Invalid Name", "Invalid Name", invalidMessage },
        { ".", "Invalid Name", "Invalid Name", invalidMessage },
        { ".hidden", "Invalid Name", "Invalid Name", invalidMessage },
        { "/etc/passwd", "Invalid Name", "Invalid Name", invalidMessage },
        { "..\\up", "Invalid Name", "Invalid Name", invalidMessage },
        { "~root", "Invalid Name", "Invalid Name", invalidMessage },
        { "~", "Invalid Name", "Invalid Name", invalidMessage },
        { "C:evil", "Invalid Name", "Invalid Name", invalidMessage },
        { "tab\there", "Invalid Name", "Invalid Name", invalidMessage },
        { "line\nbreak", "Invalid Name", "Invalid Name", invalidMessage },
        { juce::String::fromUTF8 ("del\x7f"), "Invalid Name", "Invalid Name", invalidMessage },
        { "star*", "Invalid Name", "Invalid Name", invalidMessage },
        { "what?", "Invalid Name", "Invalid Name", invalidMessage },
        { "say \"hi\"", "Invalid Name", "Invalid Name", invalidMessage },
        { "<less", "Invalid Name", "Invalid Name", invalidMessage },
        { "more>", "Invalid Name", "Invalid Name", invalidMessage },
        { "pipe|", "Invalid Name", "Invalid Name", invalidMessage },
        { "CON", "Invalid Name", "Invalid Name", invalidMessage },
        { "nul.backup", "Invalid Name", "Invalid Name", invalidMessage },
        { "com1", "Invalid Name", "Invalid Name", invalidMessage },
        { "LPT9", "Invalid Name", "Invalid Name", invalidMessage },
        { "dots.", "Invalid Name", "Invalid Name", invalidMessage },
    };

    // An existing file gives rename and update a source to work on, and the snapshot catches any
    // stray write, including temporary files.
    const auto original = saveGrid ("Original", 1.5f);
    const auto filesBefore = everyFileUnderHome();

    for (const auto& testCase : cases)
    {
        // Adds the rejected name to every failure message in this pass.
        SCOPED_TRACE (testCase.name.toStdString());

        const auto save = manager.saveNewGridPreset (namedGrid (testCase.name));
        EXPECT_FALSE (save.succeeded);
        EXPECT_EQ (save.failureTitle, testCase.saveTitle);

        const auto rename = manager.renamePresetFile (original, testCase.name);
        EXPECT_FALSE (rename.succeeded);
        EXPECT_EQ (rename.failureTitle, testCase.renameTitle);
        EXPECT_EQ (rename.failureMessage, testCase.renameMessage);

        auto update = namedGrid (testCase.name);
        // An update to a bad name fails as well. Only success is checked here.
        EXPECT_FALSE (manager.updateGridPreset (original, update).succeeded);

        // After each refused name, no file has been created or removed anywhere under home.
        EXPECT_EQ (everyFileUnderHome(), filesBefore);
        EXPECT_EQ (PresetManager::loadGridPreset (original).msWidth, 1.5f);
    }

    // names that only look unusual are fine
    for (const auto* name : { "CONSOLE", "COM0", "Lead (v2) - 100%", "a.b", "a..b", "Wait... Drop" })
        EXPECT_EQ (PresetNames::check (name), PresetNames::Problem::none) << name;
}

// Only a leading dot is refused. Runs of dots later in the name are kept in both the file name and
// the display name.
TEST_F (PresetFolders, DotsInsideANameAreKept)
{
    const auto file = saveGrid ("Wait... Drop", 0.3f);
    EXPECT_EQ (file, presetFolder().getChildFile ("Wait... Drop.nuvexgrid"));
    EXPECT_EQ (displayNames (manager.getGridPresetFiles()), juce::StringArray ({ "Wait... Drop" }));

    const auto renamed = manager.renamePresetFile (file, "..And Back..Again");
    EXPECT_FALSE (renamed.succeeded); // a leading dot would hide the file

    const auto moved = manager.renamePresetFile (file, "And..Back");
    ASSERT_TRUE (moved.succeeded);
    // A rename also rewrites the name stored inside the file.
    EXPECT_EQ (PresetManager::loadGridPreset (moved.file).name, "And..Back");
}

// Spaces, tabs and newlines around the name are trimmed, both in the file name and in the stored
// name.
TEST_F (PresetFolders, SavesAndUpdatesStoreTheTrimmedName)
{
    const auto saved = manager.saveNewGridPreset (namedGrid ("  Padded Lead \t", 0.2f));
    ASSERT_TRUE (saved.succeeded);
    EXPECT_EQ (saved.file.getFileName(), "Padded Lead.nuvexgrid");
    EXPECT_EQ (PresetManager::loadGridPreset (saved.file).name, "Padded Lead");

    // An update with a new name renames the file, and this rename raises no warning.
    const auto updated = manager.updateGridPreset (saved.file, namedGrid ("\n Padded Pad  ", 0.3f));
    ASSERT_TRUE (updated.succeeded);
    EXPECT_FALSE (updated.hasWarning());
    EXPECT_EQ (updated.file.getFileName(), "Padded Pad.nuvexgrid");
    const auto loaded = PresetManager::loadGridPreset (updated.file);
    EXPECT_EQ (loaded.name, "Padded Pad");
    EXPECT_EQ (loaded.msWidth, 0.3f);
}

TEST_F (PresetFolders, HiddenAndLeftOverTemporaryFilesAreNotListed)
{
    const auto kept = saveGrid ("Kept");
    const auto factory = presetFolder().getChildFile ("Factory/Pads");
    ASSERT_TRUE (factory.createDirectory().wasOk());

    // the temporary file a save writes beside its target, as a crash during the save leaves it
    const auto leftOver = juce::TemporaryFile (kept, juce::TemporaryFile::useHiddenFile).getFile();
    ASSERT_TRUE (leftOver.getFileName().startsWithChar ('.'));
    writeFile (leftOver, "{\"name\": \"Half\"}");
    writeFile (factory.getChildFile (".Hidden.nuvexgrid"), "{\"name\": \"Hidden\"}");
    // Its display name would be empty.
    writeFile (factory.getChildFile (".nuvexgrid"), "{\"name\": \"Nameless\"}");
    writeFile (presetFolder().getChildFile (".Group.nuvexgroup"), "{\"name\": \"Group\"}");
    writeFile (factory.getChildFile ("Shown.nuvexgrid"), "{\"name\": \"Shown\"}");

    // All of these files were written directly, so the cached lists must be dropped before
    // listing.
    manager.invalidateFileLists();
    EXPECT_EQ (displayNames (manager.getGridPresetFiles()), juce::StringArray ({ "Kept", "Shown" }));
    EXPECT_TRUE (manager.getGroupPresetFiles().isEmpty());
}

// Needs a case-sensitive file system, where "Lead" and "lead" are two files.
TEST_F (PresetFolders, NamesDifferingOnlyInCaseAreTwoPresets)
{
    const auto upper = saveGrid ("Lead", 0.25f);
    const auto lower = saveGrid ("lead", 1.75f);
    ASSERT_NE (upper, lower);
    EXPECT_EQ (manager.getGridPresetFiles().size(), 2);

    // The target spelling belongs to the other file, not to the one being renamed, so the rename
    // is refused.
    const auto rename = manager.renamePresetFile (upper, "lead");
    EXPECT_FALSE (rename.succeeded);
    EXPECT_EQ (rename.failureTitle, "File Exists");
    EXPECT_EQ (rename.failureMessage, "A preset with that name already exists.");

    const auto update = manager.updateGridPreset (upper, namedGrid ("lead", 0.5f));
    EXPECT_FALSE (update.succeeded);
    EXPECT_EQ (update.failureTitle, "File Exists");

    EXPECT_EQ (PresetManager::loadGridPreset (upper).msWidth, 0.25f);
    EXPECT_EQ (PresetManager::loadGridPreset (lower).msWidth, 1.75f);

    // a third spelling is free
    const auto moved = manager.renamePresetFile (upper, "LEAD");
    ASSERT_TRUE (moved.succeeded);
    EXPECT_EQ (moved.file, presetFolder().getChildFile ("LEAD.nuvexgrid"));
    EXPECT_FALSE (upper.exists());
    EXPECT_EQ (PresetManager::loadGridPreset (lower).msWidth, 1.75f);
}

TEST_F (PresetFolders, RenameMovesTheFileAndTheNameInsideIt)
{
    const auto original = saveGrid ("Before", 0.75f);
    // The new name is trimmed before it becomes the file name and the stored name.
    const auto result = manager.renamePresetFile (original, "  After  ");
    ASSERT_TRUE (result.succeeded);
    EXPECT_EQ (result.file, presetFolder().getChildFile ("After.nuvexgrid"));
    EXPECT_FALSE (original.exists());

    const auto loaded = PresetManager::loadGridPreset (result.file);
    EXPECT_EQ (loaded.name, "After");
    EXPECT_EQ (loaded.msWidth, 0.75f);
    // The rewritten file holds no newline, so the preset is written on a single line.
    EXPECT_EQ (readBytes (result.file).find ('\n'), std::string::npos);

    // the same name rewrites in place
    ASSERT_TRUE (manager.renamePresetFile (result.file, "After").succeeded);
    EXPECT_TRUE (result.file.existsAsFile());

    // a file that holds no JSON object is moved with its content untouched
    const auto odd = presetFolder().getChildFile ("Odd.nuvexgroup");
    writeFile (odd, "[1, 2]");
    const auto movedOdd = manager.renamePresetFile (odd, "Even");
    ASSERT_TRUE (movedOdd.succeeded);
    EXPECT_EQ (readBytes (movedOdd.file), "[1, 2]");
    EXPECT_EQ (movedOdd.file.getFileExtension(), ".nuvexgroup");

    // A missing source fails with the generic rename message.
    const auto missing = manager.renamePresetFile (presetFolder().getChildFile ("Gone.nuvexgrid"), "Back");
    EXPECT_EQ (missing.failureTitle, "Rename Failed");
    EXPECT_EQ (missing.failureMessage, "Could not rename preset file.");
}

TEST_F (PresetFolders, UpdateRewritesAndRenamesWithinTheSameFolder)
{
    // A file inside Factory, to show that a rename through update stays in the file's own folder
    // rather than moving to the top level.
    const auto factoryFile = presetFolder().getChildFile ("Factory/Pads/Warm.nuvexgrid");
    ASSERT_TRUE (factoryFile.getParentDirectory().createDirectory().wasOk());
    // The save to an explicit path reports only a bool.
    ASSERT_TRUE (manager.saveGridPreset (namedGrid ("Warm", 0.5f), factoryFile));

    ASSERT_TRUE (manager.updateGridPreset (factoryFile, namedGrid ("Warm", 0.6f)).succeeded);
    EXPECT_EQ (PresetManager::loadGridPreset (factoryFile).msWidth, 0.6f);

    const auto renamed = manager.updateGridPreset (factoryFile, namedGrid ("Warmer", 0.7f));
    ASSERT_TRUE (renamed.succeeded);
    EXPECT_EQ (renamed.file, factoryFile.getSiblingFile ("Warmer.nuvexgrid"));
    EXPECT_FALSE (factoryFile.exists());
    EXPECT_EQ (PresetManager::loadGridPreset (renamed.file).msWidth, 0.7f);
    // Warm is gone from the list and Warmer stands in its place.
    EXPECT_EQ (displayNames (manager.getGridPresetFiles()), juce::StringArray ({ "Warmer" }));
}

TEST_F (PresetFolders, DeleteRemovesOnlyFilesAndSaysWhenItCannot)
{
    const auto file = saveGrid ("Doomed");
    EXPECT_EQ (manager.getGridPresetFiles().size(), 1);
    ASSERT_TRUE (manager.deletePresetFile (file).succeeded);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (manager.getGridPresetFiles().isEmpty());

    // A second delete finds no file, and its message names the file.
    const auto again = manager.deletePresetFile (file);
    EXPECT_FALSE (again.succeeded);
    EXPECT_EQ (again.failureTitle, "Delete Failed");
    EXPECT_EQ (again.failureMessage, "Could not delete preset file: Doomed.nuvexgrid");

    // A folder with a preset extension is refused and left in place.
    const auto folder = presetFolder().getChildFile ("Empty.nuvexgrid");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_FALSE (manager.deletePresetFile (folder).succeeded);
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (PresetFolders, AReadOnlyFolderFailsEverySaveRenameAndDelete)
{
    const auto file = saveGrid ("Kept", 0.4f);
    EXPECT_EQ (manager.getGridPresetFiles().size(), 1);
    ASSERT_TRUE (presetFolder().setReadOnly (true, false));

    // When the user can still write here, as root can, the failures below cannot happen, so the
    // test is skipped.
    if (::access (presetFolder().getFullPathName().toRawUTF8(), W_OK) == 0)
        GTEST_SKIP() << "this user may write into read-only folders";

    writeFile (home.getChildFile ("unseen.nuvexgrid"), "{}");

    const auto save = manager.saveNewGridPreset (namedGrid ("New"));
    EXPECT_FALSE (save.succeeded);
    EXPECT_EQ (save.failureTitle, "Save Failed");
    // The message carries the full path of the intended target.
    EXPECT_EQ (save.failureMessage, "Could not save GRID preset to:\n" + presetFolder().getChildFile ("New.nuvexgrid").getFullPathName());
    EXPECT_FALSE (manager.saveGridPreset (namedGrid ("Kept", 0.9f), file));

    EXPECT_EQ (manager.renamePresetFile (file, "Moved").failureTitle, "Rename Failed");
    EXPECT_EQ (manager.updateGridPreset (file, namedGrid ("Kept", 0.9f)).failureTitle, "Save Failed");
    EXPECT_EQ (manager.deletePresetFile (file).failureTitle, "Delete Failed");

    EXPECT_EQ (PresetManager::loadGridPreset (file).msWidth, 0.4f);
    // After failed writes the cached list stays at one file.
    EXPECT_EQ (manager.getGridPresetFiles().size(), 1);
}

// The failures of the read-only folder above, forced in ways that hold for every user, root
// included: writes that the file size limit stops, and a folder standing where a file must go.
TEST_F (PresetFolders, FailedWritesLeaveFilesAndListsAsTheyWere)
{
    const auto file = saveGrid ("Kept", 0.4f);
    EXPECT_EQ (manager.getGridPresetFiles().size(), 1);
    // A non-empty folder sitting at a preset's path, so neither a save nor a delete can replace
    // it.
    const auto blocker = presetFolder().getChildFile ("Blocked.nuvexgrid");
    writeFile (blocker.getChildFile ("inside"), "x");
    // Written directly. The final count of 1 shows that no failed call rescanned the folder.
    writeFile (presetFolder().getChildFile ("unseen.nuvexgrid"), "{}");
    const auto filesBefore = everyFileUnderHome();

    {
        // While this lives, any write past eight bytes fails.
        const FileSizeLimit noRoomForAPreset (8);

        const auto save = manager.saveNewGridPreset (namedGrid ("New"));
        EXPECT_FALSE (save.succeeded);
        EXPECT_EQ (save.failureTitle, "Save Failed");
        EXPECT_EQ (save.failureMessage, "Could not save GRID preset to:\n" + presetFolder().getChildFile ("New.nuvexgrid").getFullPathName());
        EXPECT_FALSE (manager.saveGridPreset (namedGrid ("Kept", 0.9f), file));
        // Group saves are stopped by the limit too.
        EXPECT_FALSE (manager.saveGroupPreset (GroupPreset(), presetFolder().getChildFile ("g.nuvexgroup")));

        // the renamed file cannot take its new name inside, so it goes back
        const auto rename = manager.renamePresetFile (file, "Moved");
        EXPECT_EQ (rename.failureTitle, "Rename Failed");
        EXPECT_EQ (rename.failureMessage, "Could not rename preset file.");

        EXPECT_EQ (manager.updateGridPreset (file, namedGrid ("Kept", 0.9f)).failureTitle, "Save Failed");
        // The limit stops an update that keeps the name and one that changes it alike.
        EXPECT_EQ (manager.updateGridPreset (file, namedGrid ("Renamed", 0.9f)).failureTitle, "Save Failed");
    }

    // Outside the limit's scope, this save fails only because of the folder at its path.
    const auto blockedSave = manager.saveNewGridPreset (namedGrid ("Blocked"));
    EXPECT_FALSE (blockedSave.succeeded);
    EXPECT_EQ (blockedSave.failureTitle, "Save Failed");
    EXPECT_EQ (manager.deletePresetFile (blocker).failureTitle, "Delete Failed");

    // Nothing under home changed, and no temporary file was left behind.
    EXPECT_EQ (everyFileUnderHome(), filesBefore);
    EXPECT_EQ (PresetManager::loadGridPreset (file).msWidth, 0.4f);
    EXPECT_EQ (PresetManager::loadGridPreset (file).name, "Kept");
    EXPECT_EQ (manager.getGridPresetFiles().size(), 1); // not rescanned: nothing changed
}

TEST_F (PresetFolders, AMissingDocumentsFolderFailsSavesAndListsNothing)
{
    // a home that is a plain file: no documents folder can exist below it
    const auto blockedHome = home.getChildFile ("not-a-folder");
    writeFile (blockedHome, "x");
    // Both HOME and XDG_DOCUMENTS_DIR now point below a plain file. documents() and presetFolder()
    // still name the first home.
    setHome (blockedHome);

    // The preset folder cannot be created, so both lists come back empty instead of failing.
    EXPECT_FALSE (PresetManager::getPresetFolder().isDirectory());
    EXPECT_TRUE (manager.getGridPresetFiles().isEmpty());
    EXPECT_TRUE (manager.getGroupPresetFiles().isEmpty());

    const auto save = manager.saveNewGridPreset (namedGrid ("Nowhere"));
    EXPECT_FALSE (save.succeeded);
    EXPECT_EQ (save.failureTitle, "Save Failed");
    EXPECT_FALSE (manager.saveGroupPreset (GroupPreset(), PresetManager::getPresetFolder().getChildFile ("x.nuvexgroup")));
}
