#include "processor/NuvexAudioProcessor.h"
#include <gtest/gtest.h>

#include <cstring>

// Blocks a host might hand over that are almost a saved state: they must change nothing and never
// make the reader step outside the block (a sanitizer build sees any such step).

namespace
{
std::string savedStateTextWithGridAt (float gridX)
{
    NuvexAudioProcessor source;
    auto* parameter = source.parameters.getParameter ("gridX");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (gridX));
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return std::string (static_cast<const char*> (block.getData()) + 8); // after the header
}

// The block format of a saved state: a magic number, the text length, the text and a zero.
juce::MemoryBlock blockOf (const std::string& text)
{
    juce::MemoryBlock block;
    const juce::uint32 header[] { 0x21324356, (juce::uint32) text.size() };
    block.append (header, sizeof (header));
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

float gridXAfterLoading (const std::string& text)
{
    NuvexAudioProcessor restored;
    const auto block = blockOf (text);
    restored.setStateInformation (block.getData(), (int) block.getSize());
    return restored.parameters.getRawParameterValue ("gridX")->load();
}
} // namespace

TEST (MalformedState, TextThatIsNotUtf8ChangesNothing)
{
    const auto text = savedStateTextWithGridAt (0.9f);
    const auto firstElementEnd = text.find ("/>");
    ASSERT_NE (firstElementEnd, std::string::npos);

    const std::string malformedSequences[] {
        "\x80", // a lone continuation byte
        "\xe1t", // a three-byte lead before ASCII
        "\xe1\xe1\xe1\xe1t", // leads in a row
        "\xf8\x80\x80\x80\x80", // the lead of a five-byte form
    };

    for (const auto& bytes : malformedSequences)
    {
        // In an attribute value, and dangling at the end of a text cut short after an element.
        const auto inValue = text.substr (0, firstElementEnd) + " note=\"" + bytes + "\"" + text.substr (firstElementEnd);
        const auto dangling = text.substr (0, firstElementEnd + 2) + bytes.substr (0, 1);
        EXPECT_FLOAT_EQ (gridXAfterLoading (inValue), 0.5f) << (int) (unsigned char) bytes[0];
        EXPECT_FLOAT_EQ (gridXAfterLoading (dangling), 0.5f) << (int) (unsigned char) bytes[0];
    }

    // Valid UTF-8 in the same place still loads.
    const auto accented = text.substr (0, firstElementEnd) + " note=\"\xc3\xa9t\xc3\xa9\"" + text.substr (firstElementEnd);
    EXPECT_FLOAT_EQ (gridXAfterLoading (accented), 0.9f);
}

// Saved values are text; a long exponent once reached JUCE's own conversion, which gathers it in an
// int and overflows. Too large a magnitude is no value (the default), too small a one is zero.
TEST (MalformedState, ValuesWithOverflowingExponentsAreReadWithoutJucesConversion)
{
    const auto gridXAfterLoadingValue = [] (const char* value)
    {
        std::string text = "<Parameters stateVersion=\"4\"><PARAM id=\"gridX\" value=\"";
        text += value;
        text += "\"/></Parameters>";
        return gridXAfterLoading (text);
    };

    EXPECT_FLOAT_EQ (gridXAfterLoadingValue ("1e-99999999999"), 0.0f);
    EXPECT_FLOAT_EQ (gridXAfterLoadingValue ("5e99999999999"), 0.5f);
    EXPECT_FLOAT_EQ (gridXAfterLoadingValue ("0.25"), 0.25f);
}
