// PNG files of RGBA images: screenshots are written with it, tests read them back.
#pragma once

#include <string>

#include "platform/core/Result.h"
#include "platform/render/RenderFrame.h"

namespace platform::gl {

class PngFile {
public:
    static Result<void> write(const ImageData& image, const std::string& path);
    static Result<ImageData> read(const std::string& path);
};

}  // namespace platform::gl
