#pragma once
// ISO base media files, walked by their boxes' headers: HEIF and AVIF (the
// EXIF item of the top-level `meta`, in the file or in its `idat`, or else
// its XMP item), Canon's CR3 (the TIFF structures of the CMT1 and CMT2
// boxes in moov's Canon `uuid` box), and MP4 and QuickTime movies (Apple's
// com.apple.quicktime.creationdate in moov's `meta`, then `mvhd`).
// Reads: at most 1024 box headers (16 bytes) in each walk of boxes side by
// side (the top level, moov's, Canon's and meta's own), and the 16-byte ID
// of each `uuid` box in moov; each `meta` box at once, at most 256 KiB; an
// item's data, at most 256 KiB in at most 16 reads; 12 bytes of `mvhd`;
// the CMT boxes as TIFF reads them.

#include <optional>

#include "media/ByteSource.h"
#include "media/CaptureTime.h"

std::optional<CaptureTime> TimeFromBoxes(ByteSource& file);
