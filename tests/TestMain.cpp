#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The system's code expects a live JUCE environment (message manager, typefaces), as a host or
// the standalone program would provide.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceEnvironment;
    return RUN_ALL_TESTS();
}
