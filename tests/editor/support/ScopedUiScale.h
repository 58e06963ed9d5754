#pragma once

#include "editor/UiScale.h"

namespace NuvexTest
{
/** Sets the process-wide scale for one test and puts the previous value back. */
class ScopedUiScale
{
public:
    explicit ScopedUiScale (float scale)
        : previous (Nuvex::uiScale)
    {
        Nuvex::uiScale = scale;
    }

    ~ScopedUiScale() { Nuvex::uiScale = previous; }

    ScopedUiScale (const ScopedUiScale&) = delete;
    ScopedUiScale& operator= (const ScopedUiScale&) = delete;

private:
    float previous;
};
} // namespace NuvexTest
