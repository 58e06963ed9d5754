#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class ColorManager;

namespace Nuvex
{
constexpr int transferCurvePointCount = 4096;
using TransferCurve = std::array<float, transferCurvePointCount>;

/** The input of curve point i: a ramp from -1 to 1, or one cycle of a sine in waveform mode. */
float transferCurveInput (int pointIndex, bool waveformMode);

/** The waveshaper's output for each input point at a normalised drive 0..1 (squared, as the
    processor squares its amount parameters), with neutral bias, offset and character, each
    clamped to -1..1. Codes the dispatcher does not know pass the input through. */
void computeTransferCurve (int algorithmCode, float amount, bool waveformMode, TransferCurve& curve);

/** The group page's picture of a distortion unit: its waveshaper's transfer curve, or the
    waveform one sine cycle becomes; a left click switches between them. Message thread. */
class UnitVisualizer : public juce::Component
{
public:
    static constexpr float amountTolerance = 0.001f; // smaller changes are not redrawn

    UnitVisualizer() = default;

    /** An algorithm code, category << 8 | index. */
    void setAlgorithm (int code);
    /** Normalised drive, kept within 0..1; non-finite values are ignored. */
    void setAmount (float amount);
    /** 0..3 picks the curve colour; other indexes are ignored. */
    void setGroupIndex (int index);

    int getAlgorithm() const noexcept { return algorithmCode; }
    float getAmount() const noexcept { return amount; }
    int getGroupIndex() const noexcept { return groupIndex; }
    bool isWaveformMode() const noexcept { return waveformMode; }
    /** True from a change until the next paint recomputes the curve. */
    bool isCurveStale() const noexcept { return curveStale; }
    const TransferCurve& getCurve() const noexcept { return curve; }

    /** The processor's colour model, set by the group page; null draws the default blue. */
    ColorManager* colorSource = nullptr;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    void markStale();
    void drawModeIcon (juce::Graphics& g, float scale) const;

    int algorithmCode = 0;
    float amount = 0.5f;
    int groupIndex = 0;
    bool waveformMode = false;
    TransferCurve curve {};
    bool curveStale = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitVisualizer)
};
} // namespace Nuvex
