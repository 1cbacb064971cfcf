#pragma once
// The tag control: one ID3v1 and one ID3v2 tag object, made by Init and dropped by DeInit.

#include "tagctl/error.h"
#include "tagctl/genres.h"
#include "tagctl/id3v1.h"
#include "tagctl/id3v2.h"

#include <cstdint>
#include <memory>

namespace tunvera::tagctl {

class cMP3Tags {
public:
    std::shared_ptr<cMP3ID3v1> cID3v1() const { return id3v1_; }
    void SetcID3v1(std::shared_ptr<cMP3ID3v1> tag) { id3v1_ = std::move(tag); }
    std::shared_ptr<cMP3ID3v2> cID3v2() const { return id3v2_; }
    void SetcID3v2(std::shared_ptr<cMP3ID3v2> tag) { id3v2_ = std::move(tag); }
    std::int32_t Init();
    std::int32_t DeInit();

private:
    std::shared_ptr<cMP3ID3v1> id3v1_;
    std::shared_ptr<cMP3ID3v2> id3v2_;
};

} // namespace tunvera::tagctl
