#pragma once

#include "modulation_ui/ModulationGraphComponent.h"
#include "modulation_ui/ModulatorListComponent.h"
#include "modulation_ui/NuvexModulationLookAndFeel.h"
#include "modulation_ui/ParameterListComponent.h"
#include "modulation_ui/TargetListComponent.h"
#include "panels/BottomShelfContent.h"
#include "processor/ColorManager.h"

#include <memory>
#include <vector>

class NuvexAudioProcessor;

namespace Modulation
{
class ModulationSource;
}

namespace Nuvex
{
/**
    The MOD page of the bottom shelf: the modulator list and the target list in scrolling
    columns, the output graph at the top right and the selected modulator's parameter panel
    below it. The page is the columns' only link: it hands the list's selection to the other
    three, carries the global colour to all of them and lays them out in design units.

    Message thread only. A host may replace every modulator and target from its own thread (a
    state restore) or a grid preset may do so while the page shows; a 16 ms check then finds
    sources the columns were not built from and rebuilds them.
*/
class ModulationContent : public BottomShelfContent,
                          public ModulationUI::ModulatorListComponent::Listener,
                          public ColorManager::Listener,
                          private juce::Timer
{
public:
    ModulationContent (PageServices* editorServices, NuvexAudioProcessor& processorToShow);
    ~ModulationContent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The list's selection (-1 none); only columns showing another id are rebuilt. */
    void modulatorSelected (int modulatorId) override;
    /** Rebuilds the target column when it shows the modulator the targets went to. */
    void targetsPasted (int modulatorId) override;

    /** Deferred while the page is hidden, applied when it is shown. */
    void colorsChanged() override;

    /** Rebuilds the columns when the engine's modulators are no longer the ones they were built
        from (ids or sources); returns whether it did. The timer calls it while the page shows. */
    bool rebuildIfEngineReplaced();

    static constexpr int engineCheckIntervalMs = 16;

    NuvexAudioProcessor& processor;

    // Member order is construction order; the destructor's order depends on it.
    bool pendingColourChange = false;
    ModulationUI::ModulatorListComponent modulatorList;
    ModulationUI::ParameterListComponent parameterList;
    ModulationUI::ModulationGraphComponent graph;
    ModulationUI::TargetListComponent targetList;
    juce::Viewport modulatorViewport, targetViewport;
    std::unique_ptr<NuvexModulationLookAndFeel> lookAndFeel;

private:
    /** An engine source as the columns last saw it; weak, so the page keeps no source alive,
        and compared by owner so a new source at a reused address still counts as new. */
    struct BuiltSource
    {
        int id;
        std::weak_ptr<Modulation::ModulationSource> source;
    };

    void timerCallback() override;
    /** The global colour as the accent of the four columns. */
    void showGlobalColourInColumns();

    std::vector<BuiltSource> readEngineSources() const;
    bool engineDiffersFrom (const std::vector<BuiltSource>& current) const;
    void rebuildColumnsFromEngine (std::vector<BuiltSource> current);

    std::vector<BuiltSource> builtFrom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationContent)
};
} // namespace Nuvex
