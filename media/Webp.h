#pragma once
// WebP in its extended format (VP8X first): the EXIF chunk, which comes
// after the image data, or else the XMP chunk's date.
// Reads: the 8-byte header of each chunk up to the RIFF's end, at most
// 1024 of them; the EXIF as TIFF reads it, the XMP as XMP does.

#include <optional>

#include "media/ByteSource.h"
#include "media/CaptureTime.h"

std::optional<CaptureTime> TimeFromWebp(ByteSource& file);
