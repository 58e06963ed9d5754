#pragma once

// Per-sample dispatch of the waveshaper bank by algorithm code. Stateless apart from the per-thread
// caches of a few shapers, so any thread may call it (curve display, audit). The audio path shapes
// through PreparedAlgorithm instead, which derives the amount-dependent factors once per amount.

// One sample through the algorithm of a code. The bypass code, codes outside the categories and
// indices past the end of their category return x unchanged. Offset reaches the wavefolders only,
// character the saturators, overdrives and fuzz, envelope the wavefolders, clippers and saturators
// (a negative envelope derives the bias gate from the driven sample).
float processAlgorithm (float x, int code, float amount, float bias, float offset, float character, float envelope) noexcept;

// processAlgorithm with envelope -1: every shaper gates its bias from its own driven input.
float processAlgorithmStandalone (float x, int code, float amount, float bias, float offset, float character) noexcept;
