#include "Pictures.h"

namespace NuvexPictures
{
juce::Colour baseHue (float saturation, float brightness, float alpha)
{
    return juce::Colour::fromHSV (195.0f / 360.0f, saturation, brightness, alpha);
}

std::vector<Picture> allPictures()
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // Each knob's arc opens towards the corner or edge it sits at (angles clockwise from 12 o'clock).
    return {
        { "UI_BGFull.png", 800, 1440, [] (juce::Image& i)
          { drawBackground (i, { 0, 0, 800, 800 }, { 0, 888, 800, 520 }); } },
        { "UI_BGFull_Wide.png", 1600, 800, [] (juce::Image& i)
          { drawBackground (i, { 0, 0, 800, 800 }, { 800, 108, 800, 659 }); } },
        { "Slider_TL.png", 2035, 1850, [pi] (juce::Image& i)
          { drawKnobStrip (i, 185, -0.25f * pi); } },
        { "Slider_BL.png", 2035, 1850, [pi] (juce::Image& i)
          { drawKnobStrip (i, 185, -0.75f * pi); } },
        { "Slider_ML.png", 4080, 3060, [pi] (juce::Image& i)
          { drawKnobStrip (i, 340, -0.5f * pi); } },
        { "Nuvex_UI_Buttons_On.png", 200, 200, [] (juce::Image& i)
          { drawButtonPanel (i, 1.0f); } },
        { "Nuvex_UI_Buttons_Half.png", 200, 200, [] (juce::Image& i)
          { drawButtonPanel (i, 0.45f); } },
        { "Falloff.png", 671, 671, drawFalloff },
        { "CombFilterAtlas.png", 800, 40400, drawCombAtlas },
    };
}
} // namespace NuvexPictures
