#pragma once
// TIFF and its EXIF: the structure of TIFF-based raw files (TIFF, DNG, CR2,
// NEF, ARW, ORF, RW2, PEF) and the EXIF that the other containers hold.
// Reads: the 8-byte header; of each IFD (the first and the EXIF IFD) its
// count and then its first 1024 entries at once; at most nine values of up
// to 64 bytes. At most 14 reads and 25 KiB, wherever the IFDs lie.

#include <cstdint>
#include <optional>

#include "media/ByteSource.h"
#include "media/CaptureTime.h"

// An IFD of a TIFF structure, whose offsets count from the structure's start.
struct TiffIfd {
    ByteSource* tiff = nullptr;
    bool bigEndian = false;
    std::uint64_t offset = 0;
};

// The first IFD; none where the header is not TIFF's nor a raw variant's.
std::optional<TiffIfd> FirstIfd(ByteSource& tiff);

// The first real date of the EXIF IFD's DateTimeOriginal and
// DateTimeDigitized and IFD0's DateTime, with its sub-seconds and offset
// from the EXIF IFD. CR3 keeps the two IFDs in structures of their own.
std::optional<CaptureTime> TimeFromIfds(const std::optional<TiffIfd>& ifd0, const std::optional<TiffIfd>& exif);

// A TIFF structure's time, its EXIF IFD found through IFD0.
std::optional<CaptureTime> TimeFromTiff(ByteSource& tiff);
