/*
 * Draws the About overlay and handles how it goes away. The constructor fixes the preset-folder
 * line once and styles the close button. resized asks computeAboutMetrics for every rectangle and
 * size at the component's UI scale and stores them in metrics, which paint and mouseDown then
 * read, so both rely on resized having run. CLOSE goes through close, which prefers the owner's
 * onClose; Escape and a click outside the card call detach, which only removes the panel from its
 * parent.
 */
#include "panels/AboutDialogComponent.h"

#include "presets/PresetManager.h"
#include "ui/EmbeddedTypefaces.h"
#include "ui/KeepOffKeyboard.h"
#include "ui/NuvexLookAndFeel.h"
#include "ui/UiScale.h"

namespace Nuvex
{
namespace
{
    // ARGB values: the backdrop's alpha is below full so the editor shows through, while the other
    // colours are opaque.
    constexpr juce::uint32 backdropColour = 0xbf0a0a0f;
    constexpr juce::uint32 cardColour = 0xff12121a;
    constexpr juce::uint32 lineColour = 0xff2a2a3d;
    constexpr juce::uint32 lightText = 0xffe8e6f0;
    constexpr juce::uint32 accentText = 0xff1a78da;
    constexpr juce::uint32 dimText = 0xff9896a8;
    constexpr juce::uint32 platformText = 0xff6a6880;

    // The condensed display face is not packaged here: Inter SemiBold stands in for it.
    juce::Font displayFont (float height) { return NuvexLookAndFeel::getInterFont (height, juce::Font::bold); }

    // Uses the embedded monospaced face when EmbeddedTypefaces yields one, otherwise the
    // platform's default monospaced font at the same height.
    juce::Font monoFont (float height)
    {
        if (auto face = EmbeddedTypefaces::jetBrainsMono())
            return juce::Font (face).withHeight (height);
        return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
    }

    juce::Font textFont (float height) { return NuvexLookAndFeel::getInterFont (height, juce::Font::plain); }
} // namespace

juce::String AboutTexts::version()
{
    return JucePlugin_VersionString;
}

juce::String AboutTexts::presetFolderLine (const juce::File& presetFolder, const juce::File& homeFolder)
{
    // An empty File is treated as no preset folder, so the line says saving is impossible instead
    // of showing an empty path.
    if (presetFolder == juce::File())
        return "Presets cannot be saved: no documents folder";
    // Home /home/me with folder /home/me/Presets/Mine gives "Presets in ~/Presets/Mine"; an empty
    // home folder skips shortening so nothing is made relative to an empty path.
    if (homeFolder != juce::File() && presetFolder.isAChildOf (homeFolder))
        return "Presets in ~/" + presetFolder.getRelativePathFrom (homeFolder);
    return "Presets in " + presetFolder.getFullPathName();
}

// presetsText is computed once here, so a folder that changes while the panel exists is not
// reflected until a new panel is made.
AboutDialogComponent::AboutDialogComponent()
    : presetsText (AboutTexts::presetFolderLine (PresetManager::presetFolderLocation(), juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
{
    // Transparent when off so the card colour shows through the button; the other colours follow
    // the panel's palette.
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    closeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1a1a2e));
    closeButton.setColour (juce::TextButton::textColourOnId, juce::Colour (lightText));
    closeButton.setColour (juce::TextButton::textColourOffId, juce::Colour (dimText));
    closeButton.onClick = [this]
    { close(); };
    keepOffKeyboard (closeButton);
    addAndMakeVisible (closeButton);

    // Not opaque because the backdrop is translucent and the editor beneath must still be painted;
    // keyboard focus is needed so keyPressed receives Escape.
    setOpaque (false);
    setWantsKeyboardFocus (true);
}

AboutDialogComponent::~AboutDialogComponent() = default;

void AboutDialogComponent::resized()
{
    // Every rectangle that paint, mouseDown and the button use comes from here, recomputed on each
    // size change at the current UI scale.
    metrics = computeAboutMetrics (getWidth(), getHeight(), uiScaleOf (*this));
    closeButton.setBounds (metrics.closeButton);
}

void AboutDialogComponent::parentSizeChanged()
{
    // Keeps the overlay covering the whole parent whenever the parent is resized.
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
}

void AboutDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backdropColour));

    const auto card = metrics.card.toFloat();
    g.setColour (juce::Colour (cardColour));
    g.fillRoundedRectangle (card, metrics.cornerRadius);
    g.setColour (juce::Colour (lineColour));
    g.drawRoundedRectangle (card, metrics.cornerRadius, metrics.lineThickness);

    // Draws one centred line in the given font and colour; text longer than its row is cut off
    // without an ellipsis.
    const auto text = [&g] (const juce::String& s, juce::Rectangle<int> area, juce::Font font, juce::uint32 colour)
    {
        g.setFont (font);
        g.setColour (juce::Colour (colour));
        g.drawText (s, area, juce::Justification::centred, false);
    };
    text (AboutTexts::title, metrics.title, displayFont (metrics.titleSize), lightText);
    text (AboutTexts::version(), metrics.version, monoFont (metrics.versionSize), accentText);
    text (AboutTexts::description, metrics.description, textFont (metrics.descriptionSize), dimText);
    g.setColour (juce::Colour (lineColour));
    // separators[0] sits between the description and the maker, separators[1] between the presets
    // line and the platforms.
    g.fillRect (metrics.separators[0]);
    text (AboutTexts::maker, metrics.maker, displayFont (metrics.makerSize), lightText);
    // A long folder path is squeezed a little, then shortened, rather than overrun the card.
    g.setFont (textFont (metrics.presetsSize));
    g.setColour (juce::Colour (dimText));
    g.drawFittedText (presetsText, metrics.presets, juce::Justification::centred, 1, 0.8f);
    g.setColour (juce::Colour (lineColour));
    g.fillRect (metrics.separators[1]);
    text (AboutTexts::platforms, metrics.platform, monoFont (metrics.platformSize), platformText);
}

void AboutDialogComponent::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the card do nothing; the event is converted to this component's coordinates
    // because metrics.card is expressed in them.
    if (metrics.card.contains (e.getEventRelativeTo (this).getPosition()))
        return;
    detach();
}

bool AboutDialogComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a plain Escape closes; with Shift, Ctrl or Alt held the key is returned unhandled so
    // other listeners can take it.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    detach();
    return true;
}

void AboutDialogComponent::close()
{
    // Prefers the owner's callback so the owner can delete the panel; without one the panel is
    // only removed from its parent and stays alive.
    if (onClose)
        onClose();
    else
        detach();
}

void AboutDialogComponent::detach()
{
    // Removal does not delete the component, and with no parent nothing happens.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}
} // namespace Nuvex
