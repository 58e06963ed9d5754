/*
 * Owns a row of FloatTabButtons of equal design width and keeps one of them selected through
 * setSelectedIndex. Each tab's onClick selects its own index and then reports it through
 * onTabSelected. resized places the tabs with layoutTabStrip and sets their font, shape and
 * dividers by position. paintOverChildren outlines the tab at contextMenuTabIndex in its indicator
 * fill colour when that tab is unselected and has an indicator colour.
 */
#include "ui/GenericTabBar.h"

#include "ui/KeepOffKeyboard.h"
#include "ui/NuvexLookAndFeel.h"
#include "ui/UiScale.h"

#include <cmath>

namespace Nuvex
{
namespace
{
    const juce::Colour innerDividerColour { 0xff1a1a1a };

    // Rounds halves up: 2.5 becomes 3 and -2.5 becomes -2.
    int roundedEdge (float pixels) { return (int) std::floor (pixels + 0.5f); }
} // namespace

std::vector<juce::Rectangle<int>> layoutTabStrip (int count, float designWidth, float xOffset, int heightPx, float scale)
{
    std::vector<juce::Rectangle<int>> bounds;
    // Any non-positive input yields no rectangles; the negated comparisons also reject NaN widths
    // and scales.
    if (count <= 0 || ! (designWidth > 0.0f) || heightPx <= 0 || ! (scale > 0.0f))
        return bounds;

    const float tabWidth = designWidth / (float) count;
    const float designHeight = (float) heightPx / scale;
    // The height goes to design units and back, then is rounded to whole pixels.
    const int height = roundedEdge (scale * designHeight);
    for (int i = 0; i < count; ++i)
    {
        // Edges come from rounded cumulative positions rather than rounded widths, so tabs meet
        // with no gaps. Three tabs over 100 units at scale 1 get edges 0, 33, 67 and 100.
        const int left = roundedEdge (scale * ((float) i * tabWidth + xOffset));
        const int right = roundedEdge (scale * ((float) (i + 1) * tabWidth + xOffset));
        bounds.emplace_back (left, 0, right - left, height);
    }
    return bounds;
}

int tabShapeFor (int index, int count, bool roundTopCornersOnly)
{
    // A lone tab rounds all four corners whatever roundTopCornersOnly says.
    if (count == 1)
        return onlyTab;
    if (index == 0)
        return roundTopCornersOnly ? firstTabTopOnly : firstTab;
    if (index == count - 1)
        return roundTopCornersOnly ? lastTabTopOnly : lastTab;
    return middleTab;
}

GenericTabBar::GenericTabBar (const std::vector<juce::String>& names, EditorServices* editor)
{
    keepOffKeyboard (*this);
    for (const auto& name : names)
    {
        auto* tab = tabs.add (new FloatTabButton (name, editor));
        const int index = tabs.size() - 1;
        // The index is captured by value when the tab is made, and the lambda holds this; the bar
        // owns the tabs, so the lambdas die with them.
        tab->onClick = [this, index]
        {
            setSelectedIndex (index);
            if (onTabSelected)
                onTabSelected (index);
        };
        addAndMakeVisible (tab);
    }

    // The first tab starts selected.
    if (! tabs.isEmpty())
    {
        tabs[0]->selected = true;
        tabs[0]->repaint();
    }
}

GenericTabBar::~GenericTabBar()
{
    // Deleting the tabs first destroys the lambdas that hold this, while the rest of the bar still
    // exists.
    tabs.clear();
    onTabSelected = nullptr;
}

void GenericTabBar::setSelectedIndex (int index)
{
    // An out-of-range index is ignored and the selection stays as it was.
    if (! juce::isPositiveAndBelow (index, tabs.size()))
        return;

    selectedIndex = index;
    for (int i = 0; i < tabs.size(); ++i)
    {
        auto* tab = tabs[i];
        // Only tabs whose state actually changes are repainted.
        if (tab->selected != (i == index))
        {
            tab->selected = (i == index);
            tab->repaint();
        }
    }
}

void GenericTabBar::setAccentColor (juce::Colour colour)
{
    for (auto* tab : tabs)
    {
        tab->accentColour = colour;
        tab->repaint();
    }
}

void GenericTabBar::setTabIndicatorColor (int index, juce::Colour colour)
{
    if (! juce::isPositiveAndBelow (index, tabs.size()))
        return;

    auto* tab = tabs[index];
    tab->indicatorColour = colour;
    // Once set, hasIndicatorColour stays true; nothing here clears it.
    tab->hasIndicatorColour = true;
    tab->repaint();
}

void GenericTabBar::resized()
{
    const float s = uiScaleOf (*this);
    const int count = tabs.size();
    const auto bounds = layoutTabStrip (count, designWidth, xOffset, getHeight(), s);
    if (bounds.empty())
        return;

    const auto font = NuvexLookAndFeel::getInterFont (20.0f * s, juce::Font::plain);
    for (int i = 0; i < count; ++i)
    {
        auto* tab = tabs[i];
        // Clears any transform so the bounds are plain pixels.
        tab->setTransform ({});
        tab->setBounds (bounds[(size_t) i]);

        // Every tab but the last gets the inner divider. The last tab draws no divider and keeps
        // its own divider colour.
        const bool divider = i != count - 1;
        const auto dividerColour = divider ? innerDividerColour : tab->rightDividerColour;
        const int shape = tabShapeFor (i, count, roundTopCornersOnly);
        // Repaints only when something drawn has changed.
        const bool changed = tab->font != font || tab->showRightDivider != divider
                             || tab->rightDividerColour != dividerColour || tab->shape != shape;
        tab->font = font;
        tab->showRightDivider = divider;
        tab->rightDividerColour = dividerColour;
        tab->shape = shape;
        if (changed)
            tab->repaint();
    }
}

void GenericTabBar::paintOverChildren (juce::Graphics& g)
{
    const int index = contextMenuTabIndex;
    // Any index outside the tabs, for example a negative one, draws no outline.
    if (! juce::isPositiveAndBelow (index, tabs.size()))
        return;

    const auto* tab = tabs[index];
    if (tab->selected || ! tab->hasIndicatorColour)
        return;

    const float s = uiScaleOf (*this);
    const float lineWidth = (float) juce::jmax (borderThickness (s), 1);
    // Except on the first tab the outline reaches left over the previous tab's divider.
    const bool isFirst = tab->shape == firstTab || tab->shape == firstTabTopOnly;
    // The reach rounds up, so at scale 1.5 it is 5 pixels.
    const float reach = isFirst ? 0.0f : std::ceil (3.0f * s);
    // The radius is pulled in by half the line width so the stroke's outer edge matches the tab's
    // own corner radius.
    const float radius = juce::jmax (juce::jmax (7.0f * s, 1.0f) - lineWidth / 2.0f, 0.0f);
    const auto area = tab->getBounds().toFloat();
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (tab->getIndicatorFillColour());
    // A middle tab has no rounded corners, so it gets four straight bars, with the left one moved
    // back by the reach.
    if (tab->shape == middleTab)
    {
        g.fillRect (x - reach, y, w + reach, lineWidth);
        g.fillRect (x - reach, y + h - lineWidth, w + reach, lineWidth);
        g.fillRect (x - reach, y, lineWidth, h);
        g.fillRect (x + w - lineWidth, y, lineWidth, h);
        return;
    }

    const bool topLeft = tab->shape == firstTab || tab->shape == onlyTab || tab->shape == firstTabTopOnly;
    const bool topRight = tab->shape == lastTab || tab->shape == onlyTab || tab->shape == lastTabTopOnly;
    const bool bottomLeft = tab->shape == firstTab || tab->shape == onlyTab;
    const bool bottomRight = tab->shape == lastTab || tab->shape == onlyTab;
    juce::Path outline;
    // Inset by half the line width, since a stroke is centred on its path; this keeps the line
    // inside the tab.
    outline.addRoundedRectangle (x - reach + lineWidth / 2.0f, y + lineWidth / 2.0f, w + reach - lineWidth, h - lineWidth, radius, radius, topLeft, topRight, bottomLeft, bottomRight);
    g.strokePath (outline, juce::PathStrokeType (lineWidth));
}
} // namespace Nuvex
