#pragma once

// Records handed between the processor and the group chains.

// One group's parameter values for a block.
struct GroupParameterSnapshot
{
    float foldAmount = 0.0f; // 0..1
    float clipAmount = 0.0f; // 0..1
    float bias = 0.0f;
    float pan = 0.0f; // -1..1
    float mix = 1.0f; // 0..1
    float gainDb = 0.0f; // -12..12
    int distortionX = 0; // fold slot algorithm code
    int distortionY = 0; // clip slot algorithm code
};

// Per-sample parameter rows of one block; gain is linear. The rows belong to the processor.
struct GroupSampleParameters
{
    const float* foldAmount = nullptr;
    const float* clipAmount = nullptr;
    const float* bias = nullptr;
    const float* pan = nullptr;
    const float* mix = nullptr;
    const float* gain = nullptr;
    int numSamples = 0;
};

// The filter settings of one group-chain call.
struct GroupFilterSettings
{
    int choice = 0; // index of "groupN_filter_type", 0..13
    float cutoffHz = 200.0f;
    float resonance = 0.0f;
    float stage = 1.0f; // 0 filter before the distortion, 1 after it
};

// The bias gate's level follower; channels of even and odd index each share one.
struct BiasEnvelopeFollower
{
    float level = 0.0f;
    float attackCoefficient = 0.99f;
    float releaseCoefficient = 0.9999f;
};
