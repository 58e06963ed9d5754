#include "panels/GlobalContent.h"

namespace Nuvex
{
bool GlobalContent::isOverControl (juce::Point<int> position) const
{
    for (auto* child : getChildren())
        if (dynamic_cast<juce::Slider*> (child) != nullptr && child->getBoundsInParent().contains (position))
            return true;
    return false;
}
} // namespace Nuvex
