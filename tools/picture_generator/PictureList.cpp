#include "Pictures.h"

namespace NuvexPictures
{
juce::Colour baseHue (float saturation, float brightness, float alpha)
{
    return juce::Colour::fromHSV (195.0f / 360.0f, saturation, brightness, alpha);
}

std::vector<Picture> allPictures()
{
    return {
        { "Nuvex_UI_Buttons_On.png", 200, 200, [] (juce::Image& i)
          { drawButtonPanel (i, 1.0f); } },
        { "Nuvex_UI_Buttons_Half.png", 200, 200, [] (juce::Image& i)
          { drawButtonPanel (i, 0.45f); } },
        { "Falloff.png", 671, 671, drawFalloff },
    };
}
} // namespace NuvexPictures
