#pragma once
// The maker's math helpers.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/Math.h"

namespace pairs {

// A plain integer rectangle.
struct RectInt {
    int left, top, right, bottom;
    RectInt(int left_, int top_, int right_, int bottom_) : left(left_), top(top_), right(right_), bottom(bottom_) {}
};

// Small numeric helpers of the shared library. Every random draw goes through the engine's
// shared generator.
class MathUtils {
public:
    static constexpr float SQRT_3 = 1.7320508f;
    static constexpr float INV_SQRT_3 = 0.57735026f;
    static constexpr float TRIANGLE_HEIGHT_TO_SIDE = 0.8660254f;

    using IsValueAllowed = std::function<bool(int)>;

    // Divides by the sum, unless the sum is exactly 0 or 1.
    static void NormalizeProbabilities(std::span<float> p);
    // An index drawn with the given probabilities, or -1 when the draw falls past their sum.
    static int GetRandomIntFromDistribution(std::span<const float> density);
    // The same for a given draw r in [0, 1].
    static int PickFromDistribution(std::span<const float> density, float r);
    // size bytes, each in 0 ... maxValue - 1 (0 when maxValue is 0).
    static std::vector<uint8_t> GetRandomByteArray(int size, uint8_t maxValue);
    // Turns a six-bit ring towards the higher bits; bits 6 and 7 are dropped. A negative shift
    // is logged and then turns the other way (by -shift towards the lower bits).
    static uint8_t RotateBitset6Left(uint8_t bitset6, int shift);
    static float DistanceSqIgnoreY(platform::Vector3 a, platform::Vector3 b);
    // subsetSize distinct values of 0 ... n - 1 in the order they were drawn. It cannot hang:
    // when subsetSize exceeds n the error is logged and nothing is drawn (an empty array);
    // when the filter lets through fewer values than asked for, the array holds just those.
    static std::vector<int> GetRandomSubsetFromNOfSize(int n, int subsetSize, const IsValueAllowed& isValueAllowed = {});

    template <class T>
    static void PopulateArray(std::span<T> array, const T& value) {
        for (auto& e : array) e = value;
    }
    // Some element with index in [beginIndex, endIndex) equals value.
    template <class T>
    static bool ArrayContainsValueInRange(std::span<const T> array, const T& value, int beginIndex, int endIndex) {
        for (int i = beginIndex; i < endIndex; ++i)
            if (array[size_t(i)] == value) return true;
        return false;
    }

    // Rectangles (x, y, width, height); touching along an edge or at a corner counts.
    static bool AreRectsIntersecting(const platform::Rect& r1, const platform::Rect& r2);
};

}  // namespace pairs
