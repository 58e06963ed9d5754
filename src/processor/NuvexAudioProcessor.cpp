#include "processor/NuvexAudioProcessor.h"
#include "fonts/TypefaceCache.h"
#include "processor/ParameterLayout.h"

namespace
{
// Hosts can hand longer blocks than announced; up to this floor they are still processed.
constexpr int minimumBlockCapacity = 16384;
} // namespace

juce::AudioProcessor::BusesProperties NuvexAudioProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true);
}

NuvexAudioProcessor::NuvexAudioProcessor()
    : juce::AudioProcessor (makeBuses())
    , parameters (*this, nullptr, "Parameters", createParameterLayout())
    , modulationMatrix (parameters)
    , scopeFeed (editorVisible)
{
    // The store and the matrix's parameter numbering are fixed from here on, so the access the
    // audio thread and the displays use is taken once, before any other thread can read it.
    cache.cacheRawPointers (parameters);
    cache.cacheModulationPairs (parameters, modulationMatrix);
}

NuvexAudioProcessor::~NuvexAudioProcessor()
{
    stopTimer();
    cancelPendingUpdate();
    Nuvex::TypefaceCache::release();
}

const juce::String NuvexAudioProcessor::getName() const { return "Nuvex"; }

int NuvexAudioProcessor::blockCapacityFor (int maximumExpectedSamplesPerBlock)
{
    return juce::jmax (4 * juce::jmax (0, maximumExpectedSamplesPerBlock), minimumBlockCapacity);
}

double NuvexAudioProcessor::getTailLengthSeconds() const { return 0.01; }
bool NuvexAudioProcessor::acceptsMidi() const { return true; }
bool NuvexAudioProcessor::producesMidi() const { return false; }

bool NuvexAudioProcessor::hasEditor() const { return true; }

int NuvexAudioProcessor::getNumPrograms() { return 1; }
int NuvexAudioProcessor::getCurrentProgram() { return 0; }
void NuvexAudioProcessor::setCurrentProgram (int) {}

// VST3 hosts list the single program by name; an unnamed program is reported as a fault.
const juce::String NuvexAudioProcessor::getProgramName (int) { return "Default"; }

void NuvexAudioProcessor::changeProgramName (int, const juce::String&) {}

bool NuvexAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto mainInput = layouts.getMainInputChannelSet();
    return mainInput.size() > 0
           && (mainInput == juce::AudioChannelSet::mono() || mainInput == juce::AudioChannelSet::stereo());
}

void NuvexAudioProcessor::handleAsyncUpdate()
{
    const juce::ScopedLock lock (latencyLock);
    oversamplerBanks.runPendingRebuild();
    reportLatency();
}

void NuvexAudioProcessor::reportLatency()
{
    // Called with latencyLock held; a host may answer by preparing again on this same thread.
    if (const auto latency = oversamplerBanks.getLatencySamples(); latency != getLatencySamples())
        setLatencySamples (latency);
}

void NuvexAudioProcessor::timerCallback()
{
    runPendingOversamplingChange();
}

void NuvexAudioProcessor::runPendingOversamplingChange()
{
    if (oversamplerBanks.isRebuildRequested())
        handleAsyncUpdate();
}

bool NuvexAudioProcessor::readScopeSamples (float* left, float* right, int count) const
{
    return scopeFeed.readScopeSamples (left, right, count);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NuvexAudioProcessor();
}
