#pragma once

#include <juce_graphics/juce_graphics.h>

/** The arithmetic of the editor's 16 ms refresh: how the scope samples are scaled and smoothed
    for display, how the trace fades with activity and how group levels and drive points move.
    Pure functions; the editor's timer applies them. */
namespace EditorTimer
{
/** The display scale that undoes the stereo width: 1 / max(width, 0.25) kept in 0.5..4. */
float widthCompensation (float msWidth) noexcept;

/** Multiplies every sample of both channels by the gain. */
void applyGain (float* left, float* right, int count, float gain) noexcept;

/** The largest magnitude over both channels; 0 for none. */
float peakOf (const float* left, const float* right, int count) noexcept;

/** The next smoothed scope gain for a peak: towards 0.5 / peak (0.1..10; 1 for near silence),
    keeping 85 % of the old gain while rising and 30 % while falling. */
float nextAutoGain (float currentGain, float peak) noexcept;

/** The next activity level: towards 1 while active, else 0, taking 85 % of the distance while
    rising and 3 % while falling. */
float nextActivity (float currentActivity, bool active) noexcept;

/** Whether the scope counts as active: the host's play state once the transport has changed at
    least once, else whether the peak is audible. */
bool isScopeActive (bool transportChanged, bool playing, float peak) noexcept;

/** The next shown group level for a measured level: towards clamp(2 x level, 0, 1), 71.65 % of
    the distance while rising and 15.4 % while falling. */
float nextGroupLevel (float shownLevel, float measuredLevel) noexcept;

/** A group's drive point in diamond coordinates from its modulated fold and clip amounts. */
juce::Point<float> drivePointFor (float foldAmount, float clipAmount) noexcept;
} // namespace EditorTimer
