/*
 * Computes the About panel's layout from the panel size and a UI scale, in one pass with no state.
 * Vertical positions form a chain of offsets inside the content area, each design distance scaled
 * and rounded on its own by r. The card height follows from the last row plus padding and the
 * close button. At scale 1 the card is 410 high and at most 560 wide, centred in the panel.
 */
#include "panels/AboutLayout.h"

namespace Nuvex
{
AboutMetrics computeAboutMetrics (int width, int height, float s)
{
    // At s = 1.5, r (62) is 93 and r (32) is 48; rounding each term separately keeps every offset
    // a whole pixel.
    const auto r = [s] (float v)
    { return juce::roundToInt (v * s); };

    AboutMetrics m;
    const int version = r (62);
    const int description = version + r (32);
    const int firstSeparator = description + r (38);
    const int maker = firstSeparator + r (20);
    const int presets = maker + r (36);
    const int secondSeparator = presets + r (28) + r (12);
    const int platform = secondSeparator + r (16);

    const int contentHeight = platform + r (26);
    // Two 24 paddings, an 18 gap, a 24 gap and the 50-high button around the content: at s = 1
    // that is 140 + 270 = 410.
    const int cardHeight = 2 * r (24) + r (18) + r (24) + r (50) + contentHeight;
    // Leaves a 20-pixel margin on each side at s = 1 and never exceeds 560 wide.
    const int cardWidth = juce::jmin (width - r (40), r (560));
    m.card = { (width - cardWidth) / 2, (height - cardHeight) / 2, cardWidth, cardHeight };
    m.content = { m.card.getX() + r (48), m.card.getY() + r (24), cardWidth - 2 * r (48), cardHeight - 2 * r (24) };

    const auto row = [&m] (int offset, int rowHeight)
    { return juce::Rectangle<int> (m.content.getX(), m.content.getY() + offset, m.content.getWidth(), rowHeight); };
    m.title = row (0, r (58));
    m.version = row (version, r (32));
    m.description = row (description, r (28));
    m.maker = row (maker, r (34));
    m.presets = row (presets, r (28));
    m.platform = row (platform, r (26));

    // Separator thickness is the rounded scale but at least one pixel, so at s = 0.4 it is still
    // 1.
    const int t = juce::jmax (juce::roundToInt (s), 1);
    const int separatorWidth = (3 * m.content.getWidth()) / 4;
    const int separatorX = m.content.getX() + m.content.getWidth() / 2 - separatorWidth / 2;
    int index = 0;
    for (int offset : { firstSeparator, secondSeparator })
        m.separators[index++] = { separatorX, m.content.getY() + offset, separatorWidth, t };

    // The 170 x 50 button is centred horizontally and sits 24 above the card's bottom edge.
    m.closeButton = { m.card.getX() + cardWidth / 2 - r (170) / 2, m.card.getY() + cardHeight - r (24) - r (50), r (170), r (50) };

    m.titleSize = 48.0f * s;
    m.versionSize = 24.0f * s;
    m.descriptionSize = 22.0f * s;
    m.makerSize = 26.0f * s;
    m.presetsSize = 20.0f * s;
    m.platformSize = 20.0f * s;
    m.cornerRadius = 7.0f * s;
    m.lineThickness = s;
    return m;
}
} // namespace Nuvex
