#include "presets/PresetInputLimits.h"

bool PresetInputLimits::readText (const juce::File& file, juce::String& text)
{
    text.clear();

    if (! file.existsAsFile())
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    // Read one byte past the limit rather than trusting the reported size: devices and growing
    // files report sizes that do not match what they deliver.
    juce::MemoryBlock data;
    const auto bytesRead = stream.readIntoMemoryBlock (data, maxFileBytes + 1);

    if (bytesRead > maxFileBytes || stream.getStatus().failed())
        return false;

    text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    return true;
}

juce::var PresetInputLimits::parseJson (const juce::String& text)
{
    return measureJson (text).isAcceptable() ? juce::JSON::parse (text) : juce::var();
}

bool PresetInputLimits::isAcceptableXml (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return false;

    return xmlDepth (text, maxXmlDepth) <= maxXmlDepth;
}
