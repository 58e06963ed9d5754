// The bar slider renderers of NuvexLookAndFeel: flat bars without a thumb whose value text reads
// in the fill colour over the empty track and is cut out of the fill inside it.

#include "ui/InsetBox.h"
#include "ui/NuvexLookAndFeel.h"
#include "ui/ValueText.h"

namespace
{
// Controls with negative range starts that still fill from the left.
bool fillsFromLeft (const juce::String& name)
{
    // Exact name matches only. Any other slider whose minimum is below zero fills from the centre.
    for (const auto* key : { "ms_sideGain", "inputGain", "masterGain", "gain", "blendedGain", "bias", "blendedBias", "pan", "blendedPan", "tension", "skew" })
        if (name == key)
            return true;
    return false;
}

juce::Path trackPath (const Nuvex::InsetBox& inset)
{
    juce::Path path;
    path.addRoundedRectangle (inset.area(), inset.cornerRadius);
    return path;
}

// Runs draw with the clip reduced to the rounded track and then to `region`.
template <typename Draw>
void insideTrack (juce::Graphics& g, const Nuvex::InsetBox& inset, const juce::Path& region, Draw&& draw)
{
    // The saved state restores the clip after draw, so each call's two reductions do not carry
    // into the next.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (trackPath (inset));
    g.reduceClipRegion (region);
    draw();
}

juce::Path rectanglePath (juce::Rectangle<float> area)
{
    juce::Path path;
    path.addRectangle (area);
    return path;
}

// The fill with the text's glyphs as holes, then the text in the fill colour over each empty
// region, each part clipped to the track.
void drawFillAndText (juce::Graphics& g, const Nuvex::InsetBox& inset, juce::Rectangle<float> fill, std::initializer_list<juce::Rectangle<float>> emptyRegions, const juce::Path& text, juce::Colour colour)
{
    g.setColour (colour);
    if (fill.getWidth() > 0.0f)
    {
        // Even-odd winding turns the glyph interiors into holes in the fill rectangle. The fill is
        // painted everywhere except the text, so the track shows through the letters.
        auto cutOut = rectanglePath (fill);
        cutOut.addPath (text);
        cutOut.setUsingNonZeroWinding (false);
        insideTrack (g, inset, cutOut, [&]
                     { g.fillRect (fill); });
    }
    // The same text path is then filled in the fill colour, but only within each empty region, so
    // one string changes colour where it crosses the fill edge.
    for (const auto& region : emptyRegions)
        if (region.getWidth() > 0.0f)
            insideTrack (g, inset, rectanglePath (region), [&]
                         { g.fillPath (text); });
}
} // namespace

void NuvexLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The two-value renderer is used only when the flag is set and the style matches; every other
    // style goes to the bar renderer.
    if (useTwoValueSliderRenderer && style == juce::Slider::TwoValueHorizontal)
        drawTwoValueBarSlider (g, x, y, width, height, minSliderPos, maxSliderPos, slider);
    else
        drawLinearBarSlider (g, x, y, width, height, sliderPos, slider);
}

juce::Slider::SliderLayout NuvexLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    // Bar styles get the whole bounds as the slider area and an empty text-box area; other styles
    // keep the base layout.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        return { slider.getLocalBounds(), {} };
    return LookAndFeel_V4::getSliderLayout (slider);
}

void NuvexLookAndFeel::drawBarTrack (juce::Graphics& g, juce::Slider& slider) const
{
    const auto inset = Nuvex::insetBoxFor (uiScaleFor (slider), slider.getWidth(), slider.getHeight());
    const bool hover = slider.isMouseOverOrDragging (true);
    // These are the same normal and hover gradients as the combo box.
    g.setGradientFill (juce::ColourGradient (juce::Colour (hover ? 0xff1e2128 : 0xff1a1d24), 0.0f, inset.half, juce::Colour (hover ? 0xff1b1e26 : 0xff171a20), 0.0f, inset.half + inset.innerHeight, false));
    g.fillPath (trackPath (inset));
}

void NuvexLookAndFeel::drawBarEdgeLines (juce::Graphics& g, juce::Slider& slider) const
{
    const auto inset = Nuvex::insetBoxFor (uiScaleFor (slider), slider.getWidth(), slider.getHeight());
    g.setColour (juce::Colour (0x30000000));
    // Both lines are one scale unit high: dark at the top, light at the bottom, as on the combo
    // box.
    g.fillRoundedRectangle (inset.half, inset.half, inset.innerWidth, scale, inset.cornerRadius);
    g.setColour (juce::Colour (0x15ffffff));
    g.fillRoundedRectangle (inset.half, inset.half + inset.innerHeight, inset.innerWidth, scale, inset.cornerRadius);
}

juce::Path NuvexLookAndFeel::valueTextPath (const juce::String& text, juce::Rectangle<float> box) const
{
    juce::GlyphArrangement glyphs;
    // The glyphs become a path so the text can serve both as a clip cut-out and as a filled shape.
    glyphs.addFittedText (getInterFont (18.0f * scale, juce::Font::bold), text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), juce::Justification::centred, 1, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

void NuvexLookAndFeel::drawLinearBarSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, juce::Slider& slider)
{
    const auto inset = Nuvex::insetBoxFor (uiScaleFor (slider), slider.getWidth(), slider.getHeight());
    const float h = inset.half;
    const float innerW = inset.innerWidth;
    const float innerH = inset.innerHeight;

    juce::Rectangle<float> fill, regionA, regionB;
    // Centre mode applies only when the range reaches below zero and the name is not in the
    // fill-from-left list.
    const bool centreMode = slider.getMinimum() < 0.0 && ! fillsFromLeft (slider.getName());
    if (! centreMode)
    {
        // With an inset offset of 2, a sliderPos of 52 gives p = 50: fill from 2 to 50, empty
        // region from 50 to the track end.
        const float p = sliderPos - h;
        fill = { h, h, juce::jmax (p - h, 0.0f), innerH };
        regionA = { p, h, juce::jmax (h + innerW - p, 0.0f), innerH };
    }
    else
    {
        // The position is mapped onto the track so the centre value lands exactly on the centre
        // and draws no fill; sliderPos - h would leave a sliver of h pixels there.
        const float c = h + innerW * 0.5f;
        // Take x 0, width 100, offset 2 and inner width 96: c = 50, and sliderPos 75 gives p = 2 +
        // 0.75 * 96 = 74. That is a fill from 50 to 74 with empty regions 2 to 50 and 74 to 98. A
        // zero width puts p at the centre.
        const float p = width > 0 ? h + (sliderPos - (float) x) / (float) width * innerW : c;
        if (p > c)
        {
            fill = { c, h, p - c, innerH };
            regionA = { h, h, juce::jmax (c - h, 0.0f), innerH };
            regionB = { p, h, juce::jmax (h + innerW - p, 0.0f), innerH };
        }
        else if (p < c)
        {
            fill = { p, h, c - p, innerH };
            regionA = { h, h, juce::jmax (p - h, 0.0f), innerH };
            regionB = { c, h, juce::jmax (h + innerW - c, 0.0f), innerH };
        }
        else
        {
            // Exactly at the centre there is no fill, and the whole track is one empty region.
            regionA = inset.area();
        }
    }

    drawBarTrack (g, slider);

    // Centred on the bar and a fifth taller than it, so descenders are not clipped by the fit.
    const auto H = (float) slider.getHeight();
    // For a bar 30 high, the text box is 36 high and starts at y = -3.
    const float textHeight = (float) juce::roundToInt (1.2f * H);
    const juce::Rectangle<float> standardBox (0.0f, (float) juce::roundToInt ((H - textHeight) * 0.5f), (float) slider.getWidth(), textHeight);

    const bool editing = isSliderBeingEdited (slider);
    if (! editing)
    {
        const auto text = getBarSliderText (slider);
        // The slider's own thumb colour is used when it specifies one, otherwise the accent.
        const auto colour = slider.isColourSpecified (juce::Slider::thumbColourId) ? slider.findColour (juce::Slider::thumbColourId)
                                                                                   : accentColour;
        drawFillAndText (g, inset, fill, { regionA, regionB }, valueTextPath (text, standardBox), colour);
    }
    else
    {
        // While editing, the typed text from the property is laid out in the caller's box rather
        // than the standard one, always in the accent. With nothing typed, only the fill is drawn,
        // without text.
        const auto typed = slider.getProperties()["popupEditorText"].toString();
        if (typed.isNotEmpty())
        {
            const juce::Rectangle<float> callerBox ((float) x, (float) y, (float) width, (float) height);
            drawFillAndText (g, inset, fill, { regionA, regionB }, valueTextPath (typed, callerBox), accentColour);
        }
        else if (fill.getWidth() > 0.0f)
        {
            g.setColour (accentColour);
            insideTrack (g, inset, rectanglePath (fill), [&]
                         { g.fillRect (fill); });
        }
    }

    // The edge lines go on after the fill and text so they sit on top of both.
    drawBarEdgeLines (g, slider);

    if (editing)
    {
        g.setColour (accentColour);
        // A one-pixel accent outline around the track marks a slider being edited.
        g.strokePath (trackPath (inset), juce::PathStrokeType (1.0f));
    }
}

void NuvexLookAndFeel::drawTwoValueBarSlider (juce::Graphics& g, int x, int y, int width, int height, float minSliderPos, float maxSliderPos, juce::Slider& slider)
{
    const auto inset = Nuvex::insetBoxFor (uiScaleFor (slider), slider.getWidth(), slider.getHeight());
    drawBarTrack (g, slider);

    const auto H = (float) slider.getHeight();
    // The range spans the two thumb positions and the full height.
    const juce::Rectangle<float> range (minSliderPos, 0.0f, maxSliderPos - minSliderPos, H);
    const float textHeight = (float) juce::roundToInt (1.2f * H);
    const juce::Rectangle<float> standardBox (0.0f, (float) juce::roundToInt ((H - textHeight) * 0.5f), (float) slider.getWidth(), textHeight);
    // Both values are shown with two decimals, for example "0.25 - 0.75".
    const auto text = valueTextPath (juce::String (slider.getMinValue(), 2) + " - " + juce::String (slider.getMaxValue(), 2),
                                     standardBox);

    // Inside the range, the accent fill has the text cut out and the text is then filled black in
    // the same area, so the letters read black on the accent.
    if (range.getWidth() > 0.0f)
    {
        auto cutOut = rectanglePath (range);
        cutOut.addPath (text);
        cutOut.setUsingNonZeroWinding (false);
        g.setColour (accentColour);
        insideTrack (g, inset, cutOut, [&]
                     { g.fillRect (range); });
        g.setColour (juce::Colours::black);
        insideTrack (g, inset, rectanglePath (range), [&]
                     { g.fillPath (text); });
    }

    g.setColour (accentColour);
    // Left runs from x to the minimum thumb and right from the maximum thumb to x + width; the
    // text shows there in the accent over the track.
    const juce::Rectangle<float> left ((float) x, (float) y, minSliderPos - (float) x, (float) height);
    const juce::Rectangle<float> right (maxSliderPos, (float) y, (float) (x + width) - maxSliderPos, (float) height);
    for (const auto& side : { left, right })
        if (side.getWidth() > 0.0f)
            insideTrack (g, inset, rectanglePath (side), [&]
                         { g.fillPath (text); });

    drawBarEdgeLines (g, slider);
}

juce::String NuvexLookAndFeel::getBarSliderText (const juce::Slider& slider) const
{
    const auto value = slider.getValue();
    const auto interval = slider.getInterval();
    // The formatters win when enabled. Next, textFromValueFunction is used, but only for intervals
    // of 0.5 or more. Then whole numbers for intervals of 1 or more and for the two named
    // frequency sliders. Otherwise two decimals: interval 0.01 and value 3.14159 give "3.14" plus
    // the suffix.
    if (useFormattedValueText)
        return getSliderValueText (slider);
    if (interval >= 0.5 && slider.textFromValueFunction)
        return slider.textFromValueFunction (value);
    if (interval >= 1.0 || slider.getName() == "blendedFreq" || slider.getName() == "filter_freq")
        return juce::String (juce::roundToInt (value)) + slider.getTextValueSuffix();
    return juce::String (value, 2) + slider.getTextValueSuffix();
}

juce::String NuvexLookAndFeel::getSliderValueText (const juce::Slider& slider) const
{
    // The value is narrowed to float first. With no editor, it is shown with two decimals.
    const auto value = (float) slider.getValue();
    if (editor == nullptr)
        return juce::String (value, 2);

    const auto& name = slider.getName();
    const int displayType = name.getIntValue();
    // Only a name that is exactly an integer's text selects a display type: "7" goes to
    // formatValueText, while "07" or "gain" go to formatSliderValueText.
    if (name == juce::String (displayType))
        return Nuvex::formatValueText (displayType, value);
    return Nuvex::formatSliderValueText (name, value);
}

bool NuvexLookAndFeel::isSliderBeingEdited (const juce::Slider& slider) const
{
    const auto& editing = slider.getProperties()["popupEditing"];
    // A true popupEditing property wins. Otherwise only inputGain and names starting "ms_" or
    // "global_" ask the editor, and every other slider reports false.
    if (editing.isBool() && (bool) editing)
        return true;
    if (editor == nullptr)
        return false;
    const auto& name = slider.getName();
    if (name == "inputGain" || name.startsWith ("ms_") || name.startsWith ("global_"))
        return editor->isTextEditorActive (name);
    return false;
}
