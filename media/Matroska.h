#pragma once
// Matroska and WebM: the segment's DateUTC, in its Info element.
// Reads: at most 1024 element headers (12 bytes) at each of the three
// levels walked, and the 8 bytes of the date.

#include <optional>

#include "media/ByteSource.h"
#include "media/CaptureTime.h"

std::optional<CaptureTime> TimeFromMatroska(ByteSource& file);
