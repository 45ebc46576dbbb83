#pragma once
// The date of an XMP packet, for a JPEG, PNG or HEIF file whose EXIF names
// none: the first real date of exif:DateTimeOriginal, xmp:CreateDate and
// photoshop:DateCreated, as an attribute or an element, in that order.
// Reads: the packet at once, at most 256 KiB of it.

#include <optional>
#include <string_view>

#include "media/ByteSource.h"
#include "media/CaptureTime.h"

std::optional<CaptureTime> TimeFromXmpText(std::string_view packet);
std::optional<CaptureTime> TimeFromXmp(ByteSource& packet);
