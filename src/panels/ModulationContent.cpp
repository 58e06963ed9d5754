#include "panels/ModulationContent.h"

#include "modulation/ModulationMatrix.h"
#include "panels/ModulationPageLayout.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/AccentColorRegistry.h"
#include "ui/UiScale.h"

#include <cmath>

namespace Nuvex
{
namespace
{
    // Columns re-lay themselves out only for a scale change at least this large.
    constexpr float scaleTolerance = 0.0001f;

    /** A list inside its viewport: the viewport's width, at least its height, and the page's
        scale (the list lays itself out again only when that moved). */
    template <typename ScrollingColumn>
    void placeInViewport (ScrollingColumn& column, const juce::Viewport& viewport, float s)
    {
        column.setBounds (column.getX(), column.getY(), viewport.getWidth(), juce::jmax (viewport.getHeight(), column.getHeight()));
        if (std::abs (s - column.scale) >= scaleTolerance)
        {
            column.scale = s;
            column.lookAndFeel->scale = s;
            column.resized();
        }
    }

    void placeScaled (float uiScale, juce::Component& component, juce::Rectangle<float> area)
    {
        setScaledBounds (uiScale, component, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    /** A divider: a dark line with a light one beside it (right of it, or below it). */
    void drawDivider (juce::Graphics& g, juce::Rectangle<float> darkLine, juce::Point<float> lightOffset)
    {
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (darkLine);
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRect (darkLine + lightOffset);
    }
} // namespace

ModulationContent::ModulationContent (PageServices* editorServices, NuvexAudioProcessor& processorToShow)
    : BottomShelfContent (editorServices), processor (processorToShow), modulatorList (processorToShow), parameterList (editorServices, processorToShow), graph (processorToShow), targetList (processorToShow), lookAndFeel (std::make_unique<NuvexModulationLookAndFeel>())
{
    lookAndFeel->scale = 1.0f;
    AccentColorRegistry::getInstance().registerLookAndFeel (lookAndFeel.get(), 0, &processor.colorManager);

    targetList.editor = editor;

    for (auto* column : { (juce::Component*) &modulatorList, (juce::Component*) &parameterList, (juce::Component*) &graph, (juce::Component*) &targetList })
        column->setLookAndFeel (lookAndFeel.get());

    // No scroll bar ever shows; the wheel still scrolls the lists.
    modulatorViewport.setViewedComponent (&modulatorList, false);
    modulatorViewport.setScrollBarsShown (false, false, true, false);
    addAndMakeVisible (modulatorViewport);

    addAndMakeVisible (parameterList);
    addAndMakeVisible (graph);

    targetViewport.setViewedComponent (&targetList, false);
    targetViewport.setScrollBarsShown (false, false, true, false);
    addAndMakeVisible (targetViewport);

    // The target list's "Copy Target" fills the modulator list's target clipboard.
    targetList.onCopyTarget = [this] (std::vector<ModulationTarget> targets)
    { modulatorList.setCopiedTargets (std::move (targets)); };

    modulatorList.addListener (this);
    processor.colorManager.listeners.add (this);

    showGlobalColourInColumns();

    // The columns build from the engine as it is now, so a later check compares with this.
    builtFrom = readEngineSources();

    setPaintingIsUnclipped (true);
}

ModulationContent::~ModulationContent()
{
    stopTimer();
    modulatorList.removeListener (this);
    processor.colorManager.listeners.remove (this);
    AccentColorRegistry::getInstance().unregisterLookAndFeel (lookAndFeel.get());

    for (auto* column : { (juce::Component*) &modulatorList, (juce::Component*) &parameterList, (juce::Component*) &graph, (juce::Component*) &targetList })
        column->setLookAndFeel (nullptr);

    lookAndFeel.reset();
    // The members then go in reverse: viewports first, the columns after them.
}

//==============================================================================
void ModulationContent::modulatorSelected (int modulatorId)
{
    if (parameterList.selectedModulatorId != modulatorId)
    {
        parameterList.selectedModulatorId = modulatorId;
        parameterList.rebuildParameters();
    }

    if (graph.selectedModulatorId != modulatorId)
    {
        graph.selectedModulatorId = modulatorId;
        graph.repaint();
    }

    if (targetList.selectedModulatorId != modulatorId)
    {
        targetList.selectedModulatorId = modulatorId;
        targetList.rebuildTargets();
    }
}

void ModulationContent::targetsPasted (int modulatorId)
{
    if (targetList.selectedModulatorId == modulatorId)
        targetList.rebuildTargets();
}

void ModulationContent::showGlobalColourInColumns()
{
    const auto colour = processor.colorManager.getGlobalColor();
    modulatorList.accentColour = colour;
    modulatorList.lookAndFeel->setAccentColor (colour);
    modulatorList.repaint();
    parameterList.setAccentColor (colour);
    graph.setAccentColor (colour);
    targetList.setAccentColor (colour);
}

void ModulationContent::colorsChanged()
{
    if (! isShowing())
    {
        pendingColourChange = true;
        return;
    }

    showGlobalColourInColumns();

    // The registry listens to nothing itself: without this the page's look keeps its first colour.
    AccentColorRegistry::getInstance().applyColor (lookAndFeel.get());
    repaint();
}

void ModulationContent::visibilityChanged()
{
    // The timer runs while the page is meant to show; each tick checks that it really does, so a
    // page made visible before its editor reached the desktop still starts checking.
    if (! isVisible())
    {
        stopTimer();
        return;
    }

    startTimer (engineCheckIntervalMs);

    if (! isShowing())
        return;

    if (pendingColourChange)
    {
        pendingColourChange = false;
        colorsChanged();
    }

    // Targets pasted or changed elsewhere appear (a full rebuild includes them).
    if (! rebuildIfEngineReplaced() && targetList.selectedModulatorId >= 0)
        targetList.rebuildTargets();
}

void ModulationContent::timerCallback()
{
    if (! isShowing())
        return;

    if (pendingColourChange)
    {
        pendingColourChange = false;
        colorsChanged();
    }

    rebuildIfEngineReplaced();
}

void ModulationContent::mouseDown (const juce::MouseEvent& e)
{
    handlePagePress (e);
}

//==============================================================================
std::vector<ModulationContent::BuiltSource> ModulationContent::readEngineSources() const
{
    auto& matrix = processor.modulationMatrix;
    std::vector<BuiltSource> sources;

    // One lock around both reads, so a host's swap cannot fall between the ids and the sources.
    const juce::ScopedLock sl (matrix.getLock());
    for (const auto id : matrix.getModulatorIds())
        sources.push_back ({ id, matrix.getModulator (id) });
    return sources;
}

bool ModulationContent::engineDiffersFrom (const std::vector<BuiltSource>& current) const
{
    if (current.size() != builtFrom.size())
        return true;

    for (size_t i = 0; i < current.size(); ++i)
    {
        const auto& now = current[i];
        const auto& then = builtFrom[i];
        if (now.id != then.id || now.source.owner_before (then.source) || then.source.owner_before (now.source))
            return true;
    }
    return false;
}

bool ModulationContent::rebuildIfEngineReplaced()
{
    auto current = readEngineSources();
    if (! engineDiffersFrom (current))
        return false;

    rebuildColumnsFromEngine (std::move (current));
    return true;
}

void ModulationContent::rebuildColumnsFromEngine (std::vector<BuiltSource> current)
{
    // Taken first: a swap after this read is found by the next check.
    builtFrom = std::move (current);

    const auto panelIdBefore = parameterList.selectedModulatorId;
    const auto targetIdBefore = targetList.selectedModulatorId;

    // A rename in progress would name whatever source now has that id.
    modulatorList.hideRenameEditor();

    // The list's fix-up picks a valid id and reports it; columns it moved are rebuilt by then.
    modulatorList.rebuildItemLayout (modulatorList.getWidth());
    modulatorList.repaint();

    if (parameterList.selectedModulatorId == panelIdBefore)
        parameterList.rebuildParameters();
    if (targetList.selectedModulatorId == targetIdBefore)
        targetList.rebuildTargets();
    graph.repaint();
}

//==============================================================================
void ModulationContent::resized()
{
    // A page without area has no layout: the scale would be zero.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto s = (float) getWidth() / 800.0f;
    const auto areas = modulationPageAreas (modulationPanelDesignHeight ((float) getHeight(), s));

    lookAndFeel->scale = s;
    const auto u = uiScaleOf (*this);

    placeScaled (u, modulatorViewport, areas.modulatorViewport);
    placeInViewport (modulatorList, modulatorViewport, s);

    placeScaled (u, targetViewport, areas.targetViewport);
    placeInViewport (targetList, targetViewport, s);

    // The graph and the panel lay out from their scale, so it is stored before their bounds; if
    // the bounds stay the same their own resized would not run, so it is called here.
    {
        const auto scaleMoved = graph.scale != s;
        const auto before = graph.getBounds();
        graph.scale = s;
        graph.dropdownLookAndFeel->scale = s;
        placeScaled (u, graph, areas.graph);
        if (scaleMoved && graph.getBounds() == before)
            graph.resized();
    }
    {
        const auto scaleMoved = parameterList.scale != s;
        const auto before = parameterList.getBounds();
        parameterList.scale = s;
        placeScaled (u, parameterList, areas.parameterPanel);
        if (scaleMoved && parameterList.getBounds() == before)
            parameterList.resized();
    }
}

void ModulationContent::paint (juce::Graphics& g)
{
    const auto s = uiScaleOf (*this);
    const auto H = modulationPanelDesignHeight ((float) getHeight(), s);
    if (H <= 0.0f)
        return;

    const auto areas = modulationPageAreas (H);
    const auto px = [s] (float designUnits)
    { return std::floor (designUnits * s + 0.5f); };
    const auto line = [s] (float designUnits)
    { return std::floor (designUnits * s) + 0.5f; };

    const auto L = px (areas.panel.getX()), T = px (areas.panel.getY());
    const auto R = px (areas.panel.getRight()), B = px (areas.panel.getBottom());

    juce::Path panel;
    panel.addRoundedRectangle (L, T, R - L, B - T, juce::jmax (7.0f * s, 1.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff222630), 0.0f, T, juce::Colour (0xff1f232c), 0.0f, B, false));
    g.fillPath (panel);

    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (panel);
        g.setColour (juce::Colour (0x1affffff));
        g.fillRect (juce::Rectangle<float> (L, T, R - L, 1.0f));
    }
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (panel);
        g.setColour (juce::Colour (0x38000000));
        g.fillRect (juce::Rectangle<float> (L, B - s, R - L, s));
    }

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (panel);

    for (const auto x : { areas.targetHeader.getX(), areas.parameterPanel.getX() })
        if (B > T)
            drawDivider (g, { (float) (int) line (x), T, 1.0f, B - T }, { 1.0f, 0.0f });

    const auto drawRowDivider = [&] (float y, float fromX, float toX)
    {
        const auto X1 = line (fromX), X2 = line (toX);
        if (X2 > X1)
            drawDivider (g, { X1, (float) (int) line (y), X2 - X1, 1.0f }, { 0.0f, 1.0f });
    };

    drawRowDivider (areas.parameterPanel.getY(), areas.parameterPanel.getX(), areas.panel.getRight());

    g.setFont (NuvexLookAndFeel::getInterFont (20.0f * s, juce::Font::bold));
    g.setColour (juce::Colours::white);
    const std::pair<const char*, juce::Rectangle<float>> headers[] = { { "Modulators", areas.modulatorHeader }, { "Targets", areas.targetHeader } };
    for (const auto& [text, header] : headers)
    {
        const juce::Rectangle<float> area (px (header.getX()), px (header.getY()), px (header.getRight()) - px (header.getX()), px (header.getBottom()) - px (header.getY()));
        g.drawText (text, area, juce::Justification::centred, true);
    }

    drawRowDivider (areas.modulatorHeader.getBottom(), areas.modulatorHeader.getX(), areas.targetHeader.getRight());
}
} // namespace Nuvex
