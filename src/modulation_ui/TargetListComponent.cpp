/*
 * Shows and edits the routes of the selected modulator. There is one row per parameter target,
 * then one row per meta target (a route into another modulator's setting), each row a name above a
 * depth bar, followed by a "+" area. rebuildTargets copies the routes under the matrix lock and
 * then builds the rows. Each row keeps a TargetRowSource naming the route it was built for, and
 * every depth write, removal or copy first checks it with matches under the lock; when the route
 * has changed, the action is dropped and the list rebuilds. Menus go through a replaceable
 * presenter, and the add menu's item ids encode either a position in menuParameterIds or a
 * modulator and one of its settings.
 */
#include "modulation_ui/TargetListComponent.h"

#include "modulation/ModulationMatrix.h"
#include "modulation_ui/TargetNames.h"
#include "processor/NuvexAudioProcessor.h"
#include "ui/Alerts.h"
#include "ui/UiScale.h"

#include <cmath>
#include <map>

namespace ModulationUI
{
// Converts a percentage to a depth from -1 to 1. For example, 150 gives 1, −25 gives −0.25, and
// NaN gives nothing.
std::optional<float> depthFromSliderValue (double percent)
{
    if (! std::isfinite (percent))
        return std::nullopt;
    return juce::jlimit (-1.0f, 1.0f, (float) (percent / 100.0));
}

bool TargetRowSource::matches (const ModulationMatrix& matrix) const
{
    // A meta row matches only while the same position still routes to the same target modulator
    // and setting.
    if (isMeta)
    {
        const auto found = matrix.metaTargets.find (modulatorId);
        // A missing modulator entry or an index out of range means the row is stale.
        if (found == matrix.metaTargets.end() || index < 0 || index >= (int) found->second.size())
            return false;
        const auto& meta = found->second[(size_t) index];
        return meta.targetModulatorId == targetModulatorId && meta.parameterName == parameterName;
    }

    const auto found = matrix.targets.find (modulatorId);
    if (found == matrix.targets.end() || index < 0 || index >= (int) found->second.size())
        return false;
    // Once an earlier route is removed, later routes shift down, so the row built for index 1
    // finds a different parameter there and no longer matches.
    return found->second[(size_t) index].parameterId == parameterId;
}

//==============================================================================
DepthAttachment::DepthAttachment (ModulationMatrix& matrix, TargetRowSource rowSource, juce::Slider& depthSlider)
    : engine (matrix), source (std::move (rowSource)), slider (depthSlider)
{
    slider.addListener (this);
}

DepthAttachment::~DepthAttachment()
{
    slider.removeListener (this);
}

void DepthAttachment::sliderValueChanged (juce::Slider* changed)
{
    if (changed != &slider)
        return;

    const auto depth = depthFromSliderValue (slider.getValue());
    // A non-finite slider value is ignored and writes nothing.
    if (! depth.has_value())
        return;

    bool stale = false;
    {
        // The check and the write happen under one lock, so a state load cannot replace the
        // targets between them.
        const juce::ScopedLock sl (engine.getLock());
        if (source.matches (engine))
        {
            engine.targets[source.modulatorId][(size_t) source.index].depth = *depth;
            engine.rebuildRoutingSnapshot();
        }
        else
        {
            stale = true;
        }
    }

    // Called after the lock is released. The handler must not delete the rows at once, because
    // this call runs inside the slider's own callback.
    if (stale && onStale != nullptr)
        onStale();
}

void DepthAttachment::updateFromTarget()
{
    const auto current = engine.getTargets (source.modulatorId);
    // A stale index leaves the slider unchanged. The depth is stored as a fraction and shown as a
    // percentage.
    if (source.index >= 0 && source.index < (int) current.size())
        slider.setValue (current[(size_t) source.index].depth * 100.0, juce::dontSendNotification);
}

//==============================================================================
namespace
{
    // The vertical distance in design units from one row's top to the next. After the last row the
    // shorter step leads to the "+" area.
    constexpr float rowStep = 76.0f;
    constexpr float lastRowStep = 70.0f;

    // Wave and noise sources get depth bars from 0 to 100% rather than from −100 to 100%.
    bool isUnipolarType (int type)
    {
        return type == Modulation::ModulatorType::wave || type == Modulation::ModulatorType::noise;
    }

    // The meta route is copied together with its label, so the rows can be built after the lock is
    // released.
    struct MetaRowInfo
    {
        MetaTarget target;
        juce::String label;
    };
} // namespace

TargetListComponent::TargetListComponent (NuvexAudioProcessor& owner)
    : accentColour (owner.colorManager.getGlobalColor()), lookAndFeel (std::make_unique<NuvexModulationLookAndFeel>()), processor (owner), menuPresenter (&ModulatorListComponent::showAsynchronously)
{
    lookAndFeel->setAccentColor (accentColour);
    lookAndFeel->scale = 1.0f;
}

TargetListComponent::~TargetListComponent()
{
    // The rows, with their attachments and sliders, are destroyed here, before any member is.
    rows.clear();
}

ModulationMatrix& TargetListComponent::getMatrix() const
{
    return processor.modulationMatrix;
}

juce::Colour TargetListComponent::getGroupColour (int group) const
{
    return processor.colorManager.getGroupColor (group);
}

void TargetListComponent::setMenuPresenter (MenuPresenter presenter)
{
    menuPresenter = std::move (presenter);
}

// Every menu takes the panel's look-and-feel. With no presenter the menu is dropped and `onResult`
// never runs.
void TargetListComponent::present (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> onResult)
{
    menu.setLookAndFeel (lookAndFeel.get());
    if (menuPresenter != nullptr)
        menuPresenter ({ std::move (menu), std::move (options), std::move (onResult) });
}

void TargetListComponent::scheduleRebuild()
{
    // Never rebuild from inside a slider's own callback: the rows own that slider.
    if (rebuildPending)
        return;

    rebuildPending = true;
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<TargetListComponent> (this)]
                                     {
                                         // Does nothing if the list was deleted, or if a direct
                                         // rebuild already cleared the flag.
                                         if (safeThis != nullptr && safeThis->rebuildPending)
                                             safeThis->rebuildTargets(); });
}

//==============================================================================
void TargetListComponent::rebuildTargets()
{
    // Clearing the flag makes a rebuild that is already queued do nothing.
    rebuildPending = false;
    rows.clear();

    if (selectedModulatorId < 0)
    {
        repaint();
        return;
    }

    auto& matrix = getMatrix();
    std::vector<ModulationTarget> parameterTargets;
    std::vector<MetaRowInfo> metaRows;
    bool unipolar = false;
    {
        // The parameter and meta routes are read under one lock, so both lists come from the same
        // state.
        const juce::ScopedLock sl (matrix.getLock());
        parameterTargets = matrix.getTargets (selectedModulatorId);
        // With no modulator for the id, the rows stay bipolar.
        if (const auto source = matrix.getModulator (selectedModulatorId))
            unipolar = isUnipolarType (source->getType());

        const auto found = matrix.metaTargets.find (selectedModulatorId);
        if (found != matrix.metaTargets.end())
        {
            for (const auto& meta : found->second)
            {
                MetaRowInfo info { meta, "???" };
                if (const auto target = matrix.getModulator (meta.targetModulatorId))
                {
                    auto name = matrix.getModulatorName (meta.targetModulatorId);
                    // A modulator without a name is labelled with its type name.
                    if (name.isEmpty())
                        name = getModulatorTypeName (target->getType());
                    info.label = name + " " + target->getParameterDisplayName (meta.parameterName);
                }
                metaRows.push_back (std::move (info));
            }
        }
    }

    // Parameter rows come first with indices 0 to count − 1; meta rows are numbered after them.
    const auto parameterCount = (int) parameterTargets.size();
    for (int k = 0; k < parameterCount; ++k)
        createParameterRow (parameterTargets[(size_t) k], k, unipolar);

    for (int j = 0; j < (int) metaRows.size(); ++j)
    {
        createMetaRow (metaRows[(size_t) j].target, j, parameterCount);
        // createMetaRow leaves the label empty, so the text gathered under the lock is set here.
        rows.getLast()->nameLabel.setText (metaRows[(size_t) j].label, juce::dontSendNotification);
    }

    // resized computes addButtonBounds, and the height below is derived from it.
    resized();

    // In design units, two rows put the "+" area at 5 + 76 + 70 = 151, and it is 38 tall; the
    // height adds a 5-unit margin below it.
    const auto newHeight = addButtonBounds.getBottom() + (int) (5.0f * scale);
    if (newHeight != getHeight())
        setSize (getWidth(), newHeight);
    repaint();
}

void TargetListComponent::createParameterRow (const ModulationTarget& target, int index, bool unipolar)
{
    auto* row = rows.add (std::make_unique<TargetRow>());
    row->rowIndex = index;
    row->isMeta = false;
    // The source records the modulator id, that this is a parameter route, its position and its
    // parameter id. The meta fields are set to −1 and empty.
    row->source = { selectedModulatorId, false, index, target.parameterId, -1, {} };

    auto& label = row->nameLabel;
    label.setText (getTargetRowName (target.parameterId), juce::dontSendNotification);
    label.setFont (NuvexLookAndFeel::getInterFont (18.0f * scale, juce::Font::bold));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (label);

    auto& slider = row->depthSlider;
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Steps of 0.1%; unipolar sources cannot go negative.
    slider.setRange (unipolar ? 0.0 : -100.0, 100.0, 0.1);
    slider.setTextValueSuffix ("%");
    // Setting the value without a notification means building a row writes nothing back to the
    // matrix.
    slider.setValue (target.depth * 100.0, juce::dontSendNotification);
    slider.setLookAndFeel (lookAndFeel.get());
    const auto group = getTargetGroupIndex (target.parameterId);
    // A parameter outside every group keeps the look-and-feel's thumb colour.
    if (group >= 0)
        slider.setColour (juce::Slider::thumbColourId, getGroupColour (group));
    addAndMakeVisible (slider);
    slider.setTooltip ("Modulation depth (-100% to +100%)");

    makeWholeRowOpenItsMenu (*row);

    // The attachment receives a copy of the row's source, and from then on it writes every depth
    // change.
    row->attachment = std::make_unique<DepthAttachment> (getMatrix(), row->source, slider);
    // A stale write only queues a rebuild, because deleting rows here would delete the calling
    // slider.
    row->attachment->onStale = [this]
    { scheduleRebuild(); };
    // Reads the depth from the matrix again, replacing the value copied during the rebuild.
    row->attachment->updateFromTarget();
}

void TargetListComponent::createMetaRow (const MetaTarget& target, int index, int parameterCount)
{
    auto* row = rows.add (std::make_unique<TargetRow>());
    // `rowIndex` counts across all rows, while the source's index is the position within this
    // modulator's meta list.
    row->rowIndex = parameterCount + index;
    row->isMeta = true;
    row->source = { selectedModulatorId, true, index, {}, target.targetModulatorId, target.parameterName };

    const auto global = processor.colorManager.getGlobalColor();
    auto& label = row->nameLabel;
    label.setFont (NuvexLookAndFeel::getInterFont (18.0f * scale, juce::Font::bold));
    // Meta names use the global colour, while parameter names are white.
    label.setColour (juce::Label::textColourId, global);
    label.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (label);

    auto& slider = row->depthSlider;
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Meta routes are always bipolar.
    slider.setRange (-100.0, 100.0, 0.1);
    slider.setTextValueSuffix ("%");
    slider.setValue (target.depth * 100.0, juce::dontSendNotification);
    slider.setLookAndFeel (lookAndFeel.get());
    slider.setColour (juce::Slider::thumbColourId, global);
    addAndMakeVisible (slider);

    makeWholeRowOpenItsMenu (*row);

    // The slider reference stays valid for as long as its row; the source is copied into the
    // handler.
    slider.onValueChange = [this, source = row->source, &slider]
    { writeMetaDepth (source, slider.getValue()); };
}

void TargetListComponent::makeWholeRowOpenItsMenu (TargetRow& row)
{
    // The name lets every click through to the list, and the depth bar hands over its right
    // click (its drags stay its own), so a right click anywhere on the row opens the row's menu.
    row.nameLabel.setInterceptsMouseClicks (false, false);
    // The row's current position is looked up when clicked. A row that is no longer in the list
    // gives −1 and opens nothing.
    row.depthSlider.onRightClick = [this, &row]
    {
        if (const auto index = rows.indexOf (&row); index >= 0)
            showRowMenu (index);
    };
}

void TargetListComponent::writeMetaDepth (const TargetRowSource& source, double percent)
{
    const auto depth = depthFromSliderValue (percent);
    if (! depth.has_value())
        return;

    auto& matrix = getMatrix();
    {
        const juce::ScopedLock sl (matrix.getLock());
        // The route is matched under the lock, as DepthAttachment does for parameter rows.
        if (source.matches (matrix))
        {
            matrix.metaTargets[source.modulatorId][(size_t) source.index].depth = *depth;
            matrix.rebuildRoutingSnapshot();
            return;
        }
    }
    // A deferred rebuild, because this runs inside the slider's value callback.
    scheduleRebuild();
}

//==============================================================================
void TargetListComponent::resized()
{
    // The scale is copied to the look-and-feel before the check, so it always holds the latest
    // value.
    lookAndFeel->scale = scale;
    if (scale <= 0.0f)
        return;

    const auto font = NuvexLookAndFeel::getInterFont (18.0f * scale, juce::Font::bold);
    // W is the width in design units.
    const auto W = (float) getWidth() / scale;
    const auto uiScale = Nuvex::uiScaleOf (*this);
    auto y = 5.0f;

    for (int i = 0; i < rows.size(); ++i)
    {
        auto& row = *rows.getUnchecked (i);
        // The row spans from 10 to W − 10 and is 71 tall. The 20×20 remove box sits 30 units in
        // from the right edge.
        row.rowBounds = Nuvex::scaledBounds (uiScale, 10.0f, y, W - 20.0f, 71.0f);
        row.removeBounds = Nuvex::scaledBounds (uiScale, W - 30.0f, y + 7.0f, 20.0f, 20.0f);
        // The label stops 34 units short of the row's right edge, which leaves room for the remove
        // box.
        Nuvex::setBoundsAsTranslation (row.nameLabel, Nuvex::scaledBounds (uiScale, 10.0f, y + 5.0f, W - 44.0f, 24.0f).toFloat());
        Nuvex::setBoundsAsTranslation (row.depthSlider, Nuvex::scaledBounds (uiScale, 10.0f, y + 29.0f, W - 20.0f, 30.0f).toFloat());
        // The font is replaced only when the scale has changed it.
        if (row.nameLabel.getFont() != font)
            row.nameLabel.setFont (font);
        y += (i == rows.size() - 1) ? lastRowStep : rowStep;
    }

    // Without a selection there is no "+" area, and clicks cannot hit it.
    addButtonBounds = selectedModulatorId >= 0 ? Nuvex::scaledBounds (uiScale, 10.0f, y, W - 20.0f, 38.0f) : juce::Rectangle<int>();
}

void TargetListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::transparentBlack);

    for (auto* row : rows)
    {
        const auto bottom = row->rowBounds.getBottom();
        // A dark line and then a faint light line form the divider under each row.
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (0, bottom, getWidth(), 1);
        g.setColour (juce::Colour (0x15ffffff));
        g.fillRect (0, bottom + 1, getWidth(), 1);
    }
}

void TargetListComponent::paintOverChildren (juce::Graphics& g)
{
    g.setFont (NuvexLookAndFeel::getInterFont (20.0f * scale, juce::Font::bold));

    for (auto* row : rows)
    {
        // Rows not yet laid out have empty remove bounds and get no "x".
        if (row->removeBounds.getWidth() <= 0)
            continue;

        auto colour = juce::Colours::white;
        // Meta rows have no group, so their "x" stays white.
        const auto group = row->isMeta ? -1 : getTargetGroupIndex (row->source.parameterId);
        if (group >= 0)
            colour = getGroupColour (group);
        g.setColour (colour);
        g.drawText ("x", row->removeBounds, juce::Justification::centred, false);
    }

    if (selectedModulatorId >= 0 && addButtonBounds.getWidth() > 0)
    {
        g.setColour (accentColour);
        g.drawText ("+", addButtonBounds, juce::Justification::centred, false);
    }
}

void TargetListComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();

    // The "+" area takes any button before the rows are checked.
    if (addButtonBounds.contains (position))
    {
        showParameterSelector();
        return;
    }

    // A right click on a row opens its menu; a right click anywhere else does nothing.
    if (e.mods.isRightButtonDown())
    {
        for (int i = 0; i < rows.size(); ++i)
            if (rows.getUnchecked (i)->rowBounds.contains (position))
            {
                showRowMenu (i);
                return;
            }
        return;
    }

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = *rows.getUnchecked (i);
        // A left click on the "x" removes that row's route.
        if (row.removeBounds.contains (position))
        {
            removeTarget (i);
            return;
        }
        // A press elsewhere inside a row does nothing.
        if (row.rowBounds.contains (position))
            return;
    }

    // A press outside every row and outside the "+" area ends text entry.
    juce::Component::unfocusAllComponents();
}

void TargetListComponent::showRowMenu (int row)
{
    // The source is copied, so the menu result is checked against the route this row was built for
    // even if the rows were rebuilt meanwhile.
    const auto source = rows.getUnchecked (row)->source;

    juce::PopupMenu menu;
    // Copying is offered only for parameter routes.
    menu.addItem (copyTargetItem, "Copy Target", ! source.isMeta);
    menu.addSeparator();
    menu.addItem (deleteTargetItem, "Delete Target");

    // The SafePointer drops the result if the list has been deleted before the menu returns.
    present (std::move (menu), juce::PopupMenu::Options().withTargetComponent (this), [safeThis = juce::Component::SafePointer<TargetListComponent> (this), source] (int result)
             {
                 if (safeThis == nullptr)
                     return;
                 if (result == deleteTargetItem)
                     safeThis->removeRoute (source);
                 else if (result == copyTargetItem && ! source.isMeta)
                     safeThis->copyRoute (source); });
}

void TargetListComponent::removeTarget (int row)
{
    // An index outside the rows only refreshes the list.
    if (row >= 0 && row < rows.size())
        removeRoute (rows.getUnchecked (row)->source);
    else
        rebuildTargets();
}

void TargetListComponent::removeRoute (const TargetRowSource& source)
{
    auto& matrix = getMatrix();
    {
        // The route may have moved since the rows were built; then only the rebuild happens.
        const juce::ScopedLock sl (matrix.getLock());
        // A route that no longer matches is not removed, but the list is still rebuilt.
        if (source.matches (matrix))
        {
            if (source.isMeta)
                matrix.removeMetaTarget (source.modulatorId, source.index);
            else
                matrix.removeTarget (source.modulatorId, source.index);
        }
    }
    rebuildTargets();
}

void TargetListComponent::copyRoute (const TargetRowSource& source)
{
    std::vector<ModulationTarget> copied;
    auto& matrix = getMatrix();
    {
        const juce::ScopedLock sl (matrix.getLock());
        // The route is copied under the lock and handed on after the lock is released.
        if (source.matches (matrix))
            copied.push_back (matrix.targets[source.modulatorId][(size_t) source.index]);
    }

    // A stale route causes a rebuild. With no onCopyTarget set, the copy is dropped.
    if (copied.empty())
        rebuildTargets();
    else if (onCopyTarget != nullptr)
        onCopyTarget (std::move (copied));
}

//==============================================================================
void TargetListComponent::showParameterSelector()
{
    if (selectedModulatorId < 0)
        return;

    // The ids are refilled on every open, so item id n means menuParameterIds[n − 1] for this
    // menu.
    menuParameterIds.clear();
    juce::PopupMenu menu;
    addGroupItems (menu);
    addGridItems (menu);
    addGlobalItems (menu);
    addModulatorItems (menu);

    // The menu opens at the "+" area, converted to screen coordinates.
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (addButtonBounds));
    present (std::move (menu), options, [safeThis = juce::Component::SafePointer<TargetListComponent> (this)] (int result)
             {
                 if (safeThis != nullptr)
                     safeThis->handleParameterMenuResult (result); });
}

namespace
{
    void addParameterItem (juce::PopupMenu& menu, juce::StringArray& ids, const juce::String& parameterId)
    {
        // The item id is the list size after the add, so the first item is id 1.
        ids.add (parameterId);
        menu.addItem (ids.size(), getTargetDisplayName (parameterId));
    }
} // namespace

void TargetListComponent::addGroupItems (juce::PopupMenu& root)
{
    // 4 groups × 13 suffixes give ids 1 to 52, the grid gives 53 and 54, and the global items 55
    // to 65. All of them must stay below firstModulatorItemId.
    static constexpr const char* suffixes[] = { "PosX", "PosY", "Hue", "FoldAmount", "ClipAmount", "Bias", "Pan", "_mix", "_gain", "_radius", "_filter_freq", "_filter_resonance", "_filter_stage" };

    juce::PopupMenu groups;
    for (int n = 1; n <= 4; ++n)
    {
        juce::PopupMenu group;
        for (auto* suffix : suffixes)
            addParameterItem (group, menuParameterIds, "group" + juce::String (n) + suffix);
        groups.addSubMenu ("Group " + juce::String (n), group);
    }
    root.addSubMenu ("Groups", groups);
}

void TargetListComponent::addGridItems (juce::PopupMenu& root)
{
    juce::PopupMenu grid;
    addParameterItem (grid, menuParameterIds, "gridX");
    addParameterItem (grid, menuParameterIds, "gridY");
    root.addSubMenu ("Grid", grid);
}

void TargetListComponent::addGlobalItems (juce::PopupMenu& root)
{
    juce::PopupMenu global;
    addParameterItem (global, menuParameterIds, "globalHue");
    addParameterItem (global, menuParameterIds, "msSideGain");

    juce::PopupMenu eq;
    for (auto* band : { "Low", "Mid", "High" })
    {
        juce::PopupMenu bandMenu;
        for (auto* setting : { "Gain", "Freq", "Q" })
            addParameterItem (bandMenu, menuParameterIds, juce::String ("globalEq") + band + setting);
        eq.addSubMenu (band, bandMenu);
    }
    global.addSubMenu ("Global EQ", eq);
    root.addSubMenu ("Global", global);
}

void TargetListComponent::addModulatorItems (juce::PopupMenu& root)
{
    if (selectedModulatorId < 0)
        return;

    juce::PopupMenu modulators;
    auto& matrix = getMatrix();
    {
        const juce::ScopedLock sl (matrix.getLock());
        std::map<int, int> countOfType;

        // The loop stops at the shorter of the two parallel vectors.
        for (size_t i = 0; i < matrix.modulatorIds.size() && i < matrix.sources.size(); ++i)
        {
            const auto id = matrix.modulatorIds[i];
            const auto& source = matrix.sources[i];
            if (source == nullptr)
                continue;

            const auto type = source->getType();
            // The position is counted before any skip, so default labels number every modulator of
            // a type, including the selected one.
            const auto positionInType = countOfType[type]++;
            if (id == selectedModulatorId)
                continue;

            const auto settings = source->getModulatableParameters();
            if (settings.isEmpty())
                continue;

            auto label = matrix.getModulatorName (id);
            if (label.isEmpty())
                label = getModulatorTypeName (type) + " " + juce::String (positionInType + 1);

            // A setting that would close a cycle is still shown but disabled.
            const auto enabled = ! matrix.wouldCreateCycle (selectedModulatorId, id);
            // Item id = firstModulatorItemId + 100 × modulator id + setting index. For example,
            // modulator 3, setting 2 gives firstModulatorItemId + 302.
            const auto baseId = firstModulatorItemId + 100 * id;

            // A modulator with a single setting gets one flat item instead of a submenu.
            if (settings.size() == 1)
            {
                modulators.addItem (baseId, label + " " + source->getParameterDisplayName (settings[0]), enabled);
                continue;
            }

            juce::PopupMenu perSetting;
            for (int s = 0; s < settings.size(); ++s)
                perSetting.addItem (baseId + s, source->getParameterDisplayName (settings[s]), enabled);
            modulators.addSubMenu (label, perSetting, enabled);
        }
    }

    // The separator and submenu are added only when some modulator offers settings.
    if (modulators.getNumItems() > 0)
    {
        root.addSeparator();
        root.addSubMenu ("Modulators", modulators);
    }
}

void TargetListComponent::handleParameterMenuResult (int menuItemId)
{
    // 0 means the menu was dismissed, and a lost selection ignores the result.
    if (menuItemId <= 0 || selectedModulatorId < 0)
        return;

    auto& matrix = getMatrix();

    if (menuItemId < firstModulatorItemId)
    {
        // The id must still be covered by the ids recorded when the menu was built.
        if (menuItemId > menuParameterIds.size())
            return;

        // New routes start at depth 0.5. The matrix refuses a route once the modulator is at its
        // target limit.
        if (matrix.addTarget (selectedModulatorId, menuParameterIds[menuItemId - 1], 0.5f))
            rebuildTargets();
        else
            Nuvex::Alerts::showWarning ("Target Limit Reached",
                                        "Cannot add more targets to this modulator.\n\nMaximum: " + juce::String (ModulationMatrix::maxTargetsPerSource)
                                            + " targets per modulator.\nRemove existing targets to add new ones.",
                                        this);
        return;
    }

    // This reverses the encoding: firstModulatorItemId + 302 gives modulator 3, setting 2.
    const auto targetId = (menuItemId - firstModulatorItemId) / 100;
    const auto settingIndex = (menuItemId - firstModulatorItemId) % 100;

    juce::String settingName;
    if (const auto target = matrix.getModulator (targetId))
    {
        const auto settings = target->getModulatableParameters();
        if (settingIndex < settings.size())
            settingName = settings[settingIndex];
    }
    // A modulator that has gone, or a setting index past its list, adds nothing.
    if (settingName.isEmpty())
        return;

    if (! matrix.addMetaTarget (selectedModulatorId, targetId, settingName, 0.5f))
        Nuvex::Alerts::showWarning ("Cannot Add Meta-Target", "This connection would create a circular dependency, or the target is invalid.", this);
    // The list rebuilds whether or not the meta route was added.
    rebuildTargets();
}

void TargetListComponent::setAccentColor (juce::Colour colour)
{
    accentColour = colour;
    lookAndFeel->setAccentColor (colour);

    for (auto* row : rows)
    {
        // Meta rows keep the global colour they were built with.
        if (row->isMeta)
            continue;
        const auto group = getTargetGroupIndex (row->source.parameterId);
        if (group >= 0)
            row->depthSlider.setColour (juce::Slider::thumbColourId, getGroupColour (group));
    }
    repaint();
}
} // namespace ModulationUI
