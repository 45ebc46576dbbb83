/*
 * Runs the capture time reader over sample files and compares the described result with the text
 * each sample expects, while a counting source watches how much is read. Whole and damaged samples
 * share one checker. The truncation test cuts the same samples at many lengths and accepts a time
 * only if the samples are known to hold it. The last test converts calendar times to ticks without
 * a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/CaptureTime.h"
#include "tests/media/CaptureSamples.h"

namespace {

// What one reading may take of any file: 1 MiB, in its first read and
// 8192 more.
constexpr std::uint64_t kMostBytesRead = 1024 * 1024;
constexpr std::size_t kMostReads = 8193;

// A sample may set its own limits on bytes and reads; zero means that the general limits above
// apply.
void ExpectTimes(const std::vector<CaptureSample>& samples) {
    for (const CaptureSample& sample : samples) {
        SCOPED_TRACE(sample.what);
        SampleSource file(sample.file);
        EXPECT_EQ(Describe(ReadCaptureTime(file)), sample.expected);
        EXPECT_FALSE(file.pastEnd);
        EXPECT_LE(file.bytesRead, sample.mostRead != 0 ? sample.mostRead : kMostBytesRead);
        EXPECT_LE(file.reads, sample.mostReads != 0 ? sample.mostReads : kMostReads);
    }
}

}  // namespace

TEST(CaptureTime, EveryFormatNamesItsTime) { ExpectTimes(FormatSamples()); }

TEST(CaptureTime, DamagedFilesNameNoTimeOrTheNextInOrder) { ExpectTimes(DamagedSamples()); }

// A file cut short anywhere names none of the times it held only in part,
// and no time made of other bytes.
TEST(CaptureTime, TruncatedFilesNameOnlyTimesTheyHoldWhole) {
    std::vector<CaptureSample> samples = FormatSamples();
    for (CaptureSample& sample : DamagedSamples()) samples.push_back(std::move(sample));
    const std::vector<std::string> dates = SampleDates();
    for (const CaptureSample& sample : samples) {
        SCOPED_TRACE(sample.what);
        // Every length of a small file; some 500 spread over a large one.
        const std::uint64_t step = std::max<std::uint64_t>(1, sample.file.size / 500);
        // The full length is left out, and an empty sample is not cut at all. A sample of 100
        // bytes gets step 1, one of 1,000,000 bytes step 2000.
        for (std::uint64_t length = 0; length < sample.file.size; length += step) {
            const SampleFile cut = sample.file.Truncated(length);
            SampleSource file(cut);
            const std::optional<CaptureTime> time = ReadCaptureTime(file);
            ASSERT_FALSE(file.pastEnd) << "cut at " << length;
            ASSERT_LE(file.bytesRead, kMostBytesRead) << "cut at " << length;
            ASSERT_LE(file.reads, kMostReads) << "cut at " << length;
            if (time) {
                // Only the first 19 characters are compared, so whatever Describe puts after them
                // is not checked here.
                ASSERT_NE(std::find(dates.begin(), dates.end(), Describe(time).substr(0, 19)), dates.end())
                    << "cut at " << length << ": " << Describe(time);
            }
        }
    }
}

TEST(CaptureTime, TicksCountFrom1601) {
    struct Case {
        CalendarTime calendar;
        std::uint32_t fraction;
        std::uint64_t ticks;
    };
    // The fraction counts single ticks of 100 ns: one second and a fraction of 1 give 10,000,000 +
    // 1.
    const Case cases[] = {
        {{1601, 1, 1, 0, 0, 0}, 0, 0},
        {{1601, 1, 1, 0, 0, 1}, 1, 10'000'001},
        {{2019, 12, 31, 23, 59, 59}, 0, 132'223'103'990'000'000},
        {{2021, 6, 15, 12, 34, 56}, 5'000'000, 132'682'340'965'000'000},
        {{2024, 2, 29, 0, 0, 0}, 0, 133'536'384'000'000'000},
        {{9999, 12, 31, 23, 59, 59}, 9'999'999, 2'650'467'743'999'999'999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(CaptureTime{c.calendar, c.fraction}));
        EXPECT_EQ((CaptureTime{c.calendar, c.fraction}.Ticks()), c.ticks);
    }
}
