#pragma once

#include "ui/NuvexLookAndFeel.h"

#include <vector>

/** The look of the preset browser and of the alerts its operations open: flat text editors,
    outlined combo boxes and alert boxes framed in the accent colour. Fonts, scale and accent come
    from the base. Alert windows made through this look-and-feel (an alert whose associated
    component uses it) are drawn by it. Message thread only. */
class NuvexPresetLookAndFeel : public NuvexLookAndFeel
{
public:
    NuvexPresetLookAndFeel() = default;
    ~NuvexPresetLookAndFeel() override;

    /** Line thickness of k design units: round(k x uiScale) kept in 1..8 pixels. */
    static int lineThickness (float uiScale, float designUnits);

    /** The rectangle a line of the given thickness is drawn on so that it stays inside w x h. */
    static juce::Rectangle<float> insetRectangle (int width, int height, int thickness);

    // Text editors
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // Alert windows
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1, const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    /** Puts a window this look-and-feel did not make (a dialog built by hand) on it; the window
        falls back to the default look when this one goes first. */
    void styleWindow (juce::Component& window);

    // Combo boxes
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    // Alert windows live on the desktop and can outlive the page that opened them.
    std::vector<juce::Component::SafePointer<juce::Component>> styledWindows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvexPresetLookAndFeel)
};
