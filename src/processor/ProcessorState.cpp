#include "modulation/ModulationStateFormat.h"
#include "processor/NuvexAudioProcessor.h"
#include "processor/StateMigration.h"

// The whole state as one block for the host's project or the standalone settings file. Called on
// the host's set-up thread while audio may run: only the store's and the matrix's own locks are
// taken, the editor values are atomics.

namespace
{
const juce::Identifier modulatorsType { "Modulators" };
const juce::Identifier visualizationModeId { "visualizationMode" };
const juce::Identifier editorWidthId { "editorWidth" };
const juce::Identifier editorHeightId { "editorHeight" };
const juce::Identifier editorWindowModeId { "editorWindowMode" };
const juce::Identifier windowModeAutoSelectedId { "windowModeAutoSelected" };
const juce::Identifier stateVersionId { "stateVersion" };

// Legitimate states nest a few levels; a deeper block is not one of ours.
constexpr int maxStateNestingDepth = 32;

constexpr int minEditorWidth = 320, maxEditorWidth = 1600;
constexpr int minEditorHeight = 320, maxEditorHeight = 1440;

// The block format of copyXmlToBinary: a magic number, the text size, then the UTF-8 text.
bool nestsTooDeep (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;
    if (data == nullptr || sizeInBytes <= headerSize)
        return false;
    const auto* text = static_cast<const char*> (data) + headerSize;
    return StateMigration::xmlNestingDepth (text, (size_t) (sizeInBytes - headerSize)) > maxStateNestingDepth;
}

// JUCE's XML reader steps over a malformed UTF-8 sequence by its lead byte's count and can run
// past the end of the text. A saved state is always valid UTF-8; the text length is read as
// getXmlFromBinary reads it.
bool holdsMalformedText (const void* data, int sizeInBytes)
{
    constexpr int headerSize = 8;
    if (data == nullptr || sizeInBytes <= headerSize)
        return false;
    const auto* bytes = static_cast<const char*> (data);
    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    const int length = juce::jmin (sizeInBytes - headerSize, declaredLength);
    return length > 0 && ! juce::CharPointer_UTF8::isValidString (bytes + headerSize, length);
}

std::optional<int> readWholeNumber (const juce::ValueTree& state, const juce::Identifier& name)
{
    if (! state.hasProperty (name))
        return std::nullopt;
    const auto number = StateMigration::parseFiniteNumber (state.getProperty (name));
    if (! number || std::abs (*number) > 1.0e6)
        return std::nullopt;
    return (int) *number;
}
} // namespace

void NuvexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();

    for (auto child = state.getChildWithName (modulatorsType); child.isValid(); child = state.getChildWithName (modulatorsType))
        state.removeChild (child, nullptr);
    for (const auto& id : { visualizationModeId, editorWidthId, editorHeightId, editorWindowModeId })
        state.removeProperty (id, nullptr);

    modulationMatrix.saveToValueTree (state);

    state.setProperty (visualizationModeId, visualizationMode.load(), nullptr);
    const int width = editorWidth.load(), height = editorHeight.load();
    if (width > 0 && height > 0)
    {
        state.setProperty (editorWidthId, width, nullptr);
        state.setProperty (editorHeightId, height, nullptr);
    }
    state.setProperty (editorWindowModeId, editorWindowMode.load(), nullptr);
    state.setProperty (windowModeAutoSelectedId, windowModeAutoSelected.load(), nullptr);
    state.setProperty (stateVersionId, StateMigration::currentVersion, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void NuvexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A host hands over whatever its project holds: anything that is not our state changes nothing.
    if (nestsTooDeep (data, sizeInBytes) || holdsMalformedText (data, sizeInBytes))
        return;
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    // Another tag is accepted, but the store keeps its own state type.
    auto loaded = juce::ValueTree::fromXml (*xml);
    juce::ValueTree state (parameters.state.getType());
    state.copyPropertiesAndChildrenFrom (loaded, nullptr);

    StateMigration::migrateRootAttributes (state);
    // The slot-order fix touches the same "Modulators" child the matrix then loads.
    StateMigration::applySlotOrderGate (state, ModulationStateFormat::findModulatorsTree (state));
    modulationMatrix.loadFromValueTree (state);

    if (state.hasProperty (visualizationModeId))
    {
        if (const auto mode = StateMigration::parseFiniteNumber (state.getProperty (visualizationModeId)))
        {
            // Older states kept the mode as a fraction of 0..1.
            const double value = *mode;
            const bool fraction = value >= 0.0 && value <= 1.0 && value != std::floor (value);
            const double wholeMode = fraction ? std::round (2.0 * value) : std::trunc (value);
            visualizationMode.exchange ((int) juce::jlimit (0.0, 2.0, wholeMode));
        }
    }

    const auto width = readWholeNumber (state, editorWidthId);
    const auto height = readWholeNumber (state, editorHeightId);
    if (width && height && *width >= minEditorWidth && *width <= maxEditorWidth && *height >= minEditorHeight && *height <= maxEditorHeight)
    {
        editorWidth.exchange (*width);
        editorHeight.exchange (*height);
    }

    if (const auto mode = readWholeNumber (state, editorWindowModeId); mode && *mode >= 0 && *mode <= 2)
        editorWindowMode.exchange (*mode);

    windowModeAutoSelected = state.hasProperty (windowModeAutoSelectedId) ? (bool) state.getProperty (windowModeAutoSelectedId) : true;

    if (StateMigration::readStateVersion (state) < StateMigration::minimumLoadedVersion)
        state.setProperty (stateVersionId, StateMigration::minimumLoadedVersion, nullptr);

    sanitiseParameterValues (state);
    parameters.replaceState (state);
}

// A value that is not a finite number is dropped and every other value is held to its parameter's
// range. A parameter without a value returns to its default, as it does without an entry.
void NuvexAudioProcessor::sanitiseParameterValues (juce::ValueTree& state) const
{
    const juce::Identifier idProperty { "id" }, valueProperty { "value" };
    juce::StringArray idsWithEntries;

    for (auto entry : state)
    {
        if (entry.getType() == modulatorsType)
            continue;

        const auto id = entry.getProperty (idProperty).toString();
        auto* parameter = id.isNotEmpty() ? parameters.getParameter (id) : nullptr;
        if (parameter == nullptr)
            continue;
        idsWithEntries.add (id);

        if (! entry.hasProperty (valueProperty))
            continue;
        const auto value = StateMigration::parseFiniteNumber (entry.getProperty (valueProperty));
        if (! value)
        {
            entry.removeProperty (valueProperty, nullptr);
            continue;
        }

        // Stored as a number even when in range: the store would read the text with JUCE's own
        // conversion, whose exponent overflows an int on hostile text ("1e-99999999999").
        const auto& range = parameter->getNormalisableRange();
        entry.setProperty (valueProperty, juce::jlimit ((double) range.start, (double) range.end, *value), nullptr);
    }

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ! idsWithEntries.contains (ranged->getParameterID()))
            state.appendChild (juce::ValueTree ("PARAM").setProperty (idProperty, ranged->getParameterID(), nullptr), nullptr);
}
