#include "Pictures.h"

#include "gridview/GridViewKnobArc.h"

namespace NuvexPictures
{
juce::Colour baseHue (float saturation, float brightness, float alpha)
{
    return juce::Colour::fromHSV (195.0f / 360.0f, saturation, brightness, alpha);
}

std::vector<Picture> allPictures (juce::Typeface::Ptr nameFace)
{
    const auto always = [] (auto draw)
    {
        return [draw] (juce::Image& i)
        {
            draw (i);
            return true;
        };
    };
    // Each knob's arc opens towards the corner or edge it sits at.
    return {
        { "UI_BGFull.png", 800, 1440, [nameFace] (juce::Image& i)
          { return drawBackground (i, { 0, 0, 800, 800 }, { 0, 888, 800, 520 }, nameFace); } },
        { "UI_BGFull_Wide.png", 1600, 800, [nameFace] (juce::Image& i)
          { return drawBackground (i, { 0, 0, 800, 800 }, { 800, 108, 800, 659 }, nameFace); } },
        { "Slider_TL.png", 2035, 1850, always ([] (juce::Image& i)
                                               { drawKnobStrip (i, 185, GridView::topLeftStripOpening); }) },
        { "Slider_BL.png", 2035, 1850, always ([] (juce::Image& i)
                                               { drawKnobStrip (i, 185, GridView::bottomLeftStripOpening); }) },
        { "Slider_ML.png", 4080, 3060, always ([] (juce::Image& i)
                                               { drawKnobStrip (i, 340, GridView::middleLeftStripOpening); }) },
        // Only the view buttons' lit panel carries the icons. The group buttons show the panels
        // mirrored and have no icons: their lit face is a picture of its own.
        { "Nuvex_UI_Buttons_On.png", 200, 200, always ([] (juce::Image& i)
                                                       { drawButtonPanel (i, 1.0f, true); }) },
        { "Nuvex_UI_Group_Buttons_On.png", 200, 200, always ([] (juce::Image& i)
                                                             { drawButtonPanel (i, 1.0f, false); }) },
        { "Nuvex_UI_Buttons_Half.png", 200, 200, always ([] (juce::Image& i)
                                                         { drawButtonPanel (i, 0.45f, false); }) },
        { "Falloff.png", 671, 671, always (drawFalloff) },
        { "CombFilterAtlas.png", 800, 40400, always (drawCombAtlas) },
    };
}
} // namespace NuvexPictures
