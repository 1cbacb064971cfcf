#pragma once
// The byte source of one file's part: the file's MPEG audio without its tags (MpegAudioSpan),
// seekable and sized as the span, so that the parser sees frames from its first byte to its
// last. It stands in for filesrc ! id3demux, whose tag reader brings the type finders and
// GStreamer's tag, video and GIO libraries into the process for bytes that are only skipped
// (the tags are read by the tag library).

#include <filesystem>

typedef struct _GstElement GstElement;

namespace tunvera::platform::mci {

// A floating element reading `file` from when it starts (READY to PAUSED).
GstElement* MakeAudioSource(const std::filesystem::path& file);

} // namespace tunvera::platform::mci
