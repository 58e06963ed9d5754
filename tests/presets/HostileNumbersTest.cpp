#include "presets/PresetTestSupport.h"

// Numbers in preset files that JUCE's own conversions would gather into an int and overflow: an
// exponent of many digits, as a JSON number or as text.

using PresetTestSupport::TemporaryHomeTest;

namespace
{
class HostileNumbers : public TemporaryHomeTest
{
protected:
    GroupPreset loadGroup (const std::string& parametersJson)
    {
        const auto file = home.getChildFile ("hostile.nuvexgroup");
        writeFile (file, R"({"version": "1.0", "type": "NuvexGroupPreset", "name": "Hostile", "parameters": )" + parametersJson + "}");
        return PresetManager::loadGroupPreset (file);
    }
};
} // namespace

TEST_F (HostileNumbers, ANumberWithALongExponentMakesTheFileUnreadable)
{
    EXPECT_TRUE (loadGroup (R"({"foldAmount": 1.5e99999999999})").name.isEmpty());
    EXPECT_TRUE (loadGroup (R"({"foldAmount": 1.5e-9530010042915344})").name.isEmpty());

    // Exponents as any writer writes them still load.
    const auto usual = loadGroup (R"({"foldAmount": 2.5e-1, "bias": 1E+0})");
    EXPECT_EQ (usual.name, "Hostile");
    EXPECT_FLOAT_EQ (usual.foldAmount, 0.25f);
    EXPECT_FLOAT_EQ (usual.bias, 1.0f);
}

TEST_F (HostileNumbers, TextWithALongExponentIsReadWithoutOverflow)
{
    const auto preset = loadGroup (R"({"foldAmount": "1e99999999999", "mix": "4e-99999999999", "bias": "0.5"})");
    ASSERT_EQ (preset.name, "Hostile");
    EXPECT_EQ (preset.foldAmount, GroupPreset().foldAmount); // not finite: absent
    EXPECT_EQ (preset.mix, 0.0f); // too small: zero, not the default 1
    EXPECT_FLOAT_EQ (preset.bias, 0.5f);
}
