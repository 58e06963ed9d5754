/*
 * Keeps one process-wide map from each look-and-feel to its role and colour model.
 * registerLookAndFeel stores the entry and applies its colour; applyColor re-reads the model's
 * current colour later.
 */
#include "ui/AccentColorRegistry.h"

#include "ui/NuvexLookAndFeel.h"

AccentColorRegistry& AccentColorRegistry::getInstance()
{
    // A function-local static, created on the first call.
    static AccentColorRegistry instance;
    return instance;
}

juce::Colour AccentColorRegistry::colourOf (const Registration& registration)
{
    if (registration.colours == nullptr)
        return juce::Colour (defaultAccent);
    if (registration.role == 0)
        return registration.colours->getGlobalColor();
    // Roles from 1 up to ColorManager::numGroups map to group index role − 1: role 3 reads
    // getGroupColor(2).
    if (registration.role >= 1 && registration.role <= ColorManager::numGroups)
        return registration.colours->getGroupColor (registration.role - 1);
    return juce::Colour (defaultAccent);
}

void AccentColorRegistry::registerLookAndFeel (NuvexLookAndFeel* lookAndFeel, int role, const ColorManager* colours)
{
    if (lookAndFeel == nullptr || colours == nullptr)
        return;
    const Registration registration { role, colours };
    // Registering again replaces the earlier role and model.
    registrations[lookAndFeel] = registration;
    lookAndFeel->setAccentColor (colourOf (registration));
}

void AccentColorRegistry::unregisterLookAndFeel (NuvexLookAndFeel* lookAndFeel) { registrations.erase (lookAndFeel); }

void AccentColorRegistry::applyColor (NuvexLookAndFeel* lookAndFeel)
{
    const auto entry = registrations.find (lookAndFeel);
    if (entry != registrations.end())
        lookAndFeel->setAccentColor (colourOf (entry->second));
}
