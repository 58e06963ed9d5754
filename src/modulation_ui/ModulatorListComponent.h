#pragma once

#include "modulation/ModulationTargets.h"
#include "modulation_ui/NuvexModulationLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class NuvexAudioProcessor;
class ModulationMatrix;

namespace ModulationUI
{
/** The name of a source type code as rows, default names and the type menu show it: "LFO",
    "Noise", "Audio", "ADSR", "MIDI"; "Unknown" for any other code. */
juce::String getModulatorTypeName (int type);

/** The word the creation-failure alert uses for a type code ("WAVE", "NOISE", ...); empty for
    an unknown code. */
juce::String getModulatorAlertWord (int type);

/**
    The MOD page's left column: one row per modulation source in creation order (name, enable
    circle, delete cross) and an add row below. Selects, renames, enables, copies, pastes, adds
    and removes modulators, and tells its listeners which modulator is selected.

    Message thread only. A host may replace the whole modulation set-up on its own thread while
    the list is open, so every read and write of the matrix goes through its locking accessors
    (or holds its lock), and every id is looked up again before it is used.
*/
class ModulatorListComponent : public juce::Component,
                               public juce::TextEditor::Listener
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** -1 means no modulator. */
        virtual void modulatorSelected (int modulatorId) = 0;
        /** Paste Targets added at least one target to this modulator. */
        virtual void targetsPasted (int modulatorId) { juce::ignoreUnused (modulatorId); }
    };

    /** One row, in list pixels. */
    struct ItemLayout
    {
        int id = -1;
        int indexWithinType = 0; // 0-based among the rows of the same type, in list order
        int type = 0;
        juce::Rectangle<int> rowBounds, deleteBounds, enableBounds;
    };

    /** A popup menu about to be shown; `onResult` gets the chosen item id (0 when dismissed). */
    struct MenuRequest
    {
        juce::PopupMenu menu;
        juce::PopupMenu::Options options;
        std::function<void (int)> onResult;
    };

    using MenuPresenter = std::function<void (MenuRequest)>;
    using Clock = std::function<juce::uint32()>;

    /** A second click on the same row within this many milliseconds starts a rename. */
    static constexpr juce::uint32 doubleClickMs = 400;

    static constexpr float rowHeight = 38.0f;
    static constexpr float topMargin = 5.0f;

    explicit ModulatorListComponent (NuvexAudioProcessor&);
    ~ModulatorListComponent() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override {}

    void selectModulator (int id);
    int getSelectedModulatorId() const noexcept { return selectedModulatorId; }

    void rebuildItemLayout (int width);
    const std::vector<ItemLayout>& getItems() const noexcept { return items; }
    juce::Rectangle<int> getAddButtonBounds() const noexcept { return addButtonBounds; }

    juce::String getModulatorDisplayName (int id, int type, int indexWithinType);

    void startRename (int id);
    void commitRename();
    void hideRenameEditor();
    juce::TextEditor* getRenameEditor() const noexcept { return renameEditor.get(); }

    void showTypeSelectionMenu();
    void showItemContextMenu (int modulatorId, juce::Point<int> screenPosition);

    void addModulator (int type);
    void copyModulator (int id);
    void copyTargets (int id);
    void pasteModulator();
    void pasteTargets (int id);

    /** Fills the target clipboard from elsewhere (the target list's "Copy Target"). */
    void setCopiedTargets (std::vector<ModulationTarget> targetsToCopy);

    bool hasCopiedModulatorData() const noexcept { return hasCopiedModulator; }
    bool hasCopiedTargetData() const noexcept { return hasCopiedTargets; }

    /** Where menus go; `showAsynchronously` by default. Tests answer them instead. */
    void setMenuPresenter (MenuPresenter presenter);

    /** Shows the menu without a modal loop; the answer arrives later, or never. */
    static void showAsynchronously (MenuRequest request);

    /** The double-click clock; `juce::Time::getMillisecondCounter` by default. */
    void setClock (Clock newClock);

    /** Pages set it to their width / 800 and then call `resized()`. */
    float scale = 1.0f;
    juce::Colour accentColour;
    std::unique_ptr<NuvexModulationLookAndFeel> lookAndFeel;

private:
    ModulationMatrix& getMatrix() const;
    const ItemLayout* findItem (int id) const;
    void notifySelection (int id);
    void handleTypeMenuResult (int result);
    void handleItemMenuResult (int modulatorId, int result);
    void present (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> onResult);

    NuvexAudioProcessor& processor;
    int selectedModulatorId = -1;
    juce::ListenerList<Listener> listeners;

    std::vector<ItemLayout> items;
    juce::Rectangle<int> addButtonBounds;

    int copiedType = 0;
    juce::ValueTree copiedParameters { "CopiedParams" };
    std::vector<ModulationTarget> copiedModulatorTargets;
    bool hasCopiedModulator = false;

    std::vector<ModulationTarget> copiedTargets;
    bool hasCopiedTargets = false;

    std::unique_ptr<juce::TextEditor> renameEditor;
    int renamingModulatorId = -1;
    juce::uint32 lastClickTime = 0;
    int lastClickedModulatorId = -1;

    MenuPresenter menuPresenter;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorListComponent)
};
} // namespace ModulationUI
