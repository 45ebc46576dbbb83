#include "media/CaptureTime.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "media/Dates.h"
#include "media/IsoBmff.h"
#include "media/Jpeg.h"
#include "media/Matroska.h"
#include "media/Png.h"
#include "media/Raf.h"
#include "media/Tiff.h"
#include "media/Webp.h"

namespace {

using namespace std::string_view_literals;

// Cameras write their EXIF in the first 64 KiB, which one read brings in.
constexpr std::uint64_t kFirstRead = 64 * 1024;
constexpr std::uint64_t kMostBytes = 1024 * 1024;
constexpr std::size_t kMostReads = 8192;

// The file as the readers see it: the reads within its first 64 KiB are
// served from the one read of them, and those past them stop once the
// file has given 1 MiB or 8192 reads, whatever a reader asks for.
class BoundedFile final : public ByteSource {
public:
    explicit BoundedFile(ByteSource& file) : file_(file), size_(file.Size()) {
        head_.resize(static_cast<std::size_t>(std::min(size_, kFirstRead)));
        head_.resize(std::min(file.Read(0, head_), head_.size()));
        bytes_ = head_.size();
    }

    std::size_t Read(std::uint64_t offset, std::span<std::uint8_t> into) override {
        std::size_t copied = 0;
        if (offset < head_.size()) {
            copied = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), head_.size() - offset));
            std::copy_n(head_.begin() + static_cast<std::ptrdiff_t>(offset), copied, into.begin());
        }
        const std::uint64_t from = offset + copied;
        if (from >= size_) return copied;
        const std::span<std::uint8_t> rest =
            into.subspan(copied, static_cast<std::size_t>(std::min<std::uint64_t>(into.size() - copied, size_ - from)));
        if (rest.empty() || reads_ >= kMostReads || rest.size() > kMostBytes - bytes_) return copied;
        ++reads_;
        bytes_ += rest.size();
        return copied + std::min(file_.Read(from, rest), rest.size());
    }

    std::uint64_t Size() override { return size_; }
    Bytes Head() const { return Bytes(head_); }

private:
    ByteSource& file_;
    std::uint64_t size_;
    std::vector<std::uint8_t> head_;
    std::uint64_t bytes_ = 0;
    std::size_t reads_ = 0;
};

}  // namespace

std::uint64_t CaptureTime::Ticks() const {
    const std::int64_t seconds =
        DaysSince1601(calendar.year, calendar.month, calendar.day) * static_cast<std::int64_t>(kSecondsPerDay) +
        calendar.hour * 3600 + calendar.minute * 60 + calendar.second;
    return static_cast<std::uint64_t>(seconds) * kTicksPerSecond + fraction;
}

std::uint64_t CaptureTime::UtcTicks() const {
    // The readers keep no offset that would put the moment before 1601.
    const std::int64_t shift = std::int64_t{offsetMinutes.value_or(0)} * 60 * std::int64_t{kTicksPerSecond};
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(Ticks()) - shift);
}

std::optional<CaptureTime> ReadCaptureTime(ByteSource& source) {
    BoundedFile file(source);
    const Bytes head = file.Head();
    if (head.Starts(0, "\xFF\xD8"sv)) return TimeFromJpeg(file);
    if (head.Starts(0, "\x89PNG\r\n\x1A\n"sv)) return TimeFromPng(file);
    if (head.Starts(0, "RIFF"sv) && head.Starts(8, "WEBP"sv)) return TimeFromWebp(file);
    if (head.Starts(0, "FUJIFILMCCD-RAW "sv)) return TimeFromRaf(file);
    if (head.Starts(0, "\x1A\x45\xDF\xA3"sv)) return TimeFromMatroska(file);
    // Files with `ftyp` name their brand; older QuickTime files start with
    // one of their other top-level boxes.
    if (head.Has(4, 4)) {
        for (const std::string_view type : {"ftyp"sv, "moov"sv, "mdat"sv, "wide"sv, "free"sv, "skip"sv}) {
            if (head.Text(4, 4) == type) return TimeFromBoxes(file);
        }
    }
    return TimeFromTiff(file);
}
