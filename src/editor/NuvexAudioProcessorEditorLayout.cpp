/*
 * Derives the editor's scale from its size and layout mode and places the grid view, shelf, tab
 * bar, buttons, knobs and any open menu with it. resized() is the hub: it stores the size in the
 * processor, sets the scale everywhere, then runs the three placement steps. setLayoutScale and
 * cycleLayoutMode only change the mode and bounds and leave the rest to resized(), which JUCE
 * calls when setBounds changes the size.
 */
#include "editor/EditorLayout.h"
#include "editor/NuvexAudioProcessorEditor.h"
#include "ui/UiScale.h"

// The editor's layout: the size rules of its three modes and the placement of its children.

void NuvexAudioProcessorEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Only sizes EditorLayout accepts for this mode are stored, with the clamped mode beside them.
    if (EditorLayout::shouldRememberSize (w, h, layoutMode))
    {
        nuvexProcessor.editorWidth.exchange (w);
        nuvexProcessor.editorHeight.exchange (h);
        nuvexProcessor.editorWindowMode.exchange (EditorLayout::clampMode (layoutMode));
    }

    const auto scale = EditorLayout::uiScaleFor (w, h, layoutMode);
    // Stored before the placement steps below, which all read uiScale.
    uiScale = scale;
    gridView.viewScale = scale;
    lookAndFeel.scale = scale;
    // Main text is 20 design units high, e.g. 10 px at scale 0.5.
    lookAndFeel.scaledFontSize = 20.0f * scale;

    gridView.setBounds (0, 0, w, h);
    gridView.coverCrop = layoutMode != EditorLayout::square;
    requestViewFrame();

    layoutShelfAndTabBar();
    layoutGridViewElements();
    layoutOpenContextMenu();

    // Only tall and wide restyle the preset text and re-show the current tab's content inside the
    // shelf's new bounds.
    if (layoutMode == EditorLayout::tall || layoutMode == EditorLayout::wide)
    {
        presetLookAndFeel.scaledFontSize = 24.0f * scale;
        bottomShelf.showContent (tabManager.currentTab);
    }
}

void NuvexAudioProcessorEditor::layoutShelfAndTabBar()
{
    const auto placement = EditorLayout::shelfPlacementFor (layoutMode);
    tabBar.setVisible (placement.visible);
    bottomShelf.setVisible (placement.visible);
    // Hidden parts keep their old bounds.
    if (! placement.visible)
        return;

    const auto& bar = placement.tabBar;
    const auto& shelf = placement.shelf;
    // Placements are in design units, scaled by the uiScale that resized() has just set.
    tabBar.setBounds (Nuvex::scaledBounds (uiScale, bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight()));
    tabBar.setStripLayout (EditorLayout::tabStripWidth, EditorLayout::tabStripOffset, EditorLayout::tabStripHeight);
    bottomShelf.setBounds (Nuvex::scaledBounds (uiScale, shelf.getX(), shelf.getY(), shelf.getWidth(), shelf.getHeight()));
}

void NuvexAudioProcessorEditor::layoutGridViewElements()
{
    const auto s = uiScale;
    // Without a loaded panel image, the fallback size still gives the buttons bounds.
    const bool hasPanel = gridView.buttonsOnImage.isValid();
    const auto panelWidth = (float) (hasPanel ? gridView.buttonsOnImage.getWidth() : GridView::fallbackPanelImageWidth);
    const auto panelHeight = (float) (hasPanel ? gridView.buttonsOnImage.getHeight() : GridView::fallbackPanelImageHeight);
    gridView.layoutViewButtons (GridView::viewPanelLeft * s, GridView::panelTop * s, panelWidth * s, panelHeight * s);
    // The group panel is right-aligned: its left edge is groupPanelRight minus the panel width.
    gridView.layoutGroupButtons ((GridView::groupPanelRight - panelWidth) * s, GridView::panelTop * s, panelWidth * s, panelHeight * s);

    // The frame's centre, size and 45° rotation are fixed numbers, not multiplied by s like the
    // rectangles above.
    gridView.frameCentre = { 400.0f, 400.0f };
    gridView.frameSize = 506.84f;
    gridView.frameRotation = juce::MathConstants<float>::pi / 4.0f;
    gridView.frameValid = true;
    requestViewFrame();
    gridView.layoutKnobs (s);
}

void NuvexAudioProcessorEditor::applyLayoutAspectRatio()
{
    // With no constrainer, or for a mode EditorLayout calls invalid, the aspect is left as it was.
    if (auto* aspectConstrainer = getConstrainer(); aspectConstrainer != nullptr && EditorLayout::isValidMode (layoutMode))
        aspectConstrainer->setFixedAspectRatio (EditorLayout::aspectFor (layoutMode));
}

void NuvexAudioProcessorEditor::setLayoutScale (float sizeInPixels)
{
    const auto size = EditorLayout::sizeForLayoutScale (layoutMode, sizeInPixels);
    nuvexProcessor.editorWindowMode.exchange (EditorLayout::clampMode (layoutMode));
    gridView.setBackgroundImage (layoutMode == EditorLayout::wide ? wideBackground : squareTallBackground);
    gridView.shelfOn = layoutMode != EditorLayout::square;
    requestViewFrame();
    // Keeps x and y; resized() follows if the size changed.
    setBounds (getX(), getY(), size.x, size.y);
}

void NuvexAudioProcessorEditor::cycleLayoutMode()
{
    const int oldMode = layoutMode;
    // The target size comes from the old mode and the current size, before layoutMode moves on.
    const auto size = EditorLayout::layoutCycleSize (oldMode, getWidth(), getHeight());
    layoutMode = EditorLayout::nextMode (oldMode);
    nuvexProcessor.windowModeAutoSelected.store (true);
    // Set before setLayoutScale resizes, so the constrainer already holds the new mode's ratio.
    applyLayoutAspectRatio();
    setLayoutScale (size);
}
