#pragma once
// Fujifilm's RAF: its header points to a JPEG preview, whose EXIF holds
// the camera's dates.
// Reads: the 92 bytes of the header, then the JPEG as JPEG reads it.

#include <optional>

#include "media/ByteSource.h"
#include "media/CaptureTime.h"

std::optional<CaptureTime> TimeFromRaf(ByteSource& file);
