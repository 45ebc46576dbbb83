#pragma once
// PNG: its eXIf chunk, before the image data or after it (as some
// converters write it), or else the XMP of its "XML:com.adobe.xmp" iTXt.
// Reads: the header of each chunk up to IEND, at most 4096 of them (8 bytes
// each); the keyword of each iTXt (18 bytes); the EXIF as TIFF reads it,
// and one uncompressed XMP chunk, at most 256 KiB of it.

#include <optional>

#include "media/ByteSource.h"
#include "media/CaptureTime.h"

std::optional<CaptureTime> TimeFromPng(ByteSource& file);
