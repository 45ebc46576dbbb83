#pragma once
// JPEG: the EXIF of its APP1 segments, or else its XMP packet's date.
// Reads: the marker and length of each segment up to the image data, at
// most 1024 of them (4 bytes each); the name of each APP1 segment (29
// bytes); each EXIF segment's TIFF structure as TIFF reads it, until one
// names a date; then the first XMP packet as XMP reads it.

#include <optional>

#include "media/ByteSource.h"
#include "media/CaptureTime.h"

std::optional<CaptureTime> TimeFromJpeg(ByteSource& file);
