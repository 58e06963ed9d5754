#pragma once

#include "editor/EditorServices.h"

namespace Nuvex
{
/** The page of one processing group (0..3) on the GRID page. */
class GroupPanel : public juce::Component
{
public:
    GroupPanel (EditorServices*, int group)
        : groupIndex (group) {}

    int getGroupIndex() const { return groupIndex; }

    void updateGroupColor() {}
    void saveGroupPreset() {}
    void loadGroupPreset() {}

private:
    int groupIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupPanel)
};
} // namespace Nuvex
