#pragma once

#include "panels/PageServices.h"

#include <set>

namespace NuvexTest
{
/** The editor's services without an editor: a component stands in for the open group context
    menu, dismissals are counted and the text-editor answer is set by the test. */
class FakeEditorServices : public Nuvex::PageServices
{
public:
    juce::Component* getOpenContextMenu() const override { return openMenu; }

    void dismissContextMenu() override
    {
        if (openMenu != nullptr)
            ++dismissCount;
        openMenu = nullptr;
    }

    bool isTextEditorActive (const juce::String& key) const override { return activeTextEditorKeys.count (key) > 0; }

    NanoVGVectorScopeComponent* getGridView() override { return gridView; }

    juce::Component* openMenu = nullptr;
    int dismissCount = 0;
    std::set<juce::String> activeTextEditorKeys;
    NanoVGVectorScopeComponent* gridView = nullptr;
};
} // namespace NuvexTest
