/*
 * Init replaces both held tags with new objects; DeInit only releases this object's references.
 */
#include "tagctl/mp3tags.h"

namespace tunvera::tagctl {

std::int32_t cMP3Tags::Init() {
    id3v1_ = std::make_shared<cMP3ID3v1>();
    id3v2_ = std::make_shared<cMP3ID3v2>();
    return 0;
}

std::int32_t cMP3Tags::DeInit() {
    id3v1_.reset();
    id3v2_.reset();
    return 0;
}

} // namespace tunvera::tagctl
