// Math helpers: probabilities, random draws and subsets, distances and rectangle overlaps.
#include "utils/MathUtils.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace pairs {

// Stateless helpers for weights, random draws, six-bit rings, distances and rectangles. The random
// functions draw from the engine, while PickFromDistribution takes its draw as an argument and so
// gives the same result for the same input. Weights are scaled in place, and a sum of 0 is left
// alone because it cannot be divided by.
void MathUtils::NormalizeProbabilities(std::span<float> p) {
    float sum = 0;
    for (float v : p) sum += v;
    if (sum == 0 || sum == 1) return;
    for (float& v : p) v /= sum;
}

// Walks the weights, taking each one off r until r falls inside one. For {0.2, 0.5, 0.3} and r =
// 0.6, 0.4 is left after the first weight, which is below 0.5, so the result is 1. With r at 0 or
// above, an entry of weight 0 is not picked.
int MathUtils::PickFromDistribution(std::span<const float> density, float r) {
    for (size_t i = 0; i < density.size(); ++i) {
        if (r < density[i]) return int(i);
        r -= density[i];
    }
    return -1;
}

int MathUtils::GetRandomIntFromDistribution(std::span<const float> density) {
    return PickFromDistribution(density, platform::engine().RandomRange(0.f, 1.f));
}

// A negative size gives an empty array.
std::vector<uint8_t> MathUtils::GetRandomByteArray(int size, uint8_t maxValue) {
    std::vector<uint8_t> out(static_cast<size_t>(std::max(size, 0)));
    for (auto& b : out) b = uint8_t(platform::engine().RandomRange(0, int(maxValue)));
    return out;
}

uint8_t MathUtils::RotateBitset6Left(uint8_t bitset6, int shift) {
    if (shift < 0) platform::Log::Error("shift must be >= 0! current value: " + std::to_string(shift));
    // A negative shift turns the ring the other way: k is brought into 0 ... 5.
    const int k = ((shift % 6) + 6) % 6;
    const unsigned bits = bitset6 & 0x3Fu;
    // Splits the ring into the bits that just move up and the k top bits that wrap round to the
    // bottom. For 33 and k = 1 the mask is 31: bit 5 comes down to bit 0, bit 0 goes up to bit 1,
    // and the result is 3.
    const unsigned lowMask = (1u << (6 - k)) - 1;
    return uint8_t(((bits & ~lowMask & 0x3Fu) >> (6 - k)) | ((bits & lowMask) << k));
}

// The result is squared, so compare it with the square of a distance.
float MathUtils::DistanceSqIgnoreY(platform::Vector3 a, platform::Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

std::vector<int> MathUtils::GetRandomSubsetFromNOfSize(int n, int subsetSize, const IsValueAllowed& isValueAllowed) {
    if (n < subsetSize) {
        platform::Log::Error("subsetSize: " + std::to_string(subsetSize) + " cannot be greater than n: " + std::to_string(n));
        return {};
    }
    if (subsetSize <= 0) return {};
    // Rejection sampling ends only while an allowed value is left; with a filter, count them
    // first and draw no more than there are.
    int wanted = subsetSize;
    if (isValueAllowed) {
        int allowed = 0;
        for (int v = 0; v < n; ++v)
            if (isValueAllowed(v)) ++allowed;
        if (allowed < subsetSize) {
            platform::Log::Error("GetRandomSubsetFromNOfSize: only " + std::to_string(allowed) + " of " + std::to_string(n) +
                                 " values are allowed, " + std::to_string(subsetSize) + " were asked for");
            wanted = allowed;
        }
    }
    std::vector<int> out(static_cast<size_t>(wanted));
    // -1 lies outside 0 ... n - 1, so an unfilled slot cannot be taken for a drawn value.
    PopulateArray(std::span<int>(out), -1);
    for (int k = 0; k < wanted; ++k) {
        int v;
        // Draws again until the value is new and allowed. At step k only k values are taken and at
        // least wanted are allowed, so one is left to find. The filter must answer here as it did
        // during the count, or the loop may not end.
        do {
            v = platform::engine().RandomRange(0, n);
        } while (ArrayContainsValueInRange(std::span<const int>(out), v, 0, k) || (isValueAllowed && !isValueAllowed(v)));
        out[size_t(k)] = v;
    }
    return out;
}

// On each axis the larger of the two starts must not pass the smaller of the two ends. Spans 0 to
// 2 and 2 to 3 give 2 <= 2 and so meet.
bool MathUtils::AreRectsIntersecting(const platform::Rect& r1, const platform::Rect& r2) {
    return std::max(r1.x, r2.x) <= std::min(r1.xMax(), r2.xMax()) &&
           std::max(r1.y, r2.y) <= std::min(r1.yMax(), r2.yMax());
}

}  // namespace pairs
