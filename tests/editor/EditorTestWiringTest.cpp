#include "editor/support/FakeEditorServices.h"
#include "editor/support/MessagePump.h"
#include "editor/support/Screenshots.h"
#include "ui/EmbeddedTypefaces.h"

#include <gtest/gtest.h>

namespace
{
// A white word in Inter on black, as the editor's widgets draw their texts.
class WordComponent : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (Nuvex::EmbeddedTypefaces::interSemiBold()).withHeight (24.0f));
        g.drawText ("Nuvex", getLocalBounds(), juce::Justification::centred);
    }
};
} // namespace

// The pieces every editor test leans on: a window on the X display, the message pump, the
// embedded faces, snapshots written as pictures and the stand-in for the editor's services.
TEST (EditorTestWiring, WindowPumpFontsAndSnapshots)
{
    WordComponent word;
    word.setSize (120, 40);
    word.addToDesktop (0);
    word.setVisible (true);

    bool asyncRan = false;
    juce::MessageManager::callAsync ([&asyncRan]
                                     { asyncRan = true; });
    EXPECT_TRUE (NuvexTest::pumpMessagesUntil ([&]
                                               { return asyncRan; },
                                               2000));

    const auto face = Nuvex::EmbeddedTypefaces::interSemiBold();
    ASSERT_NE (face, nullptr);
    EXPECT_TRUE (face->getName().containsIgnoreCase ("Inter"));

    const auto image = NuvexTest::snapshotOf (word);
    EXPECT_TRUE (NuvexTest::writeScreenshot (image, "EditorTestWiring_word"));
    float brightest = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            brightest = juce::jmax (brightest, NuvexTest::brightnessOf (NuvexTest::pixelAt (image, x, y)));
    EXPECT_GT (brightest, 0.9f) << "the word was drawn";
    EXPECT_FLOAT_EQ (NuvexTest::brightnessOf (NuvexTest::pixelAt (image, 0, 0)), 0.0f);

    NuvexTest::FakeEditorServices services;
    juce::Component menu;
    services.openMenu = &menu;
    Nuvex::EditorServices& editor = services;
    editor.dismissContextMenu();
    editor.dismissContextMenu();
    EXPECT_EQ (editor.getOpenContextMenu(), nullptr);
    EXPECT_EQ (services.dismissCount, 1);
}
