/*
 * Feeds a GStreamer pipeline the bytes of one file that lie inside its MpegAudioSpan, with offset
 * 0 meaning the span's first byte. MakeAudioSource creates the element and gives it the path,
 * which has to be there before Start opens the file and works out the span. Size and Fill then
 * answer from that state until Stop closes the descriptor.
 */
#include "platform/mci/audiosource.h"

#include "platform/mci/mpegframes.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>
#include <new>
#include <string>
#include <unistd.h>

namespace tunvera::platform::mci {
namespace {

struct AudioSource {
    // Has to stay the first member: Self and Finalize cast between the base pointer and this
    // struct.
    GstBaseSrc parent;
    std::string* file; // set once, before the element starts
    // -1 while no file is open, which Stop checks before closing.
    int fd;
    AudioSpan span;
};

struct AudioSourceClass {
    GstBaseSrcClass parent_class;
};

GstStaticPadTemplate kSourcePad =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

// Also defines tunvera_audio_source_parent_class, which Finalize needs, and ties in the class_init
// and init functions below by their names.
G_DEFINE_TYPE(AudioSource, tunvera_audio_source, GST_TYPE_BASE_SRC)

AudioSource* Self(GstBaseSrc* base) {
    return reinterpret_cast<AudioSource*>(base);
}

gboolean Start(GstBaseSrc* base) {
    AudioSource* self = Self(base);
    self->fd = open(self->file->c_str(), O_RDONLY | O_CLOEXEC);
    if (self->fd < 0) {
        GST_ELEMENT_ERROR(base, RESOURCE, OPEN_READ, (nullptr), ("%s", self->file->c_str()));
        return FALSE;
    }
    self->span = MpegAudioSpan(*self->file);
    return TRUE;
}

gboolean Stop(GstBaseSrc* base) {
    AudioSource* self = Self(base);
    if (self->fd >= 0) close(self->fd);
    self->fd = -1;
    return TRUE;
}

gboolean Size(GstBaseSrc* base, guint64* size) {
    const AudioSource* self = Self(base);
    *size = self->span.end - self->span.begin;
    return TRUE;
}

gboolean Seekable(GstBaseSrc*) {
    return TRUE;
}

// Shifts the offset by the span's begin and cuts the length at its end. With a span of 100 to
// 1100, offset 900 and length 4096 give 200 bytes read from file position 1000.
GstFlowReturn Fill(GstBaseSrc* base, guint64 offset, guint length, GstBuffer* buffer) {
    const AudioSource* self = Self(base);
    const guint64 size = self->span.end - self->span.begin;
    // Also keeps the unsigned size - offset below from wrapping round.
    if (offset >= size) return GST_FLOW_EOS;
    const auto wanted = static_cast<std::size_t>(std::min<guint64>(length, size - offset));
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) return GST_FLOW_ERROR;
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = pread(self->fd, map.data + got, wanted - got,
                                static_cast<off_t>(self->span.begin + offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            gst_buffer_unmap(buffer, &map);
            GST_ELEMENT_ERROR(base, RESOURCE, READ, (nullptr), ("%s", self->file->c_str()));
            return GST_FLOW_ERROR;
        }
        // A file cut short meanwhile ends where it ends now.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    gst_buffer_unmap(buffer, &map);
    if (got == 0) return GST_FLOW_EOS;
    // The last block, or one from a shortened file, holds less than the buffer has room for.
    gst_buffer_resize(buffer, 0, static_cast<gssize>(got));
    // Counted from the span's begin, as the offset asked for is, not from the file's.
    GST_BUFFER_OFFSET(buffer) = offset;
    GST_BUFFER_OFFSET_END(buffer) = offset + got;
    return GST_FLOW_OK;
}

void Finalize(GObject* object) {
    AudioSource* self = reinterpret_cast<AudioSource*>(object);
    delete self->file;
    G_OBJECT_CLASS(tunvera_audio_source_parent_class)->finalize(object);
}

void tunvera_audio_source_class_init(AudioSourceClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &kSourcePad);
    gst_element_class_set_static_metadata(element, "MPEG audio without its tags", "Source/File",
                                          "Reads a file's audio between its tags", "Tunvera");
    GstBaseSrcClass* source = GST_BASE_SRC_CLASS(klass);
    source->start = Start;
    source->stop = Stop;
    source->get_size = Size;
    source->is_seekable = Seekable;
    source->fill = Fill;
}

void tunvera_audio_source_init(AudioSource* self) {
    // GObject hands out zeroed memory and runs no C++ constructors, so the string lives on the
    // heap until Finalize deletes it.
    self->file = new std::string;
    self->fd = -1;
    self->span = {};
}

} // namespace

GstElement* MakeAudioSource(const std::filesystem::path& file) {
    auto* element =
        static_cast<AudioSource*>(g_object_new(tunvera_audio_source_get_type(), nullptr));
    *element->file = file.string();
    return GST_ELEMENT(element);
}

} // namespace tunvera::platform::mci
