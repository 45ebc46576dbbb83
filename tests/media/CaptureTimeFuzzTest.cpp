// A seeded mutation loop over the sample files: the native compiler has no
// fuzzer of its own, and a fixed seed makes every failure repeat.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "media/CaptureTime.h"
#include "tests/media/CaptureSamples.h"

namespace {

// Copies a sample, applies one to four random changes to the copy, and runs the reader over it
// through a SampleSource that counts its reads. Whatever the damage, the reader must stay inside
// the file, keep within the two limits below and return either no time or one with plausible
// fields. One generator drives every choice, so a round depends on all the draws before it and
// repeats only when the loop runs from the start.
constexpr int kRounds = 100000;
constexpr std::uint64_t kMostBytesRead = 1024 * 1024;
constexpr std::size_t kMostReads = 8193;

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    // Gives 0 to n - 1, and 0 for an empty range, where the modulo would divide by zero. The
    // standard fixes the output of mt19937_64 but not of its distributions, so the plain modulo
    // draws the same numbers with every library.
    std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : random_() % n; }

    // One change of the kinds that break readers: a bit, a byte, a number
    // over a length or offset field, a length nudged by a little, a run of
    // bytes copied over another, the file cut short.
    void Mutate(SampleFile& file) {
        ByteString& bytes = file.pieces[Below(file.pieces.size())].bytes;
        if (bytes.empty()) return;
        const std::size_t at = Below(bytes.size());
        // 2, 4 or 8 bytes.
        const int width = 2 << Below(3);
        const bool bigEndian = Below(2) == 0;
        const bool fits = at + static_cast<std::size_t>(width) <= bytes.size();
        switch (Below(6)) {
        case 0:
            bytes[at] ^= static_cast<std::uint8_t>(1u << Below(8));
            break;
        case 1: {
            constexpr std::uint8_t kValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
            bytes[at] = kValues[Below(std::size(kValues))];
            break;
        }
        case 2:
            if (fits) {
                const std::uint64_t values[] = {
                    0, 1, 8, 16, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF, ~0ull, file.size, file.size - at, at};
                PutNumber(bytes, at, values[Below(std::size(values))], width, bigEndian);
            }
            break;
        case 3:
            if (fits) {
                std::uint64_t value = 0;
                for (int i = 0; i < width; ++i) {
                    value = value << 8 | bytes[at + static_cast<std::size_t>(bigEndian ? i : width - 1 - i)];
                }
                // Nudges by -16 to +16. Unsigned arithmetic wraps, so 3 nudged by -16 turns into a
                // huge number rather than a negative one.
                PutNumber(bytes, at, value + Below(33) - 16, width, bigEndian);
            }
            break;
        case 4: {
            const std::size_t length = Below(std::min<std::size_t>(64, bytes.size() - at) + 1);
            const std::size_t to = Below(bytes.size() - length + 1);
            // The run is copied out first because source and target may overlap.
            const ByteString run(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            std::copy(run.begin(), run.end(), bytes.begin() + static_cast<std::ptrdiff_t>(to));
            break;
        }
        default:
            // The new length is below the old one and may be 0. This replaces the pieces, so the
            // bytes reference must not be used afterwards.
            file = file.Truncated(Below(file.size));
            break;
        }
    }

private:
    std::mt19937_64 random_;
};

// Checks each field by itself: day 31 passes in any month, and an offset may reach 840 minutes
// either way.
bool IsCalendarTime(const CaptureTime& time) {
    const CalendarTime& c = time.calendar;
    return c.year >= 1601 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= 31 &&
           c.hour >= 0 && c.hour < 24 && c.minute >= 0 && c.minute < 60 && c.second >= 0 && c.second < 60 &&
           time.fraction < 10'000'000 && (!time.offsetMinutes || std::abs(*time.offsetMinutes) <= 14 * 60);
}

}  // namespace

TEST(CaptureTimeMutations, MutatedSamplesReadWithinTheirBounds) {
    std::vector<CaptureSample> seeds = FormatSamples();
    for (CaptureSample& sample : DamagedSamples()) seeds.push_back(std::move(sample));
    Mutator mutator(0x7a11c5);
    for (int round = 0; round < kRounds; ++round) {
        // The pick depends on the number of seeds, so adding a sample changes what every round
        // tests.
        const CaptureSample& seed = seeds[mutator.Below(seeds.size())];
        SampleFile file = seed.file;
        // Stops early once a cut has left nothing to change.
        for (std::uint64_t changes = 1 + mutator.Below(4); changes > 0 && file.size > 0; --changes) {
            mutator.Mutate(file);
        }
        SampleSource source(file);
        const std::optional<CaptureTime> time = ReadCaptureTime(source);
        ASSERT_FALSE(source.pastEnd) << seed.what << ", round " << round;
        ASSERT_LE(source.bytesRead, kMostBytesRead) << seed.what << ", round " << round;
        ASSERT_LE(source.reads, kMostReads) << seed.what << ", round " << round;
        // Finding no time is a valid result for a damaged file.
        if (time) {
            ASSERT_TRUE(IsCalendarTime(*time)) << seed.what << ", round " << round << ": " << Describe(time);
        }
    }
}
